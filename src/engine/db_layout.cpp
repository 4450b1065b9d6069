/*
 * Works out where the declarations of a DB lie, by moving a cursor of byte_ and bit_ forward one
 * declaration at a time. Feed cuts its input at LF and drops the comments; Declare reads the type,
 * aligns the cursor, notes a BOOL's address and adds the size. The cursor carries over between
 * calls, so lines have to be fed in source order. After the first failure fault_ stays set and
 * nothing more is placed. DbNumberOf stands apart and uses none of this state.
 */
#include "engine/db_layout.h"

#include <algorithm>

#include "base/blanks.h"
#include "base/numbers.h"
#include "engine/type_words.h"

namespace velmar {

namespace {

struct TypeSize {
    std::int64_t bytes = 0;  // 0 with bits: BOOL
    bool even = false;       // starts on an even byte
};

// Elementary types and STRING; nothing for any other.
std::optional<TypeSize> ElementSize(const std::string& type)
{
    static const struct {
        std::string_view name;
        TypeSize size;
    } kTypes[] = {
        {"BOOL", {0, false}},   {"BYTE", {1, false}},  {"CHAR", {1, false}},          {"WORD", {2, true}},
        {"INT", {2, true}},     {"S5TIME", {2, true}}, {"DATE", {2, true}},           {"DWORD", {4, true}},
        {"DINT", {4, true}},    {"REAL", {4, true}},   {"TIME", {4, true}},           {"TIME_OF_DAY", {4, true}},
        {"TOD", {4, true}},     {"DT", {8, true}},     {"DATE_AND_TIME", {8, true}},
    };
    for (const auto& t : kTypes) {
        if (type == t.name)
            return t.size;
    }
    // A STRING without a length counts as one of 254 characters: 254 + 2 = 256 bytes.
    if (type == "STRING")
        return TypeSize{256, true};
    if (type.starts_with("STRING[") && type.back() == ']') {
        // The prefix "STRING[" has 7 characters and the bracket one more: "STRING[20]" has 10, so
        // 2 are taken from position 7, and 20 gives 22 bytes.
        const auto n = DeclaredInteger(std::string_view(type).substr(7, type.size() - 8));
        if (n && *n >= 0 && *n <= 254)
            return TypeSize{*n + 2, true};
    }
    return std::nullopt;
}

// The element count of "[1..8]" or "[0..3,1..2]"; nothing when unreadable.
std::optional<std::int64_t> ElementCount(std::string_view dims)
{
    std::int64_t count = 1;
    while (!dims.empty()) {
        const std::size_t comma = dims.find(',');
        const std::string_view dim = dims.substr(0, comma);
        const std::size_t dots = dim.find("..");
        if (dots == std::string_view::npos)
            return std::nullopt;
        const auto lo = DeclaredInteger(dim.substr(0, dots));
        const auto hi = DeclaredInteger(dim.substr(dots + 2));
        // Limiting each span to 524288 elements before the multiplication keeps the product within
        // 2^38, well inside 64 bits.
        if (!lo || !hi || *hi < *lo || *hi - *lo >= kLongestDb * 8)
            return std::nullopt;
        // Both bounds count, and the dimensions multiply: "0..3,1..2" gives 4 * 2 = 8.
        count *= *hi - *lo + 1;
        if (count > kLongestDb * 8)
            return std::nullopt;
        dims = comma == std::string_view::npos ? std::string_view{} : dims.substr(comma + 1);
    }
    return count;
}

// The declaration without "{ ... }" attributes.
std::string WithoutAttributes(std::string_view s)
{
    // Braces may nest. A "}" without an opening one is kept as text, and a "{" that is not closed
    // drops the rest of the line.
    std::string out;
    int depth = 0;
    for (char c : s) {
        if (c == '{')
            ++depth;
        else if (c == '}' && depth > 0)
            --depth;
        else if (depth == 0)
            out.push_back(c);
    }
    return out;
}

}  // namespace

std::optional<BoolAddress> DbLayout::Feed(std::string_view line, std::int64_t lineNo)
{
    std::optional<BoolAddress> first;
    bool declared = false;
    for (std::size_t start = 0; start <= line.size();) {
        const std::size_t end = std::min(line.find('\n', start), line.size());
        std::string_view piece = line.substr(start, end - start);
        piece = piece.substr(0, piece.find("//"));
        const auto address = Declare(piece, lineNo);
        // The first piece that isn't blank decides the result, whatever its type: for an INT
        // followed by LF and a BOOL the answer is nothing, though the BOOL still takes its bit.
        if (!declared && !TrimBlanks(piece).empty()) {
            declared = true;
            first = address;
        }
        start = end + 1;
    }
    return first;
}

std::optional<BoolAddress> DbLayout::Declare(std::string_view declaration, std::int64_t lineNo)
{
    if (!fault_.empty())
        return std::nullopt;
    // Declared out here because `declaration` becomes a view into it and is read until the end of
    // the method.
    std::string text;  // only for a line with attributes
    if (declaration.find('{') != std::string_view::npos) {
        // Has to come before the search for the colon: in "x { a := 'b' } : BOOL;" the first colon
        // would otherwise be that of the attribute's ":=", and the line would fail.
        text = WithoutAttributes(declaration);
        declaration = text;
    }
    const std::string_view line = TrimBlanks(declaration);
    if (line.empty())
        return std::nullopt;
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos || line.substr(colon, 2) == ":=") {
        Fail(lineNo, "keine Deklaration „Name : Typ“");
        return std::nullopt;
    }
    std::string_view rest = line.substr(colon + 1);
    const std::size_t semicolon = rest.find(';');
    if (semicolon != std::string_view::npos && !TrimBlanks(rest.substr(semicolon + 1)).empty()) {
        Fail(lineNo, "mehr als eine Deklaration in der Zeile");
        return std::nullopt;
    }
    rest = rest.substr(0, semicolon);
    // Cuts off an initial value, so that "INT := 5" leaves INT.
    rest = rest.substr(0, rest.find(":="));
    const std::string type = UpperWithoutBlanks(rest);

    std::optional<TypeSize> size = ElementSize(type);
    std::int64_t count = 1;
    bool array = false;
    if (!size && type.starts_with("ARRAY[")) {
        // The type has no blanks any more, hence "]OF" in one piece: "ARRAY[1..8]OFBOOL" gives the
        // dimensions "1..8" and the element type "BOOL".
        const std::size_t close = type.find("]OF");
        if (close != std::string::npos) {
            const auto n = ElementCount(std::string_view(type).substr(6, close - 6));
            size = ElementSize(type.substr(close + 3));
            if (n && size) {
                count = *n;
                array = true;
            } else {
                // The element type may be known while the dimensions are unreadable; clearing the
                // size sends both cases to the failure below.
                size.reset();
            }
        }
    }
    if (!size) {
        const std::string shown(TrimBlanks(rest));
        Fail(lineNo, type == "STRUCT" ? std::string("STRUCT in der Deklaration; die Konvertierung endet an dessen "
                                                    "END_STRUCT")
                                      : "Typ „" + shown + "“ hat hier keine bekannte Länge");
        return std::nullopt;
    }
    std::optional<BoolAddress> address;
    if (array) {
        NextWord();
        // BOOLs are packed eight to a byte, and an odd total gets a fill byte, so whatever follows
        // an ARRAY starts on an even byte: 17 BOOLs need 3 bytes and take 4, 5 BYTEs take 6.
        const std::int64_t bytes = size->bytes == 0 ? (count + 7) / 8 : count * size->bytes;
        byte_ += bytes + (bytes % 2);
    } else if (size->bytes == 0) {
        // The address is taken before the bit is used up; the eighth BOOL of a byte then moves the
        // cursor to bit 0 of the next.
        address = BoolAddress{static_cast<std::int32_t>(byte_), bit_};
        if (++bit_ == 8)
            NextByte();
    } else {
        if (size->even)
            NextWord();
        else
            NextByte();
        byte_ += size->bytes;
    }
    if (byte_ > kLongestDb) {
        Fail(lineNo, "der DB wäre länger als " + IntToStr(kLongestDb) + " Byte");
        return std::nullopt;
    }
    return address;
}

std::int64_t DbLayout::Length() const noexcept
{
    // A byte begun by BOOLs counts whole: byte_ 2 with bit_ 3 is 3 bytes, rounded up to 4. The
    // cursor itself stays put, so asking in between doesn't disturb the layout.
    const std::int64_t bytes = byte_ + (bit_ > 0 ? 1 : 0);
    return bytes + (bytes % 2);
}

void DbLayout::Fail(std::int64_t lineNo, const std::string& why)
{
    fault_ = "Zeile " + IntToStr(lineNo) + ": " + why;
}

void DbLayout::NextByte()
{
    // With bit_ 0 the byte is still unused and the cursor stays, so a second call in a row changes
    // nothing.
    if (bit_ > 0) {
        ++byte_;
        bit_ = 0;
    }
}

void DbLayout::NextWord()
{
    // The begun byte is closed first, since that can make the number odd: from byte 4, bit 2 the
    // cursor goes to 5 and then to 6.
    NextByte();
    byte_ += byte_ % 2;
}

std::optional<std::int32_t> DbNumberOf(std::string_view block)
{
    block = TrimBlanks(block);
    if (!block.starts_with("DB"))
        return std::nullopt;
    const std::string_view digits = TrimBlanks(block.substr(2));
    // At most five digits, so the sum below stays under 100000 and can't overflow; the range check
    // then refuses values such as 0 or 65536.
    if (digits.empty() || digits.size() > 5 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::int32_t n = 0;
    for (char c : digits)
        n = n * 10 + (c - '0');
    if (n < kLowestDbNumber || n > kHighestDbNumber)
        return std::nullopt;
    return n;
}

}  // namespace velmar
