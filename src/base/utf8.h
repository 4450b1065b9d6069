#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace velmar {

// The byte-order mark of UTF-8, U+FEFF.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// One character of a UTF-8 text. A malformed sequence is invalid and covers
// its lead byte and the continuation bytes that follow it, at most as many
// as the lead announces; a byte that cannot lead covers itself alone.
struct Utf8Char {
    char32_t codePoint = 0;
    std::size_t length = 1;
    bool valid = false;
};

// The character at `pos` (< s.size()). Overlong forms, surrogates and code
// points above U+10FFFF are invalid.
Utf8Char DecodeUtf8(std::string_view s, std::size_t pos) noexcept;

// Appends the code point (at most U+10FFFF) as UTF-8.
void AppendUtf8(std::string& out, char32_t codePoint);

// A code point as refusals name it: "U+0007", "U+1F600".
std::string CodePointText(char32_t cp);

// Position of the first byte at or after `pos` that is not ASCII, or npos.
std::size_t FindNonAscii(std::string_view s, std::size_t pos = 0) noexcept;

// The characters of UTF-8 text: its bytes that begin one.
std::size_t Utf8Characters(std::string_view utf8) noexcept;

// A key for comparing names without regard to case, as Excel compares sheet
// names: upper and lower case of ASCII, Latin-1, Latin Extended-A, Greek
// and Cyrillic letters fold together ("Öl_1_" and "öl_1_" give one key).
// Malformed bytes are kept as they are.
std::string CaselessKey(std::string_view utf8);

}  // namespace velmar
