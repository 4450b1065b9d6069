/*
 * Checks the parser that turns a worksheet part into rows and passes each to a callback as soon as
 * it is complete. Workbook bundles what the parser needs besides the sheet: shared strings, date
 * flags by cell format, merged ranges and bounds. Read collects the rows, Refusal the text of the
 * error that ended the reading. The tests cover cell kinds, the callback's power to stop, refused
 * input, the two text bounds and the marking of merged cells.
 */
#include "table/xlsx/sheet_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "table/table_error.h"

namespace velmar {
namespace {

using T = CellType;

const std::string kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

std::string Sheet(const std::string& rows)
{
    return "<worksheet xmlns=\"" + kMain + "\"><sheetData>" + rows + "</sheetData></worksheet>";
}

// What the parser needs of the rest of the workbook: shared strings 0 and
// 2 of three, cell format 1 a date.
struct Workbook {
    // The first list holds the indices in use, the second their texts at the same positions, the
    // number how many strings the workbook has. Index 2 therefore finds the second text, Motor,
    // and index 3 lies past the end.
    SharedStrings shared{{0, 2}, {"Nummer", "Motor"}, 3};
    std::vector<bool> dates{false, true};
    std::vector<MergedRange> merged;
    XlsxBounds bounds;

    std::vector<XlsxRow> Read(const std::string& sheet, std::size_t chunk = 64 * 1024) const
    {
        std::vector<XlsxRow> rows;
        TextPart part("t.xlsx", "xl/worksheets/sheet1.xml", sheet, chunk);
        // The callback returns true to go on, so this helper reads the sheet to its end.
        SheetRowParser(shared, dates, merged, bounds).Read(part, [&](XlsxRow&& row) {
            rows.push_back(std::move(row));
            return true;
        });
        return rows;
    }

    std::string Refusal(const std::string& sheet) const
    {
        try {
            Read(sheet);
        } catch (const TableError& e) {
            return e.what();
        }
        // No refusal message equals this word, so a sheet read without an error fails the
        // comparison visibly.
        return "read";
    }
};

TEST(SheetRows, ReadsEachCellsTextAndKindInAnyPieces)
{
    // A row or cell without r follows the one before it: the second row becomes 3, and the cells
    // after B3 become C3 to F3. The lower-case b7 still means column B.
    const std::string sheet = Sheet(
        "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>0</v></c><c r=\"C2\" t=\"s\"><v>2</v></c></row>"
        "<row><c r=\"B3\"><v>12</v></c><c s=\"1\"><v>45292.5</v></c><c t=\"e\"><v>#N/A</v></c>"
        "<c t=\"b\"><v>1</v></c><c t=\"d\"><v>2024-01-01</v></c></row>"
        "<row r=\"5\"><c r=\"A5\" t=\"inlineStr\"><is><t>innen_x0041_</t><rPh><t>LESUNG</t></rPh></is></c>"
        "<c t=\"str\"><f>A5</f><v>aus_x0042_</v></c><c><f>A1*2</f></c><c><f>A1</f><v/></c></row>"
        "<row r=\"6\"><c r=\"A6\" s=\"1\"/></row>"
        "<row r=\"7\"><c r=\"b7\"><v>7</v></c></row>");
    struct Expected {
        std::int64_t number;
        std::vector<std::string> cells;
        std::vector<T> types;
    };
    // Row 6 is absent, as its only cell has a style but no content. A formula cell with a text
    // result counts as Text, one without a result as Formula. Dates keep the text of the file,
    // 45292.5 included.
    const std::vector<Expected> expected = {
        {2, {"Nummer", "", "Motor"}, {T::Text, T::Empty, T::Text}},
        {3, {"", "12", "45292.5", "#N/A", "1", "2024-01-01"}, {T::Empty, T::Number, T::Date, T::Error, T::Boolean, T::Date}},
        {5, {"innenA", "ausB", "", ""}, {T::Text, T::Text, T::Formula, T::Formula}},
        {7, {"", "7"}, {T::Empty, T::Number}},
    };
    const Workbook book;
    // With pieces of 1 every tag, value and escape is cut apart, with 64 KiB the sheet comes in
    // one piece. The rows must not differ.
    for (const std::size_t chunk : {std::size_t{1}, std::size_t{7}, std::size_t{64 * 1024}}) {
        SCOPED_TRACE(chunk);
        const std::vector<XlsxRow> rows = book.Read(sheet, chunk);
        ASSERT_EQ(rows.size(), expected.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE(expected[i].number);
            EXPECT_EQ(rows[i].number, expected[i].number);
            EXPECT_EQ(rows[i].cells, expected[i].cells);
            EXPECT_EQ(rows[i].types, expected[i].types);
        }
    }
}

TEST(SheetRows, HandsOutEachRowBeforeItReadsTheNext)
{
    // The fault in row 3 comes after rows 1 and 2 were handed out, all in
    // one piece; a caller that returns false or throws stops the reading.
    const Workbook book;
    std::vector<std::int64_t> seen;
    const std::string faulty = Sheet("<row><c><v>1</v></c></row><row><c><v>2</v></c></row>"
                                     "<row><c t=\"s\"><v>3</v></c></row>");
    TextPart part("t.xlsx", "s.xml", faulty);
    EXPECT_THROW(SheetRowParser(book.shared, book.dates, book.merged, book.bounds)
                     .Read(part, [&](XlsxRow&& row) {
                         seen.push_back(row.number);
                         return true;
                     }),
                 TableError);
    EXPECT_EQ(seen, (std::vector<std::int64_t>{1, 2}));

    // A caller that has enough after row 2 never meets the fault.
    seen.clear();
    TextPart enough("t.xlsx", "s.xml", faulty);
    EXPECT_NO_THROW(SheetRowParser(book.shared, book.dates, book.merged, book.bounds).Read(enough, [&](XlsxRow&& row) {
        seen.push_back(row.number);
        // True for row 1, false for row 2, so row 3 with its bad string index is never parsed.
        return row.number < 2;
    }));
    EXPECT_EQ(seen, (std::vector<std::int64_t>{1, 2}));

    const std::string two = Sheet("<row><c><v>1</v></c></row><row><c><v>2</v></c></row>");
    TextPart again("t.xlsx", "s.xml", two);
    int calls = 0;
    // The caller's own exception passes through Read unchanged instead of becoming a TableError,
    // and the second row is not handed out.
    EXPECT_THROW(SheetRowParser(book.shared, book.dates, book.merged, book.bounds).Read(again, [&](XlsxRow&&) -> bool {
        ++calls;
        throw std::runtime_error("genug");
    }),
                 std::runtime_error);
    EXPECT_EQ(calls, 1);
}

TEST(SheetRows, RefusesWhatNoSheetHoldsNamingTheRow)
{
    const std::string p = "t.xlsx: ";
    const std::string part = " (xl/worksheets/sheet1.xml)";
    // The cases sit just past each limit. An empty row 1048576 still counts, so the next one is
    // too many. XFD is column 16384, so XFE and an unnamed cell after XFD both overrun. The escape
    // _x0041_ counts as one character once decoded, which makes 32767 + 1 = 32768.
    const struct {
        std::string rows;
        std::string refusal;
    } cases[] = {
        {"<row r=\"0\"><c><v>1</v></c></row>", "Arbeitsmappe beschädigt, Zeilennummer „0“ ungültig (1 bis 1048576)"},
        {"<row r=\"1048577\"><c><v>1</v></c></row>", "Arbeitsmappe beschädigt, Zeilennummer „1048577“ ungültig (1 bis 1048576)"},
        {"<row r=\"1048576\"/><row><c><v>1</v></c></row>", "Arbeitsmappe beschädigt, mehr als 1048576 Zeilen"},
        {"<row r=\"3\"><c r=\"XFE3\"><v>1</v></c></row>", "Arbeitsmappe beschädigt, Zellbezug „XFE3“ in Zeile 3 ungültig"},
        {"<row r=\"3\"><c r=\"XFD3\"><v>1</v></c><c><v>2</v></c></row>",
         "Arbeitsmappe beschädigt, mehr als 16384 Spalten in Zeile 3"},
        {"<row r=\"4\"><c t=\"s\"><v>3</v></c></row>", "Arbeitsmappe beschädigt, Zeile 4 verweist auf einen Text, den es nicht gibt"},
        {"<row r=\"4\"><c t=\"s\"><v>-1</v></c></row>", "Arbeitsmappe beschädigt, Zeile 4 verweist auf einen Text, den es nicht gibt"},
        {"<row r=\"2\"><c t=\"inlineStr\"><is><t>" + std::string(32767, 'x') + "_x0041_</t></is></c></row>",
         "Zelltext länger als 32767 Zeichen, mehr fasst eine Zelle nicht (Zeile 2)"},
    };
    const Workbook book;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refusal);
        EXPECT_EQ(book.Refusal(Sheet(c.rows)), p + c.refusal + part);
    }
}

TEST(SheetRows, BoundsARowsTextsAndTheSharedTextsHandedOut)
{
    Workbook book;
    const std::string longest(32767, 'y');
    book.shared = {{0}, {longest}, 1};
    book.bounds.rowBytes = 1024 * 1024;
    book.bounds.sharedTextBytes = 2 * 1024 * 1024;
    // Every cell refers to the same string, so one stored text can be handed out many times over.
    auto cells = [](int n) {
        std::string out;
        for (int i = 0; i < n; ++i)
            out += "<c t=\"s\"><v>0</v></c>";
        return out;
    };
    auto rows = [](int n, const std::string& cells) {
        std::string out;
        for (int r = 1; r <= n; ++r)
            out += "<row>" + cells + "</row>";
        return out;
    };
    EXPECT_EQ(book.Read(Sheet(rows(1, cells(32)))).size(), 1u);  // 1048544 bytes
    // 33 * 32767 = 1081311 bytes, above the 1048576 of rowBytes.
    EXPECT_EQ(book.Refusal(Sheet(rows(1, cells(33)))),
              "t.xlsx: Zeile 1: Texte zusammen länger als 1 MiB, so lange Zeilen liest Velmar nicht "
              "(xl/worksheets/sheet1.xml)");
    // 64 * 32767 = 2097088 bytes, just within the 2097152 of sharedTextBytes. Each row holds one
    // text and stays far below the row bound, so only the sum over the sheet can refuse row 65.
    EXPECT_EQ(book.Read(Sheet(rows(64, cells(1)))).size(), 64u);
    try {
        book.Read(Sheet(rows(65, cells(1))));
        ADD_FAILURE() << "read";
    } catch (const TableError& e) {
        // Row and reason are read separately here, so the reason carries neither the file name nor
        // the row.
        EXPECT_EQ(e.Line(), 65);
        EXPECT_EQ(e.Reason(), "die Texte, auf die das Tabellenblatt verweist, zusammen länger als 2 MiB, so viel "
                              "liest Velmar nicht (xl/worksheets/sheet1.xml)");
    }
}

TEST(SheetRows, MarksMergedCellsAsTheRowsCome)
{
    Workbook book;
    // First row, last row, first column, last column: rows count from 1, columns from 0.
    book.merged = {{1, 3, 0, 1}};  // A1:B3
    const std::vector<XlsxRow> rows =
        book.Read(Sheet("<row r=\"1\"><c t=\"s\"><v>0</v></c></row><row r=\"3\"><c r=\"C3\"><v>1</v></c></row>"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].types, (std::vector<T>{T::Text, T::Merged}));
    // Only C3 was read. A3 and B3 are filled in as covered, although the range began two rows
    // earlier and the sheet has no row 2.
    EXPECT_EQ(rows[1].types, (std::vector<T>{T::Merged, T::Merged, T::Number}));
    ASSERT_EQ(rows[1].merged.size(), 1u);
    EXPECT_EQ(rows[1].merged[0].lastRow, 3);
}

}  // namespace
}  // namespace velmar
