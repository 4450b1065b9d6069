/*
 * Turns integers into text and length texts back into 32-bit values. ParseLength strips blanks,
 * picks the base from the prefix and hands the rest to ParseHex or ParseDecimal, which refuse the
 * whole text at the first bad character. StrToLength adds an exception for callers that cannot go
 * on without a value.
 */
#include "base/numbers.h"

namespace velmar {

std::string FormatNumber4(std::int32_t n)
{
    // Widened first, so that INT32_MIN has a magnitude.
    const std::int64_t wide = n;
    std::string digits = std::to_string(wide < 0 ? -wide : wide);
    // Padding comes before the sign, so the sign is not counted among the four: -12 gives "12",
    // "0012", then "-0012".
    if (digits.size() < 4)
        digits.insert(0, 4 - digits.size(), '0');
    if (wide < 0)
        digits.insert(0, 1, '-');
    return digits;
}

std::string IntToStr(std::int64_t n)
{
    return std::to_string(n);
}

ConvertError::ConvertError(std::string_view text)
    : std::runtime_error("'" + std::string(text) + "' ist kein gültiger Integerwert")
{
}

int HexDigit(char c) noexcept
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

namespace {

std::optional<std::int32_t> ParseHex(std::string_view digits)
{
    if (digits.empty())
        return std::nullopt;
    std::uint32_t value = 0;
    int significant = 0;
    for (char c : digits) {
        const int d = HexDigit(c);
        if (d < 0)
            return std::nullopt;
        // Leading zeros are not counted, so "000000001F" has two significant digits and gives 31.
        // The limit of eight keeps the shift from pushing set bits out of the 32.
        if (significant > 0 || d != 0)
            ++significant;
        if (significant > 8)
            return std::nullopt;
        value = (value << 4) | static_cast<std::uint32_t>(d);
    }
    // The bit pattern is kept: "FFFFFFFF" gives -1 and "80000000" gives INT32_MIN.
    return static_cast<std::int32_t>(value);
}

std::optional<std::int32_t> ParseDecimal(std::string_view text)
{
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return std::nullopt;
    constexpr std::int64_t kLimit = std::int64_t{1} << 31;  // magnitude of INT32_MIN
    std::int64_t magnitude = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        magnitude = magnitude * 10 + (c - '0');
        // Tested after each digit, so the magnitude is at most 2^31 before the next multiplication
        // and cannot overflow 64 bits. 2147483648 itself must pass here, because it is valid
        // behind a minus sign; the INT32_MAX test below refuses it without one.
        if (magnitude > kLimit)
            return std::nullopt;
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value > INT32_MAX)
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

}  // namespace

std::optional<std::int32_t> ParseLength(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    if (text.empty())
        return std::nullopt;
    // A sign is not looked for before a hex prefix: "-$10" goes to ParseDecimal and fails at the
    // "$".
    if (text.front() == '$' || text.front() == 'x' || text.front() == 'X')
        return ParseHex(text.substr(1));
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        return ParseHex(text.substr(2));
    return ParseDecimal(text);
}

std::int32_t StrToLength(std::string_view text)
{
    if (const auto value = ParseLength(text))
        return *value;
    throw ConvertError(text);
}

}  // namespace velmar
