/*
 * Checks the conversions between code page 1252 and UTF-8 in both directions. Decoding maps each
 * of the 256 bytes to some character, so it can be undone. Encoding comes in two forms: one puts
 * question marks for what the code page lacks, the other reports failure together with the
 * character. The last tests cover the UTF-8 validity check and the function that picks one of the
 * two encodings for a whole string.
 */
#include "base/cp1252.h"

#include <gtest/gtest.h>

namespace velmar {
namespace {

TEST(Cp1252, EveryByteSurvivesTheRoundTrip)
{
    std::string all;
    // The counter is an int because an 8-bit one would never reach 256 and the loop would not end.
    // The string also holds the NUL byte, so the conversions must go by length.
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    const std::string utf8 = Cp1252ToUtf8(all);
    EXPECT_EQ(Utf8ToCp1252(utf8), all);
}

TEST(Cp1252, DecodesTheWindowsRange)
{
    // 0x81 has no character in the Windows range and decodes to the control U+0081, which keeps
    // the round trip whole. "\xB0" "C" is split because C is a hex digit and would otherwise join
    // the escape.
    const std::pair<std::string, std::string> cases[] = {
        {"\x80", "€"},       {"\x8A", "Š"},  {"\x92", "’"},  {"\x96", "–"},
        {"\x9F", "Ÿ"},       {"\x81", "\xC2\x81"},          {"\xA0", "\xC2\xA0"},
        {"\xE4\xF6\xFC\xDF", "äöüß"},                        {"\xB0" "C", "°C"},
        {"Not-Aus bet\xE4tigt", "Not-Aus betätigt"},
    };
    for (const auto& [bytes, utf8] : cases)
        EXPECT_EQ(Cp1252ToUtf8(bytes), utf8) << utf8;
}

TEST(Cp1252, EncodesUnmappableAndMalformedAsQuestionMark)
{
    // A malformed sequence does not always give one mark: the overlong E0 80 AF becomes a single
    // "?", but C0 AF gives two, since C0 cannot begin a sequence and AF is then a stray byte of
    // its own.
    const std::pair<std::string, std::string> cases[] = {
        {"Grüße €", "Gr\xFC\xDF" "e \x80"},
        {"Ā", "?"},                       // U+0100
        {"\xC2\x85", "?"},                // U+0085, a C1 control that 0x85 does not stand for
        {"😀x", "?x"},
        {"\xC3", "?"},                    // truncated at the end
        {"\xC3(", "?("},                  // broken by an ASCII byte
        {"\x80", "?"},                    // stray continuation byte
        {"\xC0\xAF", "??"},               // overlong '/'
        {"\xE0\x80\xAF", "?"},            // overlong, three bytes
        {"\xED\xA0\x80", "?"},            // surrogate
        {"\xF4\x90\x80\x80", "?"},        // above U+10FFFF
        {"\xFF", "?"},
    };
    for (const auto& [utf8, bytes] : cases)
        EXPECT_EQ(Utf8ToCp1252(utf8), bytes) << utf8;
}

}  // namespace
}  // namespace velmar

namespace velmar {
namespace {

TEST(Cp1252, ExactEncodingNamesTheFirstCharacterItCannotHold)
{
    // Malformed input is reported as U+FFFD, while a well-formed character outside the code page
    // is reported as itself. With two such characters the first counts: the arrow U+2192, not the
    // check mark.
    const struct {
        std::string_view utf8;
        bool ok;
        std::string_view bytes;
        char32_t unmappable;
    } cases[] = {
        {"Öl € – ü", true, "\xD6l \x80 \x96 \xFC", 0},
        {"", true, "", 0},
        {"Pfeil → hier ✓", false, "", 0x2192},
        {"Emoji 😀", false, "", 0x1F600},
        {"kaputt \xC3", false, "", 0xFFFD},
    };
    for (const auto& c : cases) {
        std::string out;
        char32_t unmappable = 0;
        EXPECT_EQ(Utf8ToCp1252Exact(c.utf8, out, unmappable), c.ok) << c.utf8;
        if (c.ok)
            EXPECT_EQ(out, c.bytes);
        else
            EXPECT_EQ(unmappable, c.unmappable) << c.utf8;
    }
}

TEST(Cp1252, Utf8Validity)
{
    EXPECT_TRUE(IsValidUtf8("Öl, 😀, plain"));
    EXPECT_TRUE(IsValidUtf8(""));
    EXPECT_FALSE(IsValidUtf8("\xD6l"));          // code page 1252 Ö
    EXPECT_FALSE(IsValidUtf8("\xE2\x82"));        // cut short
    EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));    // surrogate
    EXPECT_EQ(CharToUtf8(0x1F600), "😀");
}

TEST(Cp1252, Utf8ElseCodePage1252)
{
    EXPECT_EQ(Utf8OrCp1252("\xC3\x96l"), "Öl");
    EXPECT_EQ(Utf8OrCp1252("\xD6l"), "Öl");
    EXPECT_EQ(Utf8OrCp1252("Motor"), "Motor");
    // One decision for all the bytes: a UTF-8 "Ö" beside a 1252 one is 1252.
    EXPECT_EQ(Utf8OrCp1252("\xC3\x96\xD6"), "Ã–Ö");
}

}  // namespace
}  // namespace velmar
