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

}  // namespace velmar
