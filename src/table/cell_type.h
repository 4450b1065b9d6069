#pragma once

#include <cstddef>
#include <cstdint>

namespace velmar {

// What a spreadsheet cell holds. Date is a number shown as a date or a time
// (its style's number format); Formula a formula without a stored result;
// Merged a cell covered by a merged range other than its top-left one,
// which alone shows a text. A CSV field is Text.
enum class CellType { Empty, Text, Number, Date, Boolean, Error, Formula, Merged };

// A merged range of cells, 1-based rows and 0-based columns (A = 0), its
// text in the top-left cell.
struct MergedRange {
    std::int64_t firstRow = 0;
    std::int64_t lastRow = 0;
    std::size_t firstColumn = 0;
    std::size_t lastColumn = 0;
};

}  // namespace velmar
