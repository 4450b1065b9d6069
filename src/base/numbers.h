#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace velmar {

// "%4.4d": at least four digits, zero-padded, never cut; "-0012" for -12.
std::string FormatNumber4(std::int32_t n);

// The value of one hex digit (0-9, a-f, A-F); -1 for any other character.
int HexDigit(char c) noexcept;

// Plain decimal, minus sign for negatives.
std::string IntToStr(std::int64_t n);

// A length text that is no valid integer. The message is
// "'TEXT' ist kein gültiger Integerwert" (UTF-8, no full stop).
class ConvertError : public std::runtime_error {
public:
    explicit ConvertError(std::string_view text);
};

// The length rules: leading blanks skipped; then "+"/"-" and decimal digits
// (32-bit range), or "$", "x", "X", "0x", "0X" and at most eight significant
// hex digits taken as a two's-complement pattern; nothing may follow.
std::optional<std::int32_t> ParseLength(std::string_view text);
// The same, throwing ConvertError with the whole text.
std::int32_t StrToLength(std::string_view text);

}  // namespace velmar
