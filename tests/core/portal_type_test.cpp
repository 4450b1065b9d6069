// A portal member's type: its kind, its length and its array bounds.

#include "engine/portal_type.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace velmar::testing {
namespace {

using portal::ParseType;
using portal::TypeOf;

// Text that doesn't parse is no exception but the kind Unknown, with 0 bytes and no bounds, even
// where part of it was readable, as in "Array[3..1] of Bool".
TEST(PortalTypeTest, KindsLengthsAndBounds)
{
    using Dims = std::vector<std::pair<std::int64_t, std::int64_t>>;
    struct Case {
        const char* written;
        TypeOf::Kind kind;
        // The size of one element, not of the array: "Array[0..3, -1..1] of Int" has 12 elements
        // and still gives 2. Strings include their header: String[20] is 20 + 2 = 22, WString[10]
        // is 10 * 2 + 4 = 24. Bool, Struct and Udt give 0, so the kind has to be looked at before
        // this number is used.
        std::int64_t bytes;
        // False in this table just for the one-byte types Byte and Char.
        bool even;
        // The type's name without its quotes.
        std::string udt;
        // Lower and upper bound of each dimension, both inclusive, in the order written. Empty for
        // a plain type as well as for an Unknown one.
        Dims dims;
    };
    // The pair 524287 and 524288 marks the bound exactly: 0..524287 are 524288 bits, which is
    // 65536 bytes, and one more is refused.
    const Case cases[] = {
        {"Bool", TypeOf::Bool, 0, true, "", {}},
        {" bool ", TypeOf::Bool, 0, true, "", {}},
        {"Struct", TypeOf::Struct, 0, true, "", {}},
        {"Byte", TypeOf::Elementary, 1, false, "", {}},
        {"Char", TypeOf::Elementary, 1, false, "", {}},
        {"Int", TypeOf::Elementary, 2, true, "", {}},
        {"Real", TypeOf::Elementary, 4, true, "", {}},
        {"LReal", TypeOf::Elementary, 8, true, "", {}},
        {"DTL", TypeOf::Elementary, 12, true, "", {}},
        {"String", TypeOf::Elementary, 256, true, "", {}},
        {"String[20]", TypeOf::Elementary, 22, true, "", {}},
        {"WString[10]", TypeOf::Elementary, 24, true, "", {}},
        {"WString", TypeOf::Elementary, 516, true, "", {}},
        {"String[16383]", TypeOf::Unknown, 0, true, "", {}},  // longer than a string may be
        {"\"Motor\"", TypeOf::Udt, 0, true, "Motor", {}},
        {"Array[1..8] of Bool", TypeOf::Bool, 0, true, "", {{1, 8}}},
        {"Array[0..3, -1..1] of Int", TypeOf::Elementary, 2, true, "", {{0, 3}, {-1, 1}}},
        {"Array[1..2] of \"Motor\"", TypeOf::Udt, 0, true, "Motor", {{1, 2}}},
        {"Array[1..2] of Struct", TypeOf::Struct, 0, true, "", {{1, 2}}},
        {"Array[*] of Bool", TypeOf::Unknown, 0, true, "", {}},        // no known length
        {"Array[1..N] of Bool", TypeOf::Unknown, 0, true, "", {}},
        {"Array[3..1] of Bool", TypeOf::Unknown, 0, true, "", {}},
        {"Array[0..524288] of Bool", TypeOf::Unknown, 0, true, "", {}},  // more bits than a DB has
        {"Array[0..524287] of Bool", TypeOf::Bool, 0, true, "", {{0, 524287}}},
        {"Array [1..8] of Bool", TypeOf::Unknown, 0, true, "", {}},  // "Array[" is one word
        {"Array[1..8] ofBool", TypeOf::Unknown, 0, true, "", {}},
        {"Array[1..8 of Bool", TypeOf::Unknown, 0, true, "", {}},
        {"Counter", TypeOf::Unknown, 0, true, "", {}},
    };
    // The written type goes with each expectation, since a failure doesn't stop the loop.
    for (const Case& c : cases) {
        const TypeOf t = ParseType(c.written);
        EXPECT_EQ(t.kind, c.kind) << c.written;
        EXPECT_EQ(t.bytes, c.bytes) << c.written;
        EXPECT_EQ(t.even, c.even) << c.written;
        EXPECT_EQ(t.udt, c.udt) << c.written;
        EXPECT_EQ(t.dims, c.dims) << c.written;
    }
}

}  // namespace
}  // namespace velmar::testing
