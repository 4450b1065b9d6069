// The length-text parser against a reference of the length rules built on
// std::from_chars, plus the print-back round trips.

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "base/numbers.h"

namespace {

// Aborting is what the fuzzer counts as a crash, so a broken expectation keeps the input that
// caused it.
void Expect(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "length_fuzzer: %s\n", what);
        std::abort();
    }
}

// True for an empty text, so Reference tests for emptiness before each call.
bool AllOf(std::string_view text, bool (*pred)(char))
{
    for (char c : text)
        if (!pred(c))
            return false;
    return true;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Only spaces are skipped in front, not tabs. A sign is taken in the decimal branch alone: "-$5"
// lands there and fails at the '$'.
std::optional<std::int32_t> Reference(std::string_view text)
{
    // For a text of blanks only, find_first_not_of gives npos, which min turns into the full
    // length; the emptied text is then refused as having no digits.
    text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
    std::string_view hex;
    if (!text.empty() && (text[0] == '$' || text[0] == 'x' || text[0] == 'X'))
        hex = text.substr(1);
    else if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        hex = text.substr(2);
    else {
        std::string_view digits = text;
        if (!digits.empty() && (digits[0] == '+' || digits[0] == '-'))
            digits.remove_prefix(1);
        if (digits.empty() || !AllOf(digits, IsDigit))
            return std::nullopt;
        // from_chars takes no "+"; leading zeros may be any number.
        digits.remove_prefix(std::min(digits.find_first_not_of('0'), digits.size() - 1));
        // An int32 has at most 10 digits, so nothing in range is lost here, and what remains
        // cannot overflow the 64-bit magnitude. That is why the result of from_chars needs no
        // check.
        if (digits.size() > 12)
            return std::nullopt;
        std::int64_t magnitude = 0;
        std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
        // Only `digits` was shortened, so text[0] still holds the sign. "-2147483648" passes
        // because 2147483648 fits the 64-bit magnitude before it is negated.
        const std::int64_t value = text[0] == '-' ? -magnitude : magnitude;
        if (value < INT32_MIN || value > INT32_MAX)
            return std::nullopt;
        return static_cast<std::int32_t>(value);
    }
    if (hex.empty() || !AllOf(hex, IsHexDigit))
        return std::nullopt;
    // Stopping at size() - 1 keeps one digit, so "$000" leaves "0" to convert.
    hex.remove_prefix(std::min(hex.find_first_not_of('0'), hex.size() - 1));
    // Eight digits fill the 32 bits, counted without leading zeros: "$FFFFFFFF" gives -1,
    // "$0000000012" gives 18.
    if (hex.size() > 8)
        return std::nullopt;
    std::uint32_t pattern = 0;
    std::from_chars(hex.data(), hex.data() + hex.size(), pattern, 16);
    return static_cast<std::int32_t>(pattern);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<std::int32_t> value = velmar::ParseLength(text);
    // Comparing the optionals checks both the decision to accept and the number.
    Expect(value == Reference(text), "ParseLength differs from the length rules");

    try {
        const std::int32_t thrown = velmar::StrToLength(text);
        Expect(value && thrown == *value, "StrToLength accepted what ParseLength refused");
    } catch (const velmar::ConvertError& e) {
        Expect(!value, "StrToLength refused a valid text");
        // what() is a C string: a NUL in the text ends it there.
        const std::string message = "'" + std::string(text) + "' ist kein gültiger Integerwert";
        Expect(e.what() == message.substr(0, message.find('\0')), "the conversion error's text");
    }
    if (!value)
        return 0;

    // Valid values print back to texts of the same value: decimal, with
    // leading blanks, and as a two's-complement hex pattern.
    const std::string decimal = velmar::IntToStr(*value);
    Expect(velmar::ParseLength(decimal) == value, "decimal print-back");
    Expect(velmar::ParseLength("  " + decimal) == value, "print-back behind blanks");
    char hex[16];
    // The cast to unsigned prints a negative value as its bit pattern, -1 as "$FFFFFFFF"; nine
    // characters and the NUL fit the buffer.
    std::snprintf(hex, sizeof hex, "$%X", static_cast<unsigned>(static_cast<std::uint32_t>(*value)));
    Expect(velmar::ParseLength(hex) == value, "hex print-back");
    // Anything behind the digits is refused.
    Expect(!velmar::ParseLength(decimal + " "), "a trailing blank accepted");
    return 0;
}
