// The words of a declared type: upper case without blanks, integer bounds.

#include "engine/type_words.h"

#include <gtest/gtest.h>

namespace velmar::testing {
namespace {

TEST(TypeWordsTest, UpperCaseWithoutBlanks)
{
    struct Case {
        const char* written;
        const char* word;
    };
    const Case cases[] = {
        {"Bool", "BOOL"},
        {"Array [1..8] of Bool", "ARRAY[1..8]OFBOOL"},
        {" \tstring[ 20 ] ", "STRING[20]"},
        {"\"Motor_typ\"", "\"MOTOR_TYP\""},
        {"\xE4rger", "\xE4RGER"},  // only ASCII letters change
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UpperWithoutBlanks(c.written), c.word) << c.written;
}

TEST(TypeWordsTest, AnIntegerWithBlanksAroundIt)
{
    struct Case {
        const char* text;
        std::optional<std::int64_t> value;
    };
    const Case cases[] = {
        {"0", 0},
        {"254", 254},
        {" 16382\t", 16382},
        {"-3", -3},
        {"9223372036854775807", INT64_MAX},
        {"9223372036854775808", std::nullopt},  // beyond the range
        {"", std::nullopt},
        {"  ", std::nullopt},
        {"+1", std::nullopt},
        {"1 2", std::nullopt},
        {"12a", std::nullopt},
        {"0x10", std::nullopt},
        {"MAX", std::nullopt},  // a constant: no known bound
    };
    for (const Case& c : cases)
        EXPECT_EQ(DeclaredInteger(c.text), c.value) << '"' << c.text << '"';
}

}  // namespace
}  // namespace velmar::testing
