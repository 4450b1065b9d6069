#include "base/names.h"

#include "base/blanks.h"
#include "base/utf8.h"

namespace velmar {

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
    std::string_view inner = utf8;
    if (inner.size() >= 2 && inner.front() == '"' && inner.back() == '"')
        inner = inner.substr(1, inner.size() - 2);
    if (inner.find('"') != std::string_view::npos)
        return std::string("enthält ein doppeltes Anführungszeichen, das den Namen auf der Zeile DATA_BLOCK "
                           "beendete; Anführungszeichen nur um den ganzen Namen");
    return std::nullopt;
}

}  // namespace velmar
