/*
 * Checks text that a user supplies before it goes into files, and answers with a German reason or
 * with nothing when the text can stand. NameFault walks the name one UTF-8 character at a time and
 * leaves quotes to HasInnerQuote at the end; CodeFault works alone on plain bytes. No state is
 * kept between calls.
 */
#include "base/names.h"

#include <algorithm>

#include "base/blanks.h"
#include "base/utf8.h"

namespace velmar {

bool HasInnerQuote(std::string_view name) noexcept
{
    // The size test keeps a lone quote from counting as its own pair: "P3" is stripped to P3 and
    // passes, a single " stays and is found.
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
        // Tab, CR and LF also lie below 0x20, so their tests must come first to give the more
        // telling reason.
        if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F))
            return "enthält das Steuerzeichen " + CodePointText(cp);
        i += c.length;
    }
    if (HasInnerQuote(utf8))
        return std::string("enthält ein doppeltes Anführungszeichen, das den Namen auf der Zeile DATA_BLOCK "
                           "beendete; Anführungszeichen nur um den ganzen Namen");
    return std::nullopt;
}

std::optional<std::string> CodeFault(std::string_view code)
{
    auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    auto alnum = [&](char c) { return letter(c) || (c >= '0' && c <= '9'); };
    const std::size_t dash = code.find('-');
    // The npos test must precede the iterator arithmetic on dash. "en-US" has its hyphen at 2 and
    // passes; "e-US" has too few letters, "en-" has nothing behind the hyphen. Further hyphens are
    // allowed, as in "zh-Hans-CN".
    const bool ok = code.size() <= 20 && dash != std::string_view::npos && dash >= 2 &&
                    std::all_of(code.begin(), code.begin() + static_cast<std::ptrdiff_t>(dash), letter) &&
                    dash + 1 < code.size() &&
                    std::all_of(code.begin() + static_cast<std::ptrdiff_t>(dash) + 1, code.end(),
                                [&](char c) { return alnum(c) || c == '-'; });
    if (ok)
        return std::nullopt;
    return "„" + std::string(code) + "“ ist kein Sprachcode wie en-US";
}

}  // namespace velmar
