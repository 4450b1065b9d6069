#include "base/cp1252.h"

#include <array>
#include <cstdint>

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

void AppendUtf8(std::string& out, char32_t cp)
{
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

// The UTF-8 form of every byte, for a decoding without branches per case.
struct Utf8OfByte {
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

bool IsContinuation(unsigned char b) noexcept
{
    return (b & 0xC0) == 0x80;
}

// Decodes the character at `i` and moves `i` behind it. False for a
// malformed sequence; `i` then resumes at the byte that broke it.
bool DecodeUtf8(std::string_view utf8, std::size_t& i, char32_t& cp) noexcept
{
    const auto lead = static_cast<unsigned char>(utf8[i]);
    std::size_t length;
    char32_t minimum;
    if (lead < 0x80) {
        cp = lead;
        ++i;
        return true;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, cp = lead & 0x1F, minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, cp = lead & 0x0F, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, cp = lead & 0x07, minimum = 0x10000;
    } else {
        ++i;  // stray continuation byte or invalid lead
        return false;
    }
    std::size_t j = i + 1;
    while (j < i + length && j < utf8.size() && IsContinuation(static_cast<unsigned char>(utf8[j]))) {
        cp = (cp << 6) | (static_cast<unsigned char>(utf8[j]) & 0x3F);
        ++j;
    }
    const bool complete = j == i + length;
    i = j;
    return complete && cp >= minimum && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
}

}  // namespace

void AppendCp1252AsUtf8(std::string& out, std::string_view bytes)
{
    const Utf8OfByte& table = Utf8Table();
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80)
            out.push_back(c);
        else
            out.append(table.bytes[b].data(), table.length[b]);
    }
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
    std::size_t i = 0;
    char32_t cp = 0;
    char byte = 0;
    while (i < utf8.size())
        out.push_back(DecodeUtf8(utf8, i, cp) && ToCp1252(cp, byte) ? byte : '?');
    return out;
}

bool Utf8ToCp1252Exact(std::string_view utf8, std::string& out, char32_t& unmappable)
{
    out.clear();
    out.reserve(utf8.size());
    std::size_t i = 0;
    char32_t cp = 0;
    char byte = 0;
    while (i < utf8.size()) {
        if (!DecodeUtf8(utf8, i, cp)) {
            unmappable = 0xFFFD;
            return false;
        }
        if (!ToCp1252(cp, byte)) {
            unmappable = cp;
            return false;
        }
        out.push_back(byte);
    }
    return true;
}

bool IsValidUtf8(std::string_view bytes) noexcept
{
    std::size_t i = 0;
    char32_t cp = 0;
    while (i < bytes.size()) {
        if (static_cast<unsigned char>(bytes[i]) < 0x80) {
            ++i;
            continue;
        }
        if (!DecodeUtf8(bytes, i, cp))
            return false;
    }
    return true;
}

std::string CharToUtf8(char32_t cp)
{
    std::string out;
    AppendUtf8(out, cp);
    return out;
}

}  // namespace velmar
