/*
 * Collects the merged ranges of a sheet, sorts them by first row and then sweeps down the rows,
 * marking the cells they cover. The sweep activates ranges as their first row is reached and drops
 * them after their last, so a row is compared only with ranges near it. This depends on sorted
 * ranges and on rows that never go back. Refusals are returned as text, empty for success.
 */
#include "table/xlsx/merged_cells.h"

#include <algorithm>

#include "base/numbers.h"
#include "table/cell_reference.h"
#include "table/xlsx/xml_part.h"

namespace velmar {

std::string MergedRangeList::Add(const char* ref)
{
    MergedRange range;
    if (!ref || !RangeOf(ref, range))
        return std::string("Arbeitsmappe beschädigt, verbundener Bereich „") + Quoted(ref ? ref : "") + "“ ungültig";
    // Ranges beyond the reach count too, though they are not kept.
    if (++count_ > kMaxMergedRanges) {
        return "Tabellenblatt mit mehr als " + IntToStr(static_cast<std::int64_t>(kMaxMergedRanges)) +
               " verbundenen Zellbereichen, so viele liest Velmar nicht";
    }
    if (range.firstColumn < kMergedReach)
        ranges_.push_back(range);
    return {};
}

std::vector<MergedRange> MergedRangeList::Sorted() &&
{
    std::stable_sort(ranges_.begin(), ranges_.end(), [](const MergedRange& a, const MergedRange& b) {
        return a.firstRow < b.firstRow;
    });
    return std::move(ranges_);
}

std::string MergedCells::Mark(XlsxRow& row)
{
    const std::int64_t r = row.number;
    const std::vector<MergedRange>& merged = *merged_;
    if (merged.empty())
        return {};
    // next_ only moves forward and ended ranges are gone, so an earlier row could not be marked
    // correctly.
    if (r < marked_)
        return "Arbeitsmappe beschädigt, Zeile " + IntToStr(r) + " steht hinter Zeile " + IntToStr(marked_);
    marked_ = r;
    for (; next_ < merged.size() && merged[next_].firstRow <= r; ++next_) {
        const MergedRange* m = &merged[next_];
        // A range may lie wholly in rows the sheet left out; it is passed over.
        if (m->lastRow >= r) {
            active_.push_back(m);
            activeUntil_ = std::min(activeUntil_, m->lastRow);
        }
    }
    // activeUntil_ is the smallest last row among the active ranges, so the list is cleared out
    // only when one has really ended.
    if (r > activeUntil_) {
        std::erase_if(active_, [&](const MergedRange* m) { return m->lastRow < r; });
        activeUntil_ = kMaxRows;
        for (const MergedRange* m : active_)
            activeUntil_ = std::min(activeUntil_, m->lastRow);
    }
    for (const MergedRange* m : active_) {
        // The top-left cell keeps its own value. For B5:B7, row 5 has nothing left to mark and
        // does not name the range; rows 6 and 7 mark column B.
        const std::size_t from = m->firstColumn + (r == m->firstRow ? 1 : 0);
        const std::size_t to = std::min(m->lastColumn + 1, kMergedReach);
        if (from >= to)
            continue;
        if (row.cells.size() < to) {
            row.cells.resize(to);
            row.types.resize(to, CellType::Empty);
        }
        for (std::size_t c = from; c < to; ++c) {
            // Each range marks a cell of its own in every row after its
            // first (it starts within reach), so that overlapping ones
            // cannot pile up in `active_`.
            if (row.types[c] == CellType::Merged)
                return "Arbeitsmappe beschädigt, verbundene Bereiche überschneiden sich in Zeile " + IntToStr(r);
            row.types[c] = CellType::Merged;
        }
        row.merged.push_back(*m);
    }
    return {};
}

}  // namespace velmar
