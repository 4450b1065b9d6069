/*
 * Turns numbers and raw source bytes into text for findings, appending to a string that the caller
 * owns or, for plain hex, returning a new one. Both hex forms share one byte helper, so they look
 * alike.
 */
#include "check/finding_text.h"

#include <algorithm>
#include <charconv>

#include "base/cp1252.h"

namespace velmar::finding_text {

namespace {

void AppendHexByte(std::string& out, unsigned char b)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    out += kDigits[b >> 4];
    out += kDigits[b & 0x0F];
}

}  // namespace

void AppendInt(std::string& out, std::int64_t n)
{
    // The longest value, -9223372036854775808, has 20 characters, so to_chars cannot run out of
    // room and its error code needs no test.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    out.append(digits, static_cast<std::size_t>(end - digits));  // not the iterator overload
}

void AppendQuoted(std::string& out, std::string_view bytes)
{
    out += '"';
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return c >= 0x20; })) {
        out += bytes;  // printable ASCII, the usual field
        out += '"';
        return;
    }
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        // One byte is one character in code page 1252, so the conversion goes byte by byte: E4
        // comes out as C3 A4.
        if (b >= 0x80) {
            AppendCp1252AsUtf8(out, bytes.substr(i, 1));
        } else if (b < 0x20 && b != '\t') {
            out += '<';
            AppendHexByte(out, b);
            out += '>';
        } else {
            out += static_cast<char>(b);
        }
    }
    out += '"';
}

std::string Hex(std::string_view bytes)
{
    std::string out;
    for (unsigned char b : bytes) {
        if (!out.empty()) {
            out += ' ';
        }
        AppendHexByte(out, b);
    }
    return out;
}

}  // namespace velmar::finding_text
