#pragma once

#include <string_view>

namespace velmar {

// A blank in a source or table text: space or tab.
inline bool IsBlank(char c) noexcept
{
    return c == ' ' || c == '\t';
}

// The text without the blanks at either end.
inline std::string_view TrimBlanks(std::string_view s) noexcept
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

}  // namespace velmar
