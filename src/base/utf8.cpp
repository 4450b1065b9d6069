/*
 * Decodes and encodes UTF-8 and builds on that for counting, searching and caseless comparison of
 * text. DecodeUtf8 reports malformed input through its result and covers at least one byte, so a
 * loop that advances by the length comes to an end. CaselessKey is such a loop: it decodes, folds
 * with LowerCase and encodes again with AppendUtf8.
 */
#include "base/utf8.h"

#include <cstdint>
#include <cstring>

namespace velmar {

namespace {

bool IsContinuation(unsigned char b) noexcept
{
    return (b & 0xC0) == 0x80;
}

}  // namespace

Utf8Char DecodeUtf8(std::string_view s, std::size_t pos) noexcept
{
    const auto lead = static_cast<unsigned char>(s[pos]);
    std::size_t length;
    char32_t cp;
    char32_t minimum;
    if (lead < 0x80) {
        return {lead, 1, true};
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        // C0 and C1 are left out as leads because they could only begin overlong forms, and F5
        // upwards would exceed U+10FFFF. `minimum` is the smallest code point that needs this
        // length.
        length = 2, cp = lead & 0x1F, minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, cp = lead & 0x0F, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, cp = lead & 0x07, minimum = 0x10000;
    } else {
        return {lead, 1, false};  // stray continuation byte or invalid lead
    }
    std::size_t end = pos + 1;
    // Each continuation byte adds six bits: E2 82 AC gives 0x2, 0x82, then 0x20AC. A cut-off E2 82
    // stops with length 2 and is invalid.
    while (end < pos + length && end < s.size() && IsContinuation(static_cast<unsigned char>(s[end]))) {
        cp = (cp << 6) | (static_cast<unsigned char>(s[end]) & 0x3F);
        ++end;
    }
    const bool complete = end == pos + length;
    const bool valid = complete && cp >= minimum && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
    return {cp, end - pos, valid};
}

void AppendUtf8(std::string& out, char32_t cp)
{
    // The caller has to pass a valid code point, as nothing is checked here. U+00D6 becomes C3 96.
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::size_t Utf8Characters(std::string_view utf8) noexcept
{
    std::size_t n = 0;
    for (char c : utf8)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

std::size_t FindNonAscii(std::string_view s, std::size_t pos) noexcept
{
    // Eight bytes at a time: long ASCII lines are the common case.
    constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
    while (pos + 8 <= s.size()) {
        std::uint64_t word;
        std::memcpy(&word, s.data() + pos, sizeof word);
        // The mask is the same for every byte, so byte order does not matter. The loop below then
        // finds the exact position within these eight bytes.
        if (word & kHighBits)
            break;
        pos += 8;
    }
    for (; pos < s.size(); ++pos) {
        if (static_cast<unsigned char>(s[pos]) >= 0x80)
            return pos;
    }
    return std::string_view::npos;
}

namespace {

char32_t LowerCase(char32_t c) noexcept
{
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return c + 0x20;
    if (c == 0x178)
        return 0xFF;  // Ÿ
    if (c >= 0x100 && c <= 0x17F) {
        // Pairs start on even code points, except 0x139...0x148 and 0x179...0x17E.
        const bool oddPairs = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        // These have no partner in the pair scheme; without this test 0x130 would turn into 0x131
        // and 0x138 into 0x139.
        if (c == 0x130 || c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F)
            return c;
        // The upper-case letter of a pair comes first: 0x100 becomes 0x101, and among the odd
        // pairs 0x139 becomes 0x13A.
        return (c % 2 == (oddPairs ? 1u : 0u)) ? c + 1 : c;
    }
    if ((c >= 0x391 && c <= 0x3A9 && c != 0x3A2) || (c >= 0x410 && c <= 0x42F))
        return c + 0x20;
    if (c >= 0x400 && c <= 0x40F)
        return c + 0x50;
    return c;
}

}  // namespace

std::string CaselessKey(std::string_view utf8)
{
    std::string key;
    // Enough for the whole key, since LowerCase never changes the encoded length.
    key.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        const Utf8Char ch = DecodeUtf8(utf8, pos);
        if (ch.valid)
            AppendUtf8(key, LowerCase(ch.codePoint));
        else
            key.append(utf8.substr(pos, ch.length));
        pos += ch.length;
    }
    return key;
}

std::string CodePointText(char32_t cp)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string hex;
    for (int shift = 20; shift >= 0; shift -= 4) {
        // Testing the whole rest of the number, not the single digit, keeps inner zeros: 0x100041
        // gives "U+100041", while 0x1F600 drops only its first zero.
        if (shift < 16 || (cp >> shift) != 0)  // at least four digits, no leading zero beyond
            hex.push_back(kHex[(cp >> shift) & 0xF]);
    }
    return "U+" + hex;
}

}  // namespace velmar
