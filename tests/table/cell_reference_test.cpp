/*
 * Pins down how cell references such as BC12 and ranges such as B7:B5 turn into numbers and back.
 * Columns count from 0, rows from 1. The first test reads single references and writes the
 * accepted ones back, the second makes that round trip for the 16384 columns of a sheet, and the
 * third reads ranges, whose corners come out sorted whichever way round they were written.
 */
#include "table/cell_reference.h"

#include <gtest/gtest.h>

#include <string>

namespace velmar {
namespace {

TEST(CellReference, ReadsA1ReferencesWithinTheSheet)
{
    struct Case {
        const char* ref;
        bool valid;
        std::size_t column;
        std::int64_t row;
    };
    // Letters count as digits 1 to 26 in base 26, less one at the end: BC is 2 * 26 + 3 - 1 = 54,
    // ZZ is 26 * 26 + 26 - 1 = 701, and AAA follows with 702.
    const Case cases[] = {
        {"A1", true, 0, 1},
        {"Z1", true, 25, 1},
        {"AA1", true, 26, 1},
        {"AZ9", true, 51, 9},
        {"BC12", true, 54, 12},
        {"ZZ3", true, 701, 3},
        {"AAA3", true, 702, 3},
        {"XFD1048576", true, 16383, 1048576},
        {"b5", true, 1, 5},
        {"xfd1", true, 16383, 1},
        {"XFE1", false, 0, 0},       // one column past the sheet
        {"ZZZ1", false, 0, 0},
        {"AAAA1", false, 0, 0},      // four letters
        {"A1048577", false, 0, 0},   // one row past the sheet
        {"A0", false, 0, 0},
        {"A-1", false, 0, 0},
        {"A+1", false, 0, 0},
        {"B", false, 0, 0},          // no row
        {"5", false, 0, 0},          // no column
        {"", false, 0, 0},
        {"A1x", false, 0, 0},
        {"A 1", false, 0, 0},
        {"A99999999999999999999", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ref);
        // No accepted case expects 99, so an output that CellOf leaves unwritten fails the
        // comparison below.
        std::size_t column = 99;
        std::int64_t row = 99;
        ASSERT_EQ(CellOf(c.ref, column, row), c.valid);
        if (!c.valid)
            continue;
        EXPECT_EQ(column, c.column);
        EXPECT_EQ(row, c.row);
        // Written back as the sheet names it (in capitals).
        std::string upper = c.ref;
        for (char& ch : upper)
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        EXPECT_EQ(CellName(column, row), upper);
    }
}

TEST(CellReference, NamesEveryColumnAsItIsRead)
{
    EXPECT_EQ(CellName(1, 5), "B5");
    EXPECT_EQ(ColumnLetters(43), "AR");
    for (std::size_t column = 0; column < 16384; ++column) {
        std::size_t back = 0;
        std::int64_t row = 0;
        ASSERT_TRUE(CellOf(CellName(column, 7), back, row)) << column;
        ASSERT_EQ(back, column);
        ASSERT_EQ(row, 7);
    }
    std::size_t column = 0;
    // ColumnLetters still makes letters one column past the sheet; it is the reading back that
    // refuses them.
    EXPECT_FALSE(ColumnOf(ColumnLetters(16384), column));  // XFE
}

TEST(CellReference, ReadsMergedRangesWithTheirCornersInOrder)
{
    struct Case {
        const char* ref;
        bool valid;
        MergedRange range;
    };
    // The braces hold first row, last row, first column, last column: D9:A2 gives rows 2 to 9 and
    // columns 0 to 3. A single cell is a range whose corners coincide.
    const Case cases[] = {
        {"A1:D1", true, {1, 1, 0, 3}},
        {"B7:B5", true, {5, 7, 1, 1}},
        {"D9:A2", true, {2, 9, 0, 3}},
        {"C3", true, {3, 3, 2, 2}},
        {"A10:XFD1048576", true, {10, 1048576, 0, 16383}},
        {"B5:B", false, {}},
        {"A1:A1048577", false, {}},
        {":A1", false, {}},
        {"A1:", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ref);
        MergedRange range;
        ASSERT_EQ(RangeOf(c.ref, range), c.valid);
        if (!c.valid)
            continue;
        EXPECT_EQ(range.firstRow, c.range.firstRow);
        EXPECT_EQ(range.lastRow, c.range.lastRow);
        EXPECT_EQ(range.firstColumn, c.range.firstColumn);
        EXPECT_EQ(range.lastColumn, c.range.lastColumn);
    }
}

}  // namespace
}  // namespace velmar
