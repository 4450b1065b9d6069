#include "export/language_codes.h"

#include <algorithm>

#include "base/blanks.h"

namespace velmar {

std::string CodeInBrackets(std::string_view header)
{
    const std::size_t open = header.find('[');
    const std::size_t close = header.find(']', open);
    if (open == std::string_view::npos || close == std::string_view::npos)
        return {};
    return std::string(TrimBlanks(header.substr(open + 1, close - open - 1)));
}

std::vector<std::string> CodesIn(std::string_view text)
{
    std::vector<std::string> codes;
    std::string code;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == ',' || text[i] == ' ' || text[i] == ';') {
            if (!code.empty() && std::find(codes.begin(), codes.end(), code) == codes.end())
                codes.push_back(code);
            code.clear();
        } else {
            code.push_back(text[i]);
        }
    }
    return codes;
}

std::optional<std::string> CodeFault(std::string_view code)
{
    auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    auto alnum = [&](char c) { return letter(c) || (c >= '0' && c <= '9'); };
    const std::size_t dash = code.find('-');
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
