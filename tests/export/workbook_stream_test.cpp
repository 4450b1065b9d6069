// The workbook written as its rows come: what goes in comes back through
// the reader, cell by cell and kind by kind, its texts as shared strings;
// and memory does not grow with the rows.

#include "export/workbook.h"

#include <gtest/gtest.h>
#include <unzip.h>

#include <string>
#include <vector>

#include "export/message_table.h"
#include "table/xlsx/workbook.h"
#include "heap_in_use.h"
#include "temp_dir.h"

namespace velmar {
namespace {

using testing::HeapInUse;
using testing::TempDir;

// Reads one part of the archive as raw bytes, past the workbook reader, so a test can look at the
// XML the writer chose. A part that is not there gives an empty string.
std::string Part(const std::string& path, const std::string& name)
{
    unzFile zip = unzOpen64(path.c_str());
    EXPECT_NE(zip, nullptr);
    std::string out;
    // The 1 asks for a case-sensitive match of the part's name.
    if (unzLocateFile(zip, name.c_str(), 1) == UNZ_OK && unzOpenCurrentFile(zip) == UNZ_OK) {
        char buf[4096];
        // unzReadCurrentFile gives 0 at the end of the part and a negative value on an error; both
        // end the loop.
        for (int got; (got = unzReadCurrentFile(zip, buf, sizeof buf)) > 0;)
            out.append(buf, static_cast<std::size_t>(got));
        unzCloseCurrentFile(zip);
    }
    unzClose(zip);
    return out;
}

TEST(WorkbookStream, WhatGoesInComesBack)
{
    TempDir dir;
    const std::string path = dir.File("mappe.xlsx");
    {
        // The block ends the stream's life before the file is opened for reading.
        const auto stream = OpenWorkbookStream(path);
        stream->BeginSheet("Erstes & <Blatt>");
        stream->AddRow({WorkbookCell::Text("Nummer"), WorkbookCell::Text("Text"), WorkbookCell::Text("Leer"),
                        WorkbookCell::Text("Wert")});
        // The {} is a cell without a value; it must keep its column, so that 0.5 comes back in the
        // fourth one.
        stream->AddRow({WorkbookCell::Number(1), WorkbookCell::Text("\xC3\x96l < 5 & \"gut\""), {},
                        WorkbookCell::Number(0.5)});
        // Blanks at both ends, a control character and a text that looks like an _xHHHH_ escape
        // must all survive the XML; the empty text comes back as an empty cell.
        stream->AddRow({WorkbookCell::Number(2147483647), WorkbookCell::Text("  Blanks  "), WorkbookCell::Text(""),
                        WorkbookCell::Text("_x0041_ \x01 Steuer")});
        // The same text as in row 2, to be stored once and referred to twice. The row has two
        // cells and must come back with two, not filled up to four.
        stream->AddRow({WorkbookCell::Number(3), WorkbookCell::Text("\xC3\x96l < 5 & \"gut\"")});  // once more
        stream->BeginSheet("Zweites");
        stream->AddRow({WorkbookCell::Text("Nur Kopf")});
        stream->BeginSheet("Leer");
        stream->Finish({{"TIA_Version", "1.7"}});
    }
    const XlsxWorkbook book(path);
    EXPECT_EQ(book.SheetNames(), (std::vector<std::string>{"Erstes & <Blatt>", "Zweites", "Leer"}));
    EXPECT_EQ(book.CustomProperties(), (std::vector<std::pair<std::string, std::string>>{{"TIA_Version", "1.7"}}));
    std::vector<std::vector<std::string>> cells;
    std::vector<std::vector<CellType>> kinds;
    for (XlsxRow& row : book.ReadSheet(0)) {
        cells.push_back(row.cells);
        kinds.push_back(row.types);
    }
    using T = CellType;
    // Numbers come back as their decimal text; only the kinds below tell 1 from "1".
    EXPECT_EQ(cells, (std::vector<std::vector<std::string>>{
                         {"Nummer", "Text", "Leer", "Wert"},
                         {"1", "\xC3\x96l < 5 & \"gut\"", "", "0.5"},
                         {"2147483647", "  Blanks  ", "", "_x0041_ \x01 Steuer"},
                         {"3", "\xC3\x96l < 5 & \"gut\""}}));
    EXPECT_EQ(kinds, (std::vector<std::vector<T>>{{T::Text, T::Text, T::Text, T::Text},
                                                  {T::Number, T::Text, T::Empty, T::Number},
                                                  {T::Number, T::Text, T::Empty, T::Text},
                                                  {T::Number, T::Text}}));
    // Sheets 1 and 2 were begun without ending the one before; a sheet without rows is still
    // listed and reads as empty.
    EXPECT_EQ(book.ReadSheet(1).size(), 1u);
    EXPECT_TRUE(book.ReadSheet(2).empty());
    // Shared strings, the repeated text once, no inline ones.
    const std::string sheet = Part(path, "xl/worksheets/sheet1.xml");
    EXPECT_EQ(sheet.find("inlineStr"), std::string::npos);
    // The header takes the shared indexes 0 to 3 and the text of B2 takes 4, so the repeat in B4
    // must refer to 4 as well.
    EXPECT_NE(sheet.find("<c r=\"B4\" t=\"s\"><v>4</v></c>"), std::string::npos) << sheet;
    // Nine references: four in the header, one in row 2, two in row 3, one in row 4 and one on the
    // second sheet. The repeat makes them eight different texts; the empty text counts in neither.
    EXPECT_NE(Part(path, "xl/sharedStrings.xml").find("count=\"9\" uniqueCount=\"8\""), std::string::npos);
}

TEST(WorkbookStream, RefusesATextNoCellHolds)
{
    TempDir dir;
    const auto stream = OpenWorkbookStream(dir.File("lang.xlsx"));
    stream->BeginSheet("Blatt");
    stream->AddRow({WorkbookCell::Text("Kopf")});
    try {
        // One character more than the 32767 a cell holds.
        stream->AddRow({WorkbookCell::Text(std::string(32768, 'x'))});
        ADD_FAILURE() << "not refused";
    } catch (const ExportError& e) {
        // The message names the sheet and the row within it, counted from 1 with the header.
        EXPECT_STREQ(e.what(), "Blatt, Zeile 2: Text länger als 32767 Zeichen, mehr fasst eine Zelle nicht");
    }
}

// A cell's length as the reader counts it, in UTF-16 units: a character
// beyond U+FFFF counts two, in both writers of whole rows.
TEST(WorkbookStream, CountsACellsLengthAsTheReaderDoes)
{
    // 16383 characters of two units each make 32766, and the "x" brings them to 32767.
    std::string fits;  // 32767 units in 16384 characters
    for (int i = 0; i < 16383; ++i)
        fits += "\xF0\x9F\x94\xA5";
    fits += "x";
    const std::string over = fits.substr(0, fits.size() - 1) + "\xF0\x9F\x94\xA5";  // 32768 units
    TempDir dir;
    const std::string streamed = dir.File("strom.xlsx");
    const std::string whole = dir.File("ganz.xlsx");
    const auto stream = OpenWorkbookStream(streamed);
    stream->BeginSheet("Blatt");
    stream->AddRow({WorkbookCell::Text(fits)});
    // The refused row must leave nothing behind: the stream is finished after it, and the file
    // then reads back with its first row only.
    EXPECT_THROW(stream->AddRow({WorkbookCell::Text(over)}), ExportError);
    stream->Finish({});
    WriteWorkbook(whole, {{"Blatt", {{WorkbookCell::Text(fits)}}}});
    EXPECT_THROW(WriteWorkbook(dir.File("zu.xlsx"), {{"Blatt", {{WorkbookCell::Text(over)}}}}), ExportError);
    for (const std::string& path : {streamed, whole}) {
        SCOPED_TRACE(path);
        const std::vector<XlsxRow> rows = XlsxWorkbook(path).ReadSheet(0);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].cells, std::vector<std::string>{fits});
    }
}

// 20,000 rows of ten texts each, all different and short: held, rows or
// the table of repeated texts would take tens of MB.
TEST(WorkbookStream, MemoryDoesNotGrowWithTheRows)
{
    TempDir dir;
    const auto stream = OpenWorkbookStream(dir.File("gross.xlsx"));
    stream->BeginSheet("Blatt");
    // Taken after the sheet is begun, so what the stream has allocated by then does not count.
    const std::optional<std::size_t> before = HeapInUse();
    std::size_t most = 0;
    // One row is filled anew each time, so the test itself holds no more than ten cells.
    WorkbookRow row(10);
    for (int r = 0; r < 20000; ++r) {
        for (int c = 0; c < 10; ++c)
            row[static_cast<std::size_t>(c)] = WorkbookCell::Text("Text " + std::to_string(r) + "/" + std::to_string(c));
        stream->AddRow(row);
        // The inner min keeps the unsigned difference at 0 when the heap is smaller than at the
        // start.
        if (before && r % 1000 == 0)
            most = std::max(most, *HeapInUse() - std::min(*HeapInUse(), *before));
    }
    // Finished before the skip, so that the writing runs to its end on platforms without heap
    // figures too.
    stream->Finish({});
    if (!before)
        GTEST_SKIP() << "no heap figures on this platform";
    EXPECT_LT(most, 2u * 1024 * 1024);
}

}  // namespace
}  // namespace velmar
