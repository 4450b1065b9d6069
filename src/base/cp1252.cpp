/*
 * Converts between code page 1252 and UTF-8 in both directions and decides which of the two a byte
 * string is taken for. kHighControls serves both ways: it is indexed by byte for decoding, through
 * a prebuilt table of UTF-8 forms, and searched by code point for encoding. The two encoders
 * differ in what they do with a character that does not fit: one substitutes, the other stops and
 * reports it.
 */
#include "base/cp1252.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "base/utf8.h"

namespace velmar {

namespace {

// Code points of the bytes 0x80..0x9F; the unassigned five keep their own
// value (C1 controls), so that every byte survives a round trip.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char32_t CodePoint(unsigned char byte) noexcept
{
    if (byte >= 0x80 && byte <= 0x9F)
        return kHighControls[byte - 0x80];
    return byte;
}

// The UTF-8 form of every byte, for a decoding without branches per case.
struct Utf8OfByte {
    // Three bytes per entry are enough, as the largest code point CodePoint returns is 0x2122,
    // below the 0x10000 where UTF-8 needs four.
    std::array<std::array<char, 3>, 256> bytes{};
    std::array<unsigned char, 256> length{};
};

const Utf8OfByte& Utf8Table()
{
    static const Utf8OfByte table = [] {
        Utf8OfByte t;
        std::string s;
        for (int b = 0; b < 256; ++b) {
            s.clear();
            AppendUtf8(s, CodePoint(static_cast<unsigned char>(b)));
            t.length[b] = static_cast<unsigned char>(s.size());
            for (std::size_t i = 0; i < s.size(); ++i)
                t.bytes[b][i] = s[i];
        }
        return t;
    }();
    return table;
}

// Leaves `byte` untouched when it returns false. U+20AC is found at index 0 and gives 0x80; U+0080
// is in neither the ranges nor the table, so it has no byte.
bool ToCp1252(char32_t cp, char& byte) noexcept
{
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
        byte = static_cast<char>(cp);
        return true;
    }
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == cp) {
            byte = static_cast<char>(0x80 + i);
            return true;
        }
    }
    return false;
}

}  // namespace

void AppendCp1252AsUtf8(std::string& out, std::string_view bytes)
{
    // ASCII runs as they stand.
    const Utf8OfByte& table = Utf8Table();
    std::size_t run = 0;
    // For the bytes 61 80 62 the first hit is at 1: "a" is copied, then E2 82 AC, and `run`
    // becomes 2. The search from there finds nothing, and the tail "b" is added after the loop.
    for (std::size_t i = FindNonAscii(bytes); i != std::string_view::npos; i = FindNonAscii(bytes, run)) {
        out.append(bytes.data() + run, i - run);
        const auto b = static_cast<unsigned char>(bytes[i]);
        out.append(table.bytes[b].data(), table.length[b]);
        run = i + 1;
    }
    out.append(bytes.data() + run, bytes.size() - run);
}

std::string Cp1252ToUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    AppendCp1252AsUtf8(out, bytes);
    return out;
}

std::string Utf8ToCp1252(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    char byte = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        // A malformed sequence becomes one '?' and resumes at the byte
        // that broke it.
        const Utf8Char c = DecodeUtf8(utf8, i);
        out.push_back(c.valid && ToCp1252(c.codePoint, byte) ? byte : '?');
        i += c.length;
    }
    return out;
}

bool Utf8ToCp1252Exact(std::string_view utf8, std::string& out, char32_t& unmappable)
{
    // `utf8` must not view `out`, which is emptied before the reading starts. After a false return
    // `out` holds the characters converted so far.
    out.clear();
    out.reserve(utf8.size());
    char byte = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        const Utf8Char c = DecodeUtf8(utf8, i);
        if (!c.valid) {
            unmappable = 0xFFFD;
            return false;
        }
        if (!ToCp1252(c.codePoint, byte)) {
            unmappable = c.codePoint;
            return false;
        }
        out.push_back(byte);
        i += c.length;
    }
    return true;
}

bool IsValidUtf8(std::string_view bytes) noexcept
{
    for (std::size_t i = FindNonAscii(bytes); i != std::string_view::npos;) {
        const Utf8Char c = DecodeUtf8(bytes, i);
        if (!c.valid)
            return false;
        i = FindNonAscii(bytes, i + c.length);
    }
    return true;
}

std::string Utf8OrCp1252(std::string_view bytes)
{
    // A single malformed sequence makes the whole text count as code page 1252, so valid UTF-8
    // parts beside it are converted byte by byte too.
    return IsValidUtf8(bytes) ? std::string(bytes) : Cp1252ToUtf8(bytes);
}

std::string CharToUtf8(char32_t cp)
{
    std::string out;
    AppendUtf8(out, cp);
    return out;
}

}  // namespace velmar
