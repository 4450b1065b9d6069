#include "export/text_protection.h"

namespace velmar {

namespace {

// What a spreadsheet may read as a number, date, time or percentage.
bool LooksLikeNumber(std::string_view text) noexcept
{
    bool digit = false;
    for (char c : text) {
        if (c >= '0' && c <= '9')
            digit = true;
        else if (std::string_view("+-.,eE%/: ").find(c) == std::string_view::npos)
            return false;
    }
    return digit;
}

}  // namespace

bool NeedsTextMark(std::string_view text) noexcept
{
    if (text.empty())
        return false;
    if (std::string_view("=+-@\t\r\n'").find(text.front()) != std::string_view::npos)
        return true;
    return LooksLikeNumber(text);
}

std::string_view WithoutTextMark(std::string_view field) noexcept
{
    if (!field.empty() && field.front() == kTextMark)
        field.remove_prefix(1);
    return field;
}

}  // namespace velmar
