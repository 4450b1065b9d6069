/*
 * Checks how one source line is split into number field and text, and which number is used when
 * the line has none. ParseMessageLine fills a MessageLine with the positions and copied parts, and
 * NumberField then takes either the copied number or the one FallbackNumber derives from the
 * message's running index.
 */
#include "engine/message_line.h"

#include <gtest/gtest.h>

namespace velmar {
namespace {

TEST(MessageLine, SelectionNumberFieldAndText)
{
    struct Case {
        std::string line;
        bool message;
        bool hasNumber;
        std::string number;
        std::string text;
    };
    // A line counts as a message if it contains "//", and its text is everything behind the first
    // one. The number is whatever follows the first "Stoer_", up to four characters and without a
    // check for digits: "Stoer_10000" gives "1000", and "Stoer_1 //a" gives "1 //", reaching into
    // the comment mark. The search is case-sensitive and covers the comment too.
    const Case cases[] = {
        {"   Stoer_0009 : BOOL ;\t//Not-Aus bet\xE4tigt", true, true, "0009", "Not-Aus bet\xE4tigt"},
        {"   Stoer_10000 : BOOL ; //res 10000", true, true, "1000", "res 10000"},
        {"   Stoer_12", false, false, "", ""},
        {"   x : BOOL ; //siehe Stoer_0042", true, true, "0042", "siehe Stoer_0042"},
        {"   x : BOOL ; //Stoer_12", true, true, "12", "Stoer_12"},
        {"   x : BOOL ; //Stoer_", true, true, "", "Stoer_"},
        {"Stoer_1 //a", true, true, "1 //", "a"},
        {"Stoer_0001 Stoer_0002 //t", true, true, "0001", "t"},
        {"   stoer_0005 : BOOL ; //klein", true, false, "", "klein"},
        {"   x : BOOL ; //", true, false, "", ""},
        {"//", true, false, "", ""},
        {"a //  zwei // \"drei\" ", true, false, "", "  zwei // \"drei\" "},
        {"a / / b", false, false, "", ""},
        {"", false, false, "", ""},
    };
    for (const auto& c : cases) {
        MessageLine m;
        ASSERT_EQ(ParseMessageLine(c.line, m), c.message) << c.line;
        if (!c.message)
            continue;
        EXPECT_EQ(m.hasNumberMark, c.hasNumber) << c.line;
        EXPECT_EQ(m.number, c.number) << c.line;
        EXPECT_EQ(m.text, c.text) << c.line;
        EXPECT_EQ(c.line.substr(m.commentPos, 2), "//");
        if (m.hasNumberMark) {
            EXPECT_EQ(c.line.substr(m.numberMarkPos, 6), "Stoer_");
        }
    }
}

TEST(MessageLine, NumberFieldCopiesOrFallsBack)
{
    MessageLine copied;
    ASSERT_TRUE(ParseMessageLine("Stoer_0042 //x", copied));
    EXPECT_EQ(NumberField(copied, 0), "0042");
    // The index plays no part once the line has its own number; for 8 the fallback would have been
    // "0001".
    EXPECT_EQ(NumberField(copied, 8), "0042");

    MessageLine plain;
    ASSERT_TRUE(ParseMessageLine("x //y", plain));
    // Past the 32-bit count the rule goes on in 64 bits, whole.
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "0009"}, {1, "0010"}, {7, "0016"}, {8, "0001"}, {16, "0025"}, {9991, "10000"},
        {2147483631, "2147483624"}, {2147483633, "2147483642"}, {5000000000, "5000000009"},
    };
    // The rule is (k xor 8) + 1: 7 becomes 15 + 1 = 16, and 8 becomes 0 + 1 = 1. A result above
    // 9999 keeps all its digits, unlike a copied field.
    for (const auto& [k, field] : cases) {
        EXPECT_EQ(NumberField(plain, k), field) << k;
        EXPECT_EQ(FallbackNumber(k), field) << k;
    }
}

}  // namespace
}  // namespace velmar
