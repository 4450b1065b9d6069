/*
 * Checks merged cells in two stages. References are first collected into a list, which refuses
 * malformed ones and hands them back sorted by first row. MergedCells then takes the rows of a
 * sheet in ascending order, widens each as far as its ranges need and marks the covered cells.
 * Overlaps come to light only in this second stage.
 */
#include "table/xlsx/merged_cells.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmar {
namespace {

using T = CellType;

std::vector<MergedRange> Ranges(const std::vector<const char*>& refs)
{
    MergedRangeList list;
    for (const char* ref : refs)
        EXPECT_EQ(list.Add(ref), "") << ref;
    // Sorted is called on an rvalue, so the list is given up here.
    return std::move(list).Sorted();
}

XlsxRow Row(std::int64_t number, std::vector<T> types)
{
    XlsxRow row;
    row.number = number;
    row.types = std::move(types);
    // Types and cells run in parallel, one entry for each column, and Mark has to keep them
    // equally long.
    row.cells.resize(row.types.size());
    return row;
}

TEST(MergedCells, CollectsRangesByTheirFirstRowWithinReach)
{
    // Five references are accepted and four come out: AMK5:AML5 is dropped without an error, while
    // AMJ is the last column kept. B7:B5 comes back as rows 5 to 7.
    const std::vector<MergedRange> ranges = Ranges({"C9:D9", "A1:B2", "AMK5:AML5", "AMJ3:AMJ4", "B7:B5"});
    ASSERT_EQ(ranges.size(), 4u);  // AMK (column 1024) lies beyond reach
    EXPECT_EQ(ranges[0].firstRow, 1);
    EXPECT_EQ(ranges[1].firstRow, 3);
    EXPECT_EQ(ranges[2].firstRow, 5);
    EXPECT_EQ(ranges[2].lastRow, 7);
    EXPECT_EQ(ranges[3].firstRow, 9);

    MergedRangeList list;
    EXPECT_EQ(list.Add(nullptr), "Arbeitsmappe beschädigt, verbundener Bereich „“ ungültig");
    EXPECT_EQ(list.Add("B5:B"), "Arbeitsmappe beschädigt, verbundener Bereich „B5:B“ ungültig");
    // Equal ranges count each time, and their overlap is not refused here.
    for (std::size_t i = 0; i < kMaxMergedRanges; ++i)
        ASSERT_EQ(list.Add("A1:B1"), "");
    EXPECT_EQ(list.Add("A1:B1"), "Tabellenblatt mit mehr als 65536 verbundenen Zellbereichen, so viele liest Velmar nicht");
}

TEST(MergedCells, MarksTheCoveredCellsRowByRow)
{
    // A1:C1 a title, B3:B5 a text down, D4:XFD5 over the rest of two rows
    // (marked up to the reach only).
    const std::vector<MergedRange> ranges = Ranges({"A1:C1", "B3:B5", "D4:XFD5"});
    MergedCells cells(ranges);
    struct Step {
        std::int64_t row;
        std::vector<T> types;       // as read
        std::vector<T> marked;      // the first ones after marking
        std::size_t width;
        std::size_t ranges;
    };
    // In row 4 only A4 was read: B4 is covered by B3:B5, C4 is a gap, and D4 stays Empty because
    // it is the top left cell of its range. In row 5 the text read in D5 gives way to Merged.
    const Step steps[] = {
        {1, {T::Text}, {T::Text, T::Merged, T::Merged}, 3, 1},
        {2, {T::Number}, {T::Number}, 1, 0},
        {3, {T::Number, T::Text}, {T::Number, T::Text}, 2, 0},  // B3 is the range's own
        {4, {T::Number}, {T::Number, T::Merged, T::Empty, T::Empty}, kMergedReach, 2},
        {5, {T::Number, T::Empty, T::Number, T::Text}, {T::Number, T::Merged, T::Number, T::Merged}, kMergedReach, 2},
        {7, {T::Number}, {T::Number}, 1, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.row);
        XlsxRow row = Row(s.row, s.types);
        ASSERT_EQ(cells.Mark(row), "");
        ASSERT_EQ(row.types.size(), s.width);
        ASSERT_EQ(row.cells.size(), s.width);
        EXPECT_EQ(std::vector<T>(row.types.begin(), row.types.begin() + static_cast<std::ptrdiff_t>(s.marked.size())),
                  s.marked);
        EXPECT_EQ(row.merged.size(), s.ranges);
    }
}

TEST(MergedCells, RefusesOverlappingRangesAndRowsOutOfOrder)
{
    // The two ranges share C2 to C4, but row 2 is never given, so row 3 is the first to show it.
    const std::vector<MergedRange> overlapping = Ranges({"B1:C4", "C2:C9"});
    MergedCells cells(overlapping);
    XlsxRow first = Row(1, {T::Number});
    EXPECT_EQ(cells.Mark(first), "");
    XlsxRow third = Row(3, {T::Number});
    EXPECT_EQ(cells.Mark(third), "Arbeitsmappe beschädigt, verbundene Bereiche überschneiden sich in Zeile 3");

    const std::vector<MergedRange> one = Ranges({"B1:C4"});
    MergedCells again(one);
    XlsxRow later = Row(3, {T::Number});
    EXPECT_EQ(again.Mark(later), "");
    XlsxRow earlier = Row(2, {T::Number});
    EXPECT_EQ(again.Mark(earlier), "Arbeitsmappe beschädigt, Zeile 2 steht hinter Zeile 3");
}

}  // namespace
}  // namespace velmar
