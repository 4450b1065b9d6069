#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The words of a declared type, as the classic and the portal layout read
// them.
namespace velmar {

// The type without blanks, its ASCII letters in upper case:
// "Array [1..8] of Bool" gives "ARRAY[1..8]OFBOOL".
std::string UpperWithoutBlanks(std::string_view s);

// A decimal integer (a bound, a length), blanks around it allowed; nothing
// for anything else.
std::optional<std::int64_t> DeclaredInteger(std::string_view s);

}  // namespace velmar
