#pragma once

// A1 references: columns A...XFD, rows 1...1048576, as many as a sheet has.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "table/cell_type.h"

namespace velmar {

inline constexpr std::int64_t kMaxRows = 1048576;

// The letters in front of a reference: "BC12" gives column 54 (A = 0),
// lowercase as well; false when it has no letters or lies beyond XFD.
bool ColumnOf(std::string_view ref, std::size_t& column);

// "B5" gives column 1 and row 5; false for anything else.
bool CellOf(std::string_view ref, std::size_t& column, std::int64_t& row);

// A merged range's reference, "B5:B7" or "B5" alone, its corners in order.
bool RangeOf(std::string_view ref, MergedRange& range);

// The column's letters, "AR" for 43 (A = 0).
std::string ColumnLetters(std::size_t column);

// "B5" for column 1, row 5.
std::string CellName(std::size_t column, std::int64_t row);

}  // namespace velmar
