/*
 * Checks the UTF-8 helpers: decoding one character at a position, appending one, finding the first
 * byte above ASCII, and building a key that ignores letter case. Malformed input is never an error
 * here; the decoder marks it invalid and says how many bytes it covers, and the key keeps its
 * bytes.
 */
#include "base/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace velmar {
namespace {

TEST(Utf8, DecodesWellFormedAndCoversMalformedSequences)
{
    struct Case {
        std::string bytes;
        bool valid;
        // For malformed input this is the number of bytes to step over: "\xE2\x82(" covers 2, so
        // the "(" is read as a character of its own.
        std::size_t length;
        char32_t codePoint;  // valid ones only
    };
    const Case cases[] = {
        {"A", true, 1, U'A'},
        {"\xC3\xBC" "x", true, 2, U'\u00FC'},
        {"\xE2\x82\xAC", true, 3, U'\u20AC'},
        {"\xF0\x9F\x94\xA5", true, 4, U'\U0001F525'},
        {"\xF4\x8F\xBF\xBF", true, 4, U'\U0010FFFF'},
        {"\xC3", false, 1, 0},               // cut at the end
        {"\xC3(", false, 1, 0},              // broken by an ASCII byte
        {"\xE2\x82(", false, 2, 0},
        {"\x80\x80", false, 1, 0},           // stray continuation byte
        {"\xC0\xAF", false, 1, 0},           // C0 never leads
        {"\xE0\x80\xAF", false, 3, 0},       // overlong
        {"\xF0\x8F\xBF\xBF", false, 4, 0},   // overlong four bytes
        {"\xED\xA0\x80", false, 3, 0},       // surrogate
        {"\xF4\x90\x80\x80", false, 4, 0},   // above U+10FFFF
        {"\xF6", false, 1, 0},               // cp1252 "ö"
        {"\xFF\xBF", false, 1, 0},
    };
    for (const Case& c : cases) {
        const Utf8Char got = DecodeUtf8(c.bytes, 0);
        EXPECT_EQ(got.valid, c.valid) << c.bytes;
        EXPECT_EQ(got.length, c.length) << c.bytes;
        if (c.valid) {
            EXPECT_EQ(got.codePoint, c.codePoint) << c.bytes;
            std::string again;
            AppendUtf8(again, got.codePoint);
            // Encoding must give back the decoded bytes. The cut to c.length leaves out the "x"
            // behind the "ü".
            EXPECT_EQ(again, c.bytes.substr(0, c.length));
        }
    }
}

TEST(Utf8, FindNonAsciiOnEitherSideOfAWord)
{
    // Twenty bytes are two 8-byte words and a rest of 4, so the byte visits each place in a word
    // and in the rest.
    for (std::size_t at = 0; at < 20; ++at) {
        std::string s(20, 'a');
        EXPECT_EQ(FindNonAscii(s), std::string::npos);
        s[at] = '\xE4';
        EXPECT_EQ(FindNonAscii(s), at);
        EXPECT_EQ(FindNonAscii(s, at), at);
        // For the last position the search starts at 20, the size of the string, and must still
        // give npos.
        EXPECT_EQ(FindNonAscii(s, at + 1), std::string::npos);
    }
    EXPECT_EQ(FindNonAscii(""), std::string::npos);
}

TEST(Utf8, CaselessKeyFoldsAsExcelComparesSheetNames)
{
    EXPECT_EQ(CaselessKey("Öl_1_"), CaselessKey("öl_1_"));
    EXPECT_EQ(CaselessKey("ABC"), "abc");
    EXPECT_EQ(CaselessKey("ŠŒŽŸ"), "šœžÿ");
    EXPECT_EQ(CaselessKey("ĹĽ"), CaselessKey("ĺľ"));  // the odd-started pairs
    EXPECT_EQ(CaselessKey("ΣЖЁ"), "σжё");
    EXPECT_NE(CaselessKey("Öl"), CaselessKey("Ol"));
    // The literal is split because B is a hex digit. The letter behind the malformed byte is still
    // folded.
    EXPECT_EQ(CaselessKey("a\xFF" "B"), "a\xFF" "b");  // malformed bytes kept
}

}  // namespace
}  // namespace velmar
