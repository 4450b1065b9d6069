#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The records a comparison of message lists sorts: one message of one list
// in one language, and their bytes in a scratch file.
namespace velmar::diff {

// Numbers of digits alone by value, first; any other field by its bytes.
struct NumberKey {
    bool text = false;
    std::int64_t value = 0;
    std::string field;

    auto operator<=>(const NumberKey&) const = default;
};

NumberKey KeyOf(std::string_view field);

// One message of one list in one language: language 0 is the text, 1...
// the translations asked for. Sorted by language, number, list and order
// of reading, so that a merge gives each language's numbers in order and
// each number's occurrences as the lists hold them.
struct Record {
    std::uint32_t language = 0;
    NumberKey key;
    std::uint8_t list = 0;
    std::int64_t seq = 0;
    std::int64_t line = 0;
    std::string number;
    std::string text;

    bool operator<(const Record& o) const
    {
        if (language != o.language)
            return language < o.language;
        if (const auto c = key <=> o.key; c != 0)
            return c < 0;
        if (list != o.list)
            return list < o.list;
        return seq < o.seq;
    }
    std::size_t Bytes() const noexcept { return sizeof(Record) + key.field.size() + number.size() + text.size(); }
};

// A record as its length and its fields; `out` is cleared first.
void Encode(const Record& r, std::string& out);
// The record at `p`, as Encode wrote it.
void Decode(const char* p, Record& r);

}  // namespace velmar::diff
