/*
 * Fixes how numbers are written and read. FormatNumber4 pads to four digits and IntToStr writes
 * plain decimals; ParseLength reads a length or returns nothing, and StrToLength returns the
 * length or throws ConvertError with a German message.
 */
#include "base/numbers.h"

#include <climits>
#include <gtest/gtest.h>

namespace velmar {
namespace {

TEST(Numbers, FormatNumber4PadsButNeverCuts)
{
    // The sign does not count towards the four digits, so -12 becomes -0012. INT32_MIN is in the
    // list because its positive value does not fit in 32 bits, which would break padding done by
    // simple negation.
    const std::pair<std::int32_t, const char*> cases[] = {
        {0, "0000"},           {9, "0009"},
        {123, "0123"},         {9999, "9999"},
        {10000, "10000"},      {-12, "-0012"},
        {-12345, "-12345"},    {INT32_MAX, "2147483647"},
        {INT32_MIN, "-2147483648"},
    };
    for (const auto& [n, text] : cases)
        EXPECT_EQ(FormatNumber4(n), text) << n;
}

TEST(Numbers, IntToStr)
{
    EXPECT_EQ(IntToStr(0), "0");
    EXPECT_EQ(IntToStr(-1), "-1");
    EXPECT_EQ(IntToStr(1234567), "1234567");
}

TEST(Numbers, LengthRules)
{
    struct Case {
        std::string text;
        std::optional<std::int32_t> value;
    };
    // Spaces may lead but not follow, and a tab is no space. A sign goes with decimal digits, not
    // with a hex prefix. Hex takes up to eight significant digits as a 32-bit pattern, so
    // $80000000 is INT32_MIN and $FFFFFFFF is -1, while decimals out of range give nothing.
    const Case cases[] = {
        {"32", 32},
        {"+5", 5},
        {"-5", -5},
        {" 32", 32},
        {"   +7", 7},
        {"-0", 0},
        {"0", 0},
        {"000000000000000012", 12},
        {"2147483647", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"$20", 32},
        {"x20", 32},
        {"X20", 32},
        {"0x20", 32},
        {"0X20", 32},
        {"$ff", 255},
        {"$7FFFFFFF", INT32_MAX},
        {"$80000000", INT32_MIN},
        {"FFFFFFFF", std::nullopt},  // hex needs its prefix
        {"$FFFFFFFF", -1},
        {"0xFFFFFFFF", -1},
        {"0x000000001", 1},           // leading zeros are not significant
        {"$100000000", std::nullopt}, // nine significant digits
        {"$0", 0},
        {"32 ", std::nullopt},
        {"3 2", std::nullopt},
        {"\t5", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"++5", std::nullopt},
        {"- 5", std::nullopt},
        {"$", std::nullopt},
        {"x", std::nullopt},
        {"0x", std::nullopt},
        {"0x-1", std::nullopt},
        {"-$5", std::nullopt},
        {"+0x5", std::nullopt},
        {"$g", std::nullopt},
        {"0x1g", std::nullopt},
        {"12a", std::nullopt},
        {"abc", std::nullopt},
        {"1e3", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseLength(c.text), c.value) << '"' << c.text << '"';
}

TEST(Numbers, StrToLengthThrowsWithTheWholeText)
{
    EXPECT_EQ(StrToLength(" $10"), 16);
    const std::pair<std::string, std::string> cases[] = {
        {"abc", "'abc' ist kein gültiger Integerwert"},
        {" 12 ", "' 12 ' ist kein gültiger Integerwert"},
        {"", "'' ist kein gültiger Integerwert"},
        {"zwölf", "'zwölf' ist kein gültiger Integerwert"},
    };
    for (const auto& [text, message] : cases) {
        // Catching by hand lets the message be compared; a text that is accepted reaches
        // ADD_FAILURE. The message quotes the input whole, outer spaces included.
        try {
            StrToLength(text);
            ADD_FAILURE() << text;
        } catch (const ConvertError& e) {
            EXPECT_EQ(e.what(), message);
        }
    }
}

}  // namespace
}  // namespace velmar
