#pragma once

// Merged ranges: collected from a sheet's <mergeCell ref="B5:B7"/>, then the
// cells they cover marked Merged row by row as the rows come. Cells are
// marked in the first kMergedReach columns only, so that a range over whole
// rows widens no row further.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "table/cell_reference.h"
#include "table/xlsx/workbook.h"

namespace velmar {

inline constexpr std::size_t kMaxMergedRanges = 65536;
inline constexpr std::size_t kMergedReach = 1024;

class MergedRangeList {
public:
    // A range's reference (nullptr: the attribute is missing); the refusal,
    // empty when it is taken. Ranges beyond the reach are left out.
    std::string Add(const char* ref);
    // The ranges by their first row.
    std::vector<MergedRange> Sorted() &&;

private:
    std::vector<MergedRange> ranges_;
    std::size_t count_ = 0;
};

class MergedCells {
public:
    // `byFirstRow`, as MergedRangeList::Sorted gives them, outlives this.
    explicit MergedCells(const std::vector<MergedRange>& byFirstRow) : merged_(&byFirstRow) {}

    // Marks the cells of `row` that ranges cover (not a range's top-left
    // one), widening the row to them, and names the ranges in it; rows come
    // in order. The refusal, empty when there is none.
    std::string Mark(XlsxRow& row);

private:
    const std::vector<MergedRange>* merged_;
    std::size_t next_ = 0;                      // the first not yet active
    std::vector<const MergedRange*> active_;  // over the current row
    std::int64_t activeUntil_ = kMaxRows;       // the last row of all of them
    std::int64_t marked_ = 0;                   // the last row marked
};

}  // namespace velmar
