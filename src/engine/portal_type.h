#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A member's type in a portal block as the walk of its Bools needs it.
namespace velmar::portal {

// A type as the walk needs it.
struct TypeOf {
    enum Kind { Bool, Elementary, Struct, Udt, Unknown } kind = Unknown;
    std::int64_t bytes = 0;  // Elementary
    bool even = true;        // Elementary: starts on an even byte
    std::string udt;         // Udt: the type's name without quotes
    // Array: each dimension's bounds; the element's kind above.
    std::vector<std::pair<std::int64_t, std::int64_t>> dims;
};

// The type as written ("Bool", "Array[1..8] of \"Motor\"", "String[20]");
// Unknown for a type whose length is not known here.
TypeOf ParseType(std::string_view written);

}  // namespace velmar::portal
