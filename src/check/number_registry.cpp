/*
 * Remembers the line on which a message number first appeared and answers repeats with it. Fields
 * of four digits index a table directly; other fields are packed into an integer key for a hash
 * that doubles as it fills. In both, 0 marks a free place, so lines must count from 1.
 */
#include "check/number_registry.h"

#include <algorithm>

#include "engine/message_line.h"

namespace velmar {

std::int64_t NumberRegistry::Note(std::string_view field, std::int64_t line)
{
    if (field.size() == kNumberFieldLength &&
        std::all_of(field.begin(), field.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        if (fourDigits_.empty()) {
            fourDigits_.assign(10000, 0);
        }
        const int index = (field[0] - '0') * 1000 + (field[1] - '0') * 100 +
                          (field[2] - '0') * 10 + (field[3] - '0');
        std::int64_t& first = fourDigits_[static_cast<std::size_t>(index)];
        if (first != 0) {
            return first;
        }
        first = line;
        return 0;
    }
    // At most four bytes and their count make a key that is never 0.
    std::uint64_t key = field.size() + 1;
    // "12" packs to 0x033132; the leading 3 keeps it apart from fields of another length.
    for (char c : field) {
        key = (key << 8) | static_cast<unsigned char>(c);
    }
    return NoteOther(key, line);
}

std::int64_t NumberRegistry::NoteOther(std::uint64_t key, std::int64_t line)
{
    // Open addressing, at most half full.
    if (2 * (otherCount_ + 1) > others_.size()) {
        std::vector<Slot> old = std::move(others_);
        others_.assign(old.empty() ? 64 : 2 * old.size(), Slot{});
        otherCount_ = 0;
        for (const Slot& slot : old) {
            if (slot.key != 0) {
                // Slots depend on the mask, so the entries are placed anew. The doubled table gets
                // at most a quarter full, so this call does not grow it again.
                NoteOther(slot.key, slot.line);
            }
        }
    }
    // Sizes start at 64 and double, so size - 1 is a valid bit mask.
    const std::size_t mask = others_.size() - 1;
    for (std::size_t i = (key * 0x9E3779B97F4A7C15ULL) >> 20 & mask;; i = (i + 1) & mask) {
        Slot& slot = others_[i];
        if (slot.key == key) {
            return slot.line;
        }
        if (slot.key == 0) {
            slot = {key, line};
            ++otherCount_;
            return 0;
        }
    }
}

}  // namespace velmar
