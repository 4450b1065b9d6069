/*
 * Stores line numbers as bits counted from the first one added and walks them by peeling set bits
 * off each word.
 */
#include "check/line_set.h"

#include <bit>

namespace velmar {

void LineSet::Add(std::int64_t line)
{
    if (first_ == 0) {
        first_ = line;
    }
    const auto offset = static_cast<std::uint64_t>(line - first_);
    const std::size_t word = offset / 64;
    if (word >= bits_.size()) {
        bits_.resize(word + 1, 0);
    }
    bits_[word] |= std::uint64_t{1} << (offset % 64);
}

void LineSet::ForEach(const std::function<void(std::int64_t, std::int64_t)>& visit) const
{
    std::int64_t index = 0;
    for (std::size_t word = 0; word < bits_.size(); ++word) {
        // w & (w - 1) drops the lowest set bit, so the loop runs once per stored line.
        for (std::uint64_t w = bits_[word]; w != 0; w &= w - 1) {
            const int bit = std::countr_zero(w);
            visit(first_ + static_cast<std::int64_t>(word * 64) + bit, index++);
        }
    }
}

void LineSet::Clear()
{
    *this = LineSet();
}

}  // namespace velmar
