/*
 * Translates cell text to and from the "_xHHHH_" notation and writes it as XML content. The writer
 * first escapes the underscores of literal lookalikes and only then puts in its own codes for
 * control characters; the other way round, its own codes would be escaped as literal text.
 */
#include "table/xlsx/cell_escapes.h"

#include <algorithm>
#include <cstdio>

#include "base/numbers.h"
#include "base/utf8.h"

namespace velmar {

std::string Unescaped(const std::string& text)
{
    if (text.find("_x") == std::string::npos)
        return text;
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        // The shape takes seven bytes; the length test must come before the look at text[i + 6].
        if (text.compare(i, 2, "_x") == 0 && i + 7 <= text.size() && text[i + 6] == '_') {
            char32_t cp = 0;
            bool ok = true;
            for (std::size_t k = i + 2; k < i + 6; ++k) {
                const int d = HexDigit(text[k]);
                ok = ok && d >= 0;
                cp = cp * 16 + static_cast<char32_t>(std::max(d, 0));
            }
            if (ok && !(cp >= 0xD800 && cp <= 0xDFFF)) {
                AppendUtf8(out, cp);
                // Scanning goes on behind the code, so "_x005F_x000D_" becomes "_x000D_" and is
                // not decoded a second time.
                i += 7;
                continue;
            }
        }
        out.push_back(text[i++]);
    }
    return out;
}

void EscapeUnderscoreX(std::string& text)
{
    auto isHex = [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    };
    for (std::size_t at = text.find("_x"); at != std::string::npos; at = text.find("_x", at + 1)) {
        if (at + 7 <= text.size() && text[at + 6] == '_' &&
            std::all_of(text.begin() + static_cast<std::ptrdiff_t>(at + 2),
                        text.begin() + static_cast<std::ptrdiff_t>(at + 6), isHex)) {
            // "_x000D_" becomes "_x005F_x000D_". Moving on by 6 passes the underscore that ends
            // the inserted code; together with the text behind it, it would match again without
            // end.
            text.insert(at + 1, "x005F_");
            at += 6;
        }
    }
}

void AppendXmlText(std::string& out, const std::string& text)
{
    std::string escaped = text;
    EscapeUnderscoreX(escaped);
    for (const char ch : escaped) {
        const auto u = static_cast<unsigned char>(ch);
        if (ch == '&')
            out += "&amp;";
        else if (ch == '<')
            out += "&lt;";
        else if (ch == '>')
            out += "&gt;";
        else if (ch == '"')
            out += "&quot;";
        else if (u < 0x20 && ch != '\t' && ch != '\n') {
            // Seven characters, such as "_x000D_", and the closing NUL.
            char code[8];
            std::snprintf(code, sizeof code, "_x%04X_", u);
            out += code;
        } else
            out.push_back(ch);
    }
}

}  // namespace velmar
