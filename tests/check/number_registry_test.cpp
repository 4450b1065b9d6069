// The first line of each message number that can collide: four digits in
// a table, other fields of up to four bytes in a growing hash.

#include "check/number_registry.h"

#include <gtest/gtest.h>

#include <string>

namespace velmar::testing {
namespace {

TEST(NumberRegistryTest, EachFieldGivesItsFirstLineOnceItRepeats)
{
    NumberRegistry registry;
    struct Case {
        const char* field;
        std::int64_t line;
        std::int64_t first;  // 0: new
    };
    const Case cases[] = {
        {"0001", 10, 0}, {"0001", 11, 10}, {"0001", 12, 10},   // four digits
        {"9999", 13, 0}, {"0000", 14, 0},  {"9999", 15, 13},
        {"12", 16, 0},   {"012", 17, 0},   {"0012", 18, 0},    // lengths apart
        {"12", 19, 16},  {"12ab", 20, 0},  {"12ab", 21, 20},
        {"", 22, 0},     {"", 23, 22},     {"\xC4", 24, 0},    // empty, a high byte
        {"\xC4", 25, 24},
    };
    for (const Case& c : cases)
        EXPECT_EQ(registry.Note(c.field, c.line), c.first) << '"' << c.field << "\" at " << c.line;
}

TEST(NumberRegistryTest, OtherFieldsStayFoundWhileTheHashGrows)
{
    // Thousands of three-byte fields make the table grow many times.
    NumberRegistry registry;
    const auto field = [](int i) {
        return std::string{static_cast<char>('A' + i % 26), static_cast<char>('a' + i / 26 % 26),
                           static_cast<char>('0' + i / 676)};
    };
    for (int i = 0; i < 5000; ++i)
        ASSERT_EQ(registry.Note(field(i), i + 1), 0) << i;
    for (int i = 0; i < 5000; ++i)
        ASSERT_EQ(registry.Note(field(i), 10000 + i), i + 1) << i;
}

}  // namespace
}  // namespace velmar::testing
