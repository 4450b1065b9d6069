#include "base/names.h"

#include "base/blanks.h"
#include "base/utf8.h"

namespace velmar {

bool HasInnerQuote(std::string_view name) noexcept
{
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
        name = name.substr(1, name.size() - 2);
    return name.find('"') != std::string_view::npos;
}

std::optional<std::string> NameFault(std::string_view utf8)
{
    if (TrimBlanks(utf8).empty())
        return std::string("darf nicht leer sein");
    for (std::size_t i = 0; i < utf8.size();) {
        const Utf8Char c = DecodeUtf8(utf8, i);
        if (!c.valid)
            return std::string("ist kein gültiges UTF-8");
        const char32_t cp = c.codePoint;
        if (cp == '\r' || cp == '\n')
            return std::string("enthält einen Zeilenumbruch, der die Zeile der Datei teilte");
        if (cp == '\t')
            return std::string("enthält einen Tabulator, der die Felder der Panel-Dateien trennt");
        if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F))
            return "enthält das Steuerzeichen " + CodePointText(cp);
        i += c.length;
    }
    if (HasInnerQuote(utf8))
        return std::string("enthält ein doppeltes Anführungszeichen, das den Namen auf der Zeile DATA_BLOCK "
                           "beendete; Anführungszeichen nur um den ganzen Namen");
    return std::nullopt;
}

}  // namespace velmar
