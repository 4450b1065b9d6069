/*
 * Turns a member's written type into a kind, a length and the bounds of its array. ParseType takes
 * the array part off first and then classifies what is left: a quoted name, BOOL, STRUCT, or a
 * type ElementaryBytes knows by its table or by a declared string length. What matches none of
 * these keeps the kind Unknown.
 */
#include "engine/portal_type.h"

#include "base/blanks.h"
#include "engine/db_layout.h"
#include "engine/type_words.h"

namespace velmar::portal {

namespace {

// Standard access: Byte and Char on bytes, every other elementary type on
// even bytes; STRING[n] n + 2 bytes.
std::optional<std::pair<std::int64_t, bool>> ElementaryBytes(const std::string& t)
{
    static const struct {
        std::string_view name;
        std::int64_t bytes;
        bool even;
    } kTypes[] = {
        {"BYTE", 1, false},  {"CHAR", 1, false},   {"SINT", 1, false},      {"USINT", 1, false},
        {"WORD", 2, true},   {"INT", 2, true},     {"UINT", 2, true},       {"WCHAR", 2, true},
        {"S5TIME", 2, true}, {"DATE", 2, true},    {"DWORD", 4, true},      {"DINT", 4, true},
        {"UDINT", 4, true},  {"REAL", 4, true},    {"TIME", 4, true},       {"TIME_OF_DAY", 4, true},
        {"TOD", 4, true},    {"LREAL", 8, true},   {"LWORD", 8, true},      {"LINT", 8, true},
        {"ULINT", 8, true},  {"LTIME", 8, true},   {"LTIME_OF_DAY", 8, true}, {"LTOD", 8, true},
        {"DT", 8, true},     {"DATE_AND_TIME", 8, true}, {"LDT", 8, true},  {"DTL", 12, true},
        {"STRING", 256, true}, {"WSTRING", 512 + 4, true},
    };
    // An exact comparison: the caller passes the name in upper case without blanks.
    for (const auto& k : kTypes) {
        if (t == k.name)
            return std::make_pair(k.bytes, k.even);
    }
    // The length stands between prefix and closing bracket: STRING[20] gives 20 + 2 = 22 bytes,
    // WSTRING[20] gives 2 * 20 + 4 = 44. The prefix length 7 tells the two apart. A length outside
    // 0 to 16382 ends as Unknown.
    for (const std::string_view prefix : {std::string_view("STRING["), std::string_view("WSTRING[")}) {
        if (t.starts_with(prefix) && t.back() == ']') {
            const auto n = DeclaredInteger(std::string_view(t).substr(prefix.size(), t.size() - prefix.size() - 1));
            if (n && *n >= 0 && *n <= 16382)
                return std::make_pair(prefix.size() == 7 ? *n + 2 : 2 * *n + 4, true);
        }
    }
    return std::nullopt;
}

}  // namespace

TypeOf ParseType(std::string_view written)
{
    TypeOf type;
    std::string_view element = TrimBlanks(written);
    if (element.size() > 6 && UpperWithoutBlanks(element.substr(0, 6)) == "ARRAY[") {
        const std::size_t close = element.find(']');
        if (close == std::string_view::npos)
            return type;
        std::string_view dims = element.substr(6, close - 6);
        while (true) {
            // Without a further comma substr takes the whole rest, so the last dimension needs no
            // case of its own.
            const std::size_t comma = dims.find(',');
            const std::string_view dim = dims.substr(0, comma);
            const std::size_t dots = dim.find("..");
            const auto lo = dots == std::string_view::npos ? std::nullopt : DeclaredInteger(dim.substr(0, dots));
            const auto hi = dots == std::string_view::npos ? std::nullopt : DeclaredInteger(dim.substr(dots + 2));
            // The span is limited before the bounds are kept. A fresh TypeOf is returned, since
            // type may already hold earlier dimensions.
            if (!lo || !hi || *hi < *lo || *hi - *lo >= kLongestDb * 8)
                return TypeOf{};  // "Array[*]" and bounds from constants: no known length
            type.dims.emplace_back(*lo, *hi);
            if (comma == std::string_view::npos)
                break;
            dims = dims.substr(comma + 1);
        }
        element = TrimBlanks(element.substr(close + 1));
        // The blank after OF is required, so "ofBool" is refused.
        if (element.size() < 3 || UpperWithoutBlanks(element.substr(0, 2)) != "OF" || !IsBlank(element[2]))
            return TypeOf{};
        element = TrimBlanks(element.substr(3));
    }
    // Tested before the folding to upper case, so the name keeps its spelling. The size check
    // keeps a lone quote from counting as both ends.
    if (element.size() >= 2 && element.front() == '"' && element.back() == '"') {
        type.kind = TypeOf::Udt;
        type.udt.assign(element.substr(1, element.size() - 2));
        return type;
    }
    const std::string upper = UpperWithoutBlanks(element);
    if (upper == "BOOL") {
        type.kind = TypeOf::Bool;
    } else if (upper == "STRUCT") {
        type.kind = TypeOf::Struct;
    } else if (const auto bytes = ElementaryBytes(upper)) {
        type.kind = TypeOf::Elementary;
        type.bytes = bytes->first;
        type.even = bytes->second;
    }
    // An array of an unrecognised element still carries its dims here, with the kind Unknown.
    return type;
}

}  // namespace velmar::portal
