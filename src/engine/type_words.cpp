/*
 * Normalises the words of a declared type and reads its numbers, refusing a number with anything
 * left over.
 */
#include "engine/type_words.h"

#include <charconv>

#include "base/blanks.h"

namespace velmar {

std::string UpperWithoutBlanks(std::string_view s)
{
    std::string out;
    for (char c : s) {
        if (!IsBlank(c))
            out.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c);
    }
    return out;
}

std::optional<std::int64_t> DeclaredInteger(std::string_view s)
{
    s = TrimBlanks(s);
    std::int64_t n = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
    // from_chars stops at the first foreign character, so "8x" is caught by comparing end.
    if (ec != std::errc() || end != s.data() + s.size() || s.empty())
        return std::nullopt;
    return n;
}

}  // namespace velmar
