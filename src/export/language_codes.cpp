/*
 * Takes culture codes out of text: one from a column header's brackets, or several from a
 * separated list.
 */
#include "export/language_codes.h"

#include <algorithm>

#include "base/blanks.h"

namespace velmar {

std::string CodeInBrackets(std::string_view header)
{
    const std::size_t open = header.find('[');
    // Searched from the "[" on, so a "]" before it does not count.
    const std::size_t close = header.find(']', open);
    if (open == std::string_view::npos || close == std::string_view::npos)
        return {};
    return std::string(TrimBlanks(header.substr(open + 1, close - open - 1)));
}

std::vector<std::string> CodesIn(std::string_view text)
{
    std::vector<std::string> codes;
    std::string code;
    // The extra step past the end stores the last code; the empty piece between comma and blank is
    // dropped.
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

}  // namespace velmar
