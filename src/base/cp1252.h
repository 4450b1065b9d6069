#pragma once

#include <string>
#include <string_view>

namespace velmar {

// Code page 1252 bytes to UTF-8. The five unassigned bytes (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) map to the C1 controls of the same value.
std::string Cp1252ToUtf8(std::string_view bytes);

// UTF-8 to code page 1252; a character outside it, or a malformed
// sequence, becomes '?'.
std::string Utf8ToCp1252(std::string_view utf8);

// Appends the UTF-8 form of code page 1252 bytes to `out`.
void AppendCp1252AsUtf8(std::string& out, std::string_view bytes);

// True when the bytes are well-formed UTF-8.
bool IsValidUtf8(std::string_view bytes) noexcept;

// The one rule for bytes of unknown encoding: UTF-8 when they are, else
// code page 1252. UTF-8 out.
std::string Utf8OrCp1252(std::string_view bytes);

// UTF-8 to code page 1252 without loss: false, with the first character
// that the code page cannot hold in `unmappable` (U+FFFD for a malformed
// sequence), when there is one.
bool Utf8ToCp1252Exact(std::string_view utf8, std::string& out, char32_t& unmappable);

// A character as UTF-8.
std::string CharToUtf8(char32_t cp);

}  // namespace velmar
