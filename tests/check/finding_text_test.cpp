// How a finding's text shows numbers and the source's bytes.

#include "check/finding_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace velmar::testing {
namespace {

using namespace velmar::finding_text;
using namespace std::string_literals;

TEST(FindingTextTest, QuotesBytesOfCodePage1252AsOneLine)
{
    struct Case {
        std::string bytes;
        std::string shown;
    };
    // The left side is code page 1252, the right side UTF-8: F6 becomes C3 B6, and 80, the euro
    // sign, becomes E2 82 AC.
    const Case cases[] = {
        {"0012", "\"0012\""},
        {"", "\"\""},
        {"a\tb", "\"a\tb\""},                       // a tab stays
        {"a\nb\rc", "\"a<0A>b<0D>c\""},             // line ends never break the line
        {"x\0y"s, "\"x<00>y\""},
        {"\x1F", "\"<1F>\""},
        {"M\xF6\x80", "\"M\xC3\xB6\xE2\x82\xAC\""},  // ö and € as UTF-8
        {"\xC4\n", "\"\xC3\x84<0A>\""},
    };
    for (const Case& c : cases) {
        // Starting with text in it shows that AppendQuoted adds behind what is there.
        std::string out = "Nummer ";
        AppendQuoted(out, c.bytes);
        EXPECT_EQ(out, "Nummer " + c.shown);
    }
}

TEST(FindingTextTest, NumbersAndHexBytes)
{
    struct Case {
        std::int64_t n;
        const char* shown;
    };
    // INT64_MIN has no positive counterpart in 64 bits, so code that negates before printing would
    // fail on it.
    for (const Case& c : {Case{0, "0"}, Case{-12, "-12"}, Case{9223372036854775807, "9223372036854775807"},
                          Case{INT64_MIN, "-9223372036854775808"}}) {
        std::string out = "Zeile ";
        AppendInt(out, c.n);
        EXPECT_EQ(out, std::string("Zeile ") + c.shown);
    }
    EXPECT_EQ(Hex(""), "");
    EXPECT_EQ(Hex("\xC3\xA4"), "C3 A4");
    // The s suffix keeps the length; as a plain C string the literal would end at its leading zero
    // byte.
    EXPECT_EQ(Hex("\x00\x0F\xF0"s), "00 0F F0");
}

}  // namespace
}  // namespace velmar::testing
