#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace velmar {

// First line of every message number that can collide with another. The
// conversion writes a copied field of at most four bytes or a positional
// number of at least four digits; positional numbers never repeat among
// themselves, so only copied fields and four-digit positional numbers are
// kept: four digits in a table, the rest (faulty fields) in a small hash.
class NumberRegistry {
public:
    // 0 when `field` is new (it is noted at `line`), else its first line.
    std::int64_t Note(std::string_view field, std::int64_t line);

private:
    struct Slot {
        std::uint64_t key = 0;  // 0: empty
        std::int64_t line = 0;
    };
    std::int64_t NoteOther(std::uint64_t key, std::int64_t line);

    std::vector<std::int64_t> fourDigits_;
    std::vector<Slot> others_;
    std::size_t otherCount_ = 0;
};

}  // namespace velmar
