/*
 * Builds workbooks from raw XML parts, or lets the export write them, and checks what XlsxWorkbook
 * makes of them: sheet names, row numbers, cell texts and kinds, merged ranges, document
 * properties and the errors for broken input. Many tests take the map from TwoSheetWorkbook,
 * replace or erase single parts, zip them with WriteZip and read sheet 0. That sheet is
 * xl/worksheets/b.xml, and the base map has four shared strings; several tests rely on both, so a
 * change there reaches far. The memory test skips its last check where the platform gives no heap
 * figures.
 */
#include "table/xlsx/workbook.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <algorithm>
#include <map>
#include <optional>

#include "base/io_error.h"
#include "engine/message_list.h"
#include "export/message_table.h"
#include "table/table_error.h"
#include "heap_in_use.h"
#include "temp_dir.h"

namespace velmar {
namespace {

using testing::HeapInUse;
using testing::TempDir;

// A workbook put together part by part, as other programs write them.
void WriteZip(const std::string& path, const std::map<std::string, std::string>& parts)
{
    zipFile zf = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    // An ASSERT leaves only this helper, not the calling test, and needs a function that returns
    // void. After a failure here the test goes on and reports what it finds in an incomplete file.
    ASSERT_NE(zf, nullptr);
    // The parts go into the archive in the map's order, sorted by name.
    for (const auto& [name, body] : parts) {
        ASSERT_EQ(zipOpenNewFileInZip(zf, name.c_str(), nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                      Z_DEFAULT_COMPRESSION),
                  ZIP_OK);
        ASSERT_EQ(zipWriteInFileInZip(zf, body.data(), static_cast<unsigned>(body.size())), ZIP_OK);
        ASSERT_EQ(zipCloseFileInZip(zf), ZIP_OK);
    }
    ASSERT_EQ(zipClose(zf, nullptr), ZIP_OK);
}

const std::string kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
// Serves twice: as the namespace of the r:id attributes and, with an ending such as /worksheet, as
// the type of a relationship.
const std::string kRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// The smallest worksheet around the given rows. The rows go in as they are, so a test can pass
// broken or unusual XML.
std::string Sheet(const std::string& rows)
{
    return "<worksheet xmlns=\"" + kMain + "\"><sheetData>" + rows + "</sheetData></worksheet>";
}

// Used for inputs whose length matters, such as 100 nested elements or 65537 merged ranges.
std::string Repeated(const std::string& piece, std::size_t times)
{
    std::string out;
    for (std::size_t i = 0; i < times; ++i)
        out += piece;
    return out;
}

// The base workbook, returned by value so that each test may change its own copy. "Öl" comes first
// and leads over rId7 to b.xml, "Zwei" over rId3 to a.xml; one target is relative to xl/, the
// other absolute. Sheet b.xml mixes what a reader must cope with: cells and a row without a
// reference, gaps between cells and rows, a formula with its stored value, and a row that holds
// only a styled empty cell.
std::map<std::string, std::string> TwoSheetWorkbook()
{
    return {
        {"_rels/.rels",
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"" + kRel + "/officeDocument\" Target=\"xl/workbook.xml\"/>"
         "</Relationships>"},
        // A prefixed namespace, as some writers use.
        {"xl/workbook.xml",
         "<x:workbook xmlns:x=\"" + kMain + "\" xmlns:r=\"" + kRel + "\"><x:sheets>"
         "<x:sheet name=\"Öl\" sheetId=\"1\" r:id=\"rId7\"/>"
         "<x:sheet name=\"Zwei\" sheetId=\"2\" r:id=\"rId3\"/>"
         "</x:sheets></x:workbook>"},
        // The sheets' order comes from the workbook, their parts from here.
        {"xl/_rels/workbook.xml.rels",
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId3\" Type=\"" + kRel + "/worksheet\" Target=\"/xl/worksheets/a.xml\"/>"
         "<Relationship Id=\"rId7\" Type=\"" + kRel + "/worksheet\" Target=\"worksheets/b.xml\"/>"
         "<Relationship Id=\"rId9\" Type=\"" + kRel + "/sharedStrings\" Target=\"strings.xml\"/>"
         "</Relationships>"},
        {"xl/strings.xml",
         "<sst xmlns=\"" + kMain + "\">"
         "<si><t>Nummer</t></si>"
         "<si><r><t>Motor</t></r><r><rPr><b/></rPr><t xml:space=\"preserve\"> heiß</t></r>"
         "<rPh><t>READING</t></rPh></si>"
         "<si><t>Zeile_x000D_Umbruch _x005F_x0041_ und _x0041_</t></si>"
         "<si><t>=A1+B2-Q1</t></si>"
         "</sst>"},
        {"xl/worksheets/b.xml",
         "<worksheet xmlns=\"" + kMain + "\"><sheetData>"
         "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"C1\" t=\"s\"><v>1</v></c></row>"
         "<row r=\"4\"><c r=\"B4\"><v>12</v></c><c t=\"s\"><v>2</v></c><c r=\"E4\" t=\"e\"><v>#N/A</v></c></row>"
         "<row r=\"5\"><c r=\"A5\" t=\"inlineStr\"><is><t>€ 5 °C</t></is></c>"
         "<c r=\"B5\" t=\"str\"><f>A5</f><v>1.5</v></c><c r=\"C5\" t=\"b\"><v>1</v></c></row>"
         "<row r=\"6\"><c r=\"A6\" s=\"1\"/></row>"
         "<row><c r=\"AA7\" t=\"s\"><v>3</v></c></row>"
         "</sheetData></worksheet>"},
        {"xl/worksheets/a.xml",
         "<worksheet xmlns=\"" + kMain + "\"><sheetData><row r=\"2\"><c r=\"A2\"><v>7</v></c></row>"
         "</sheetData></worksheet>"},
    };
}

// Reads the base workbook unchanged and pins down numbering, gaps and text decoding.
TEST(XlsxReader, ReadsSheetsAsOtherProgramsWriteThem)
{
    TempDir dir;
    const std::string path = dir.File("mappe.xlsx");
    WriteZip(path, TwoSheetWorkbook());
    const XlsxWorkbook book(path);
    EXPECT_EQ(book.SheetNames(), (std::vector<std::string>{"Öl", "Zwei"}));
    // Names are found without regard to case, and that includes letters beyond ASCII: "öL" finds
    // "Öl".
    EXPECT_EQ(book.SheetIndex("zwei"), 1u);
    EXPECT_EQ(book.SheetIndex("öL"), 0u);

    const std::vector<XlsxRow> rows = book.ReadSheet(0);
    ASSERT_EQ(rows.size(), 4u);  // the row with an empty cell only is left out
    EXPECT_EQ(rows[0].number, 1);
    // B1 is not in the file and is filled in as empty. The runs of the second shared string are
    // joined, the blank before "heiß" is kept, and the phonetic text READING is left out.
    EXPECT_EQ(rows[0].cells, (std::vector<std::string>{"Nummer", "", "Motor heiß"}));
    EXPECT_EQ(rows[1].number, 4);
    // The cell without a reference follows B4 and so is C4; D4 is a gap. In its text _x000D_
    // becomes a carriage return, _x005F_ stands for an underscore and so protects the x0041_
    // behind it, and the last _x0041_ becomes "A".
    EXPECT_EQ(rows[1].cells, (std::vector<std::string>{"", "12", "Zeile\rUmbruch _x0041_ und A", "", "#N/A"}));
    // For a formula the stored result counts, and a boolean comes as its raw digit.
    EXPECT_EQ(rows[2].cells, (std::vector<std::string>{"€ 5 °C", "1.5", "1"}));
    // The row has no number of its own and follows row 6, which counts although it is not handed
    // out.
    EXPECT_EQ(rows[3].number, 7);
    // AA is column 27, so 26 empty cells come before the text.
    ASSERT_EQ(rows[3].cells.size(), 27u);
    EXPECT_EQ(rows[3].cells[26], "=A1+B2-Q1");

    const std::vector<XlsxRow> second = book.ReadSheet(1);
    ASSERT_EQ(second.size(), 1u);
    // The number is the one in the file, not the position among the rows read.
    EXPECT_EQ(second[0].number, 2);
    EXPECT_EQ(second[0].cells, std::vector<std::string>{"7"});
}

// The two sheets' relationships of TwoSheetWorkbook and `more`.
std::string SheetRelationships(const std::string& more)
{
    // Holds no relationship for shared strings or styles; a test that needs them passes them in
    // `more`. Without them the parts may lie in the archive, but nothing refers to them.
    return "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
           "<Relationship Id=\"rId7\" Type=\"" + kRel + "/worksheet\" Target=\"worksheets/b.xml\"/>"
           "<Relationship Id=\"rId3\" Type=\"" + kRel + "/worksheet\" Target=\"worksheets/a.xml\"/>" +
           more + "</Relationships>";
}

// A cell's s attribute is an index into cellXfs, whose numFmtId names a built-in format or one of
// the numFmts. Only a number can become a date this way; for cells with another t the type
// decides.
TEST(XlsxReader, TellsEachCellsKindDatesByTheirNumberFormat)
{
    auto parts = TwoSheetWorkbook();
    parts["xl/_rels/workbook.xml.rels"] = SheetRelationships(
        "<Relationship Id=\"rId9\" Type=\"" + kRel + "/sharedStrings\" Target=\"strings.xml\"/>"
        "<Relationship Id=\"rId4\" Type=\"" + kRel + "/styles\" Target=\"styles.xml\"/>");
    // Cell formats 0...8: general, 14 (date), a custom date, a unit in
    // quotes, a colour in brackets, 46 (time), elapsed hours, an escaped
    // letter, 22 (date and time). The cell style formats before them do not count.
    parts["xl/styles.xml"] =
        "<styleSheet xmlns=\"" + kMain + "\"><numFmts count=\"5\">"
        "<numFmt numFmtId=\"164\" formatCode=\"dd.mm.yyyy\"/>"
        "<numFmt numFmtId=\"165\" formatCode=\"0.0&quot; m&quot;\"/>"
        "<numFmt numFmtId=\"166\" formatCode=\"[Red]0;[Blue]-0\"/>"
        "<numFmt numFmtId=\"167\" formatCode=\"[h]:mm\"/>"
        "<numFmt numFmtId=\"168\" formatCode=\"0\\h\"/>"
        "</numFmts>"
        "<cellStyleXfs><xf numFmtId=\"14\"/></cellStyleXfs><cellXfs>"
        "<xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"164\"/><xf numFmtId=\"165\"/>"
        "<xf numFmtId=\"166\"/><xf numFmtId=\"46\"/><xf numFmtId=\"167\"/><xf numFmtId=\"168\"/>"
        "<xf numFmtId=\"22\"/></cellXfs></styleSheet>";
    // The cells without a reference count on from the one before: B1 is followed by C1, and so on
    // up to Q1. T1 then leaves R1 and S1 as gaps, which makes 20 cells.
    parts["xl/worksheets/b.xml"] =
        "<worksheet xmlns=\"" + kMain + "\"><sheetData><row r=\"1\">"
        "<c r=\"A1\"><v>1</v></c><c r=\"B1\" s=\"1\"><v>45292</v></c><c s=\"2\"><v>45293</v></c>"
        "<c s=\"3\"><v>2.5</v></c><c s=\"4\"><v>-3</v></c><c s=\"5\"><v>0.5</v></c>"
        "<c s=\"6\"><v>1.25</v></c><c s=\"7\"><v>4</v></c><c s=\"8\"><v>45292.75</v></c>"
        "<c s=\"99\"><v>5</v></c><c t=\"d\"><v>2024-01-01</v></c>"
        "<c t=\"b\"><v>0</v></c><c t=\"e\"><v>#DIV/0!</v></c><c><f>A1*2</f></c>"
        "<c t=\"str\"><f>\"a\"&amp;\"b\"</f><v>ab</v></c><c t=\"s\"><v>0</v></c>"
        "<c t=\"inlineStr\"><is><t>innen</t></is></c><c r=\"T1\" t=\"s\" s=\"1\"><v>0</v></c>"
        "</row></sheetData></worksheet>";
    TempDir dir;
    const std::string path = dir.File("arten.xlsx");
    WriteZip(path, parts);
    const std::vector<XlsxRow> rows = XlsxWorkbook(path).ReadSheet(0);
    ASSERT_EQ(rows.size(), 1u);
    using T = CellType;
    // If the xf in cellStyleXfs were counted, the indexes would shift by one and 2.5 (s=3) would
    // get format 164 and turn into a date. The d in [Red], the m in quotes and the escaped h must
    // not make a date either, while [h] does. Style 99 does not exist and leaves a number, a
    // formula without a stored value has a kind of its own, and T1 stays a text despite its date
    // format.
    const std::vector<std::pair<std::string, T>> expected = {
        {"1", T::Number},        {"45292", T::Date},   {"45293", T::Date},     {"2.5", T::Number},
        {"-3", T::Number},       {"0.5", T::Date},     {"1.25", T::Date},      {"4", T::Number},
        {"45292.75", T::Date},   {"5", T::Number},     {"2024-01-01", T::Date}, {"0", T::Boolean},
        {"#DIV/0!", T::Error},   {"", T::Formula},     {"ab", T::Text},        {"Nummer", T::Text},
        {"innen", T::Text},      {"", T::Empty},       {"", T::Empty},         {"Nummer", T::Text},
    };
    // The loop below indexes both vectors by the expected list, so their sizes must agree first.
    ASSERT_EQ(rows[0].cells.size(), expected.size());
    ASSERT_EQ(rows[0].types.size(), expected.size());
    for (std::size_t c = 0; c < expected.size(); ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(rows[0].cells[c], expected[c].first);
        EXPECT_EQ(rows[0].types[c], expected[c].second);
    }
}

// The ranges stand behind sheetData, as the format orders it, so a reader that hands out rows one
// by one has to know them before it gets to them in the file.
std::string MergedSheet(const std::string& rows, const std::string& ranges)
{
    return "<worksheet xmlns=\"" + kMain + "\"><sheetData>" + rows + "</sheetData><mergeCells>" + ranges +
           "</mergeCells></worksheet>";
}

TEST(XlsxReader, MarksCellsCoveredByMergedRanges)
{
    // Without shared strings, so that the ranges are found all the same: a
    // title over A1:D1, a text over B5:B7 (B6 not in the file, B7 an empty
    // styled cell), a range over whole rows widening them to 1024 columns
    // only (C11 holds a value the range hides), a range down to the
    // sheet's last row, and one beyond the first 1024 columns.
    auto parts = TwoSheetWorkbook();
    // Takes away the reference to the shared strings and then the part itself, so the sheet has to
    // do with inline texts and numbers.
    parts["xl/_rels/workbook.xml.rels"] = SheetRelationships("");
    parts.erase("xl/strings.xml");
    // B7:B5 is written from bottom to top on purpose and must be read as B5:B7. AMK is column
    // 1025, the first one beyond the 1024 to which a range may widen a row.
    parts["xl/worksheets/b.xml"] = MergedSheet(
        "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Titel</t></is></c></row>"
        "<row r=\"5\"><c r=\"A5\"><v>1</v></c><c r=\"B5\" t=\"inlineStr\"><is><t>Motor</t></is></c>"
        "<c r=\"C5\"><v>5</v></c></row>"
        "<row r=\"6\"><c r=\"A6\"><v>2</v></c></row>"
        "<row r=\"7\"><c r=\"A7\"><v>3</v></c><c r=\"B7\" s=\"0\"/></row>"
        "<row r=\"8\"><c r=\"A8\"><v>4</v></c></row>"
        "<row r=\"10\"><c r=\"A10\"><v>10</v></c></row>"
        "<row r=\"11\"><c r=\"C11\"><v>7</v></c></row>"
        "<row r=\"1048576\"><c r=\"A1048576\"><v>1</v></c></row>",
        "<mergeCell ref=\"A1:D1\"/><mergeCell ref=\"B7:B5\"/><mergeCell ref=\"A10:XFD11\"/>"
        "<mergeCell ref=\"E20:E1048576\"/><mergeCell ref=\"AMK1048576:AMZ1048576\"/>");
    TempDir dir;
    const std::string path = dir.File("verbunden.xlsx");
    WriteZip(path, parts);
    const std::vector<XlsxRow> rows = XlsxWorkbook(path).ReadSheet(0);

    using T = CellType;
    // Marks a cell that a range covers; the first cell of the range keeps its own kind.
    const T M = T::Merged;
    struct Expected {
        std::int64_t number;
        std::vector<std::string> cells;  // the first ones
        std::vector<T> types;
        std::size_t width;
        std::string range;  // first and last cell of the one range named, as "A1:D1"
    };
    // Row 5 holds only the first cell of B5:B7 and names no range, while rows 6 and 7, which have
    // a covered cell, do. C11 keeps its value 7 in the cells but has the kind Merged. The last row
    // is five cells wide, up to E, and the range from AMK on is neither named nor widens it.
    const std::vector<Expected> expected = {
        {1, {"Titel", "", "", ""}, {T::Text, M, M, M}, 4, "0,1:3,1"},
        {5, {"1", "Motor", "5"}, {T::Number, T::Text, T::Number}, 3, ""},
        {6, {"2", ""}, {T::Number, M}, 2, "1,5:1,7"},
        {7, {"3", ""}, {T::Number, M}, 2, "1,5:1,7"},
        {8, {"4"}, {T::Number}, 1, ""},
        {10, {"10", ""}, {T::Number, M}, 1024, "0,10:16383,11"},
        {11, {"", "", "7"}, {M, M, M}, 1024, "0,10:16383,11"},
        {1048576, {"1", "", "", "", ""}, {T::Number, T::Empty, T::Empty, T::Empty, M}, 5, "4,20:4,1048576"},
    };
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const Expected& e = expected[i];
        const XlsxRow& row = rows[i];
        SCOPED_TRACE(e.number);
        EXPECT_EQ(row.number, e.number);
        // Both widths are checked with ASSERT because the iterators below would otherwise run past
        // the end.
        ASSERT_EQ(row.cells.size(), e.width);
        ASSERT_EQ(row.types.size(), e.width);
        EXPECT_EQ(std::vector<std::string>(row.cells.begin(), row.cells.begin() + e.cells.size()), e.cells);
        EXPECT_EQ(std::vector<T>(row.types.begin(), row.types.begin() + e.types.size()), e.types);
        // Only rows 10 and 11 have more cells than their Expected lists; the rest of those up to
        // column 1024 must be covered too. For the other rows nothing is left over here.
        EXPECT_TRUE(std::all_of(row.types.begin() + e.types.size(), row.types.end(), [&](T t) {
            return t == (e.width == 1024 ? M : T::Empty);
        }));
        // Columns count from 0 and rows from 1, so A1:D1 gives "0,1:3,1". The range keeps its full
        // extent: A10:XFD11 ends at column 16383 although the row is cut at 1024 cells. Several
        // ranges would be joined without a separator and fail the comparison.
        std::string range;
        for (const MergedRange& m : row.merged)
            range += std::to_string(m.firstColumn) + "," + std::to_string(m.firstRow) + ":" +
                     std::to_string(m.lastColumn) + "," + std::to_string(m.lastRow);
        EXPECT_EQ(range, e.range);
    }
}

// The export gets its texts in a single-byte encoding and the reader gives UTF-8, so the round
// trip also covers the conversion: \xF6 becomes ö, \xB0 becomes ° and \x80 becomes €.
TEST(XlsxReader, ReadsBackWhatTheExportWrites)
{
    TempDir dir;
    const std::string path = dir.File("export.xlsx");
    const std::vector<std::string> texts = {"=A1+B2-Q1 Motorschutz ausgel\xF6st", "-Q1", "@Start",
                                            "_x0041_ bleibt", "Temperatur > 80 \xB0" "C \x80"};
    auto table = MakeXlsxTable(path);
    table->BeginSource("DB13.AWL");
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::string number = "000" + std::to_string(i + 1);
        // The first value ends up in the column Zeile, so the first message is expected with "5";
        // the number runs from 0001.
        table->Add(ListedMessage{static_cast<std::int64_t>(i + 5), static_cast<std::int32_t>(i), number,
                                 texts[i], "DB 13"});
    }
    table->EndSource(MessageListInfo{});
    table->Finish();

    const XlsxWorkbook book(path);
    // The sheet is named after the source without its extension.
    EXPECT_EQ(book.SheetNames(), std::vector<std::string>{"DB13"});
    const std::vector<XlsxRow> rows = book.ReadSheet(book.SheetIndex("db13"));
    // One row more than there are texts, for the header.
    ASSERT_EQ(rows.size(), texts.size() + 1);
    EXPECT_EQ(rows[0].cells, (std::vector<std::string>{"Nummer", "Text", "Zeile", "Baustein"}));
    // A text that begins with "=" must come back as it was and not as a formula.
    EXPECT_EQ(rows[1].cells, (std::vector<std::string>{"0001", "=A1+B2-Q1 Motorschutz ausgelöst", "5", "DB 13"}));
    // The writer has to escape the first underscore; written as it is, the reader would turn the
    // text into "A bleibt".
    EXPECT_EQ(rows[4].cells[1], "_x0041_ bleibt");
    EXPECT_EQ(rows[5].cells[1], "Temperatur > 80 °C €");
}

// The message list refuses a translation longer than a cell holds as the
// reader counts it (a character beyond U+FFFF counts two), and takes one
// exactly as long.
TEST(XlsxReader, TheExportCountsACellsLengthAsTheReaderDoes)
{
    // 16383 characters of two units make 32766, and the "x" makes it 32767. In `over` a two-unit
    // character takes the place of the "x", which gives 32768.
    std::string fits;  // 32767 units in 16384 characters
    for (int i = 0; i < 16383; ++i)
        fits += "\xF0\x9F\x94\xA5";
    fits += "x";
    const std::string over = fits.substr(0, fits.size() - 1) + "\xF0\x9F\x94\xA5";
    TempDir dir;
    // Writes a list with one message and its translation. The error for a text that is too long
    // may come from any of the calls, since the whole sequence runs inside the caller's try.
    auto write = [&](const std::string& path, const std::string& text) {
        auto table = MakeXlsxTable(path);
        table->SetLanguages({"en-US"});
        table->BeginSource("DB13.AWL");
        MessageTranslation t;
        t.texts["en-US"] = text;
        table->Add(ListedMessage{7, 0, "0001", "Motor", "DB 13"}, &t);
        table->EndSource(MessageListInfo{});
        table->Finish();
    };
    const std::string path = dir.File("passt.xlsx");
    write(path, fits);
    const std::vector<XlsxRow> rows = XlsxWorkbook(path).ReadSheet(0);
    ASSERT_EQ(rows.size(), 2u);
    ASSERT_GE(rows[1].cells.size(), 5u);
    // The translation stands behind the four fixed columns Nummer, Text, Zeile and Baustein.
    EXPECT_EQ(rows[1].cells[4], fits);
    try {
        write(dir.File("zu.xlsx"), over);
        ADD_FAILURE() << "written";
    } catch (const ExportError& e) {
        // Zeile 7 is the line the message was listed with, not the row of the sheet, which would
        // be 2.
        EXPECT_STREQ(e.what(), "Zeile 7: Text länger als 32767 Zeichen, mehr fasst eine Zelle nicht");
    }
}

// Each case spoils one thing and expects a TableError that begins with the file's path and
// contains the reason.
TEST(XlsxReader, RefusesWhatIsNoWorkbookNamingTheFile)
{
    struct Case {
        const char* name;
        std::map<std::string, std::string> parts;  // empty: the file holds `plain`
        std::string plain;
        std::string reason;
    };
    // Replaces one part of the base workbook, or adds it if the name is new, and leaves the rest
    // valid, so that the error can only come from this part.
    auto broken = [](const std::string& part, const std::string& body) {
        auto parts = TwoSheetWorkbook();
        parts[part] = body;
        return parts;
    };
    auto without = [](const std::string& part) {
        auto parts = TwoSheetWorkbook();
        parts.erase(part);
        return parts;
    };
    // Many cases sit just past a limit. With four shared strings index 4 is the first that is
    // missing; 1048577 is one row too many; the largest 64-bit number is followed by a row without
    // one, whose number would overflow. 32768 escapes of seven characters each are too long only
    // by what they unpack to. The 100 nested elements lie inside worksheet and sheetData and so
    // reach level 102. B1:C4 and C2:C9 meet in C2 to C4, which the row 3 in the file reveals.
    const std::vector<Case> cases = {
        {"csv", {}, "Nummer;Text\r\n1;a\r\n", "keine Excel-Arbeitsmappe (.xlsx), die Datei ist kein ZIP-Archiv"},
        {"empty", {}, "", "kein ZIP-Archiv"},
        {"cut", {}, "PK\x03\x04garbage", "kein ZIP-Archiv"},
        {"no workbook", {{"other.xml", "<a/>"}}, "", "keine Excel-Arbeitsmappe (.xlsx), xl/workbook.xml fehlt"},
        {"broken xml", broken("xl/workbook.xml", "<workbook><sheets>"), "",
         "fehlerhaftes XML in xl/workbook.xml (Zeile 1)"},
        {"sheet part missing", without("xl/worksheets/b.xml"), "", "xl/worksheets/b.xml fehlt"},
        {"bad shared index", broken("xl/worksheets/b.xml",
                                    "<worksheet xmlns=\"" + kMain + "\"><sheetData><row r=\"3\"><c r=\"A3\" "
                                    "t=\"s\"><v>99</v></c></row></sheetData></worksheet>"),
         "", "Zeile 3 verweist auf einen Text, den es nicht gibt"},
        {"shared index equal to the count", broken("xl/worksheets/b.xml", Sheet("<row r=\"3\"><c r=\"A3\" "
                                                         "t=\"s\"><v>4</v></c></row>")),
         "", "Zeile 3 verweist auf einen Text, den es nicht gibt"},
        {"row 0", broken("xl/worksheets/b.xml", Sheet("<row r=\"0\"><c><v>1</v></c></row>")), "",
         "Zeilennummer „0“ ungültig (1 bis 1048576)"},
        {"negative row", broken("xl/worksheets/b.xml", Sheet("<row r=\"-2\"><c><v>1</v></c></row>")), "",
         "Zeilennummer „-2“ ungültig"},
        {"row past the sheet", broken("xl/worksheets/b.xml", Sheet("<row r=\"1048577\"><c><v>1</v></c></row>")),
         "", "Zeilennummer „1048577“ ungültig"},
        {"largest row number", broken("xl/worksheets/b.xml",
                                      Sheet("<row r=\"9223372036854775807\"><c><v>1</v></c></row><row/>")),
         "", "Zeilennummer „9223372036854775807“ ungültig"},
        {"row behind the last", broken("xl/worksheets/b.xml",
                                       Sheet("<row r=\"1048576\"><c><v>1</v></c></row><row><c><v>2</v></c></row>")),
         "", "mehr als 1048576 Zeilen"},
        {"inline text too long", broken("xl/worksheets/b.xml", Sheet("<row><c t=\"inlineStr\"><is><t>" +
                                                                   std::string(32768, 'x') + "</t></is></c></row>")),
         "", "Zelltext länger als 32767 Zeichen, mehr fasst eine Zelle nicht (Zeile 1)"},
        {"inline text unpacked too long", broken("xl/worksheets/b.xml", Sheet("<row><c t=\"inlineStr\"><is><t>" +
                                                                   Repeated("_x0041_", 32768) + "</t></is></c></row>")),
         "", "Zelltext länger als 32767 Zeichen"},
        {"raw text far too long", broken("xl/worksheets/b.xml", Sheet("<row><c><v>" + std::string(300000, '1') +
                                                                     "</v></c></row>")),
         "", "Zelltext länger als 32767 Zeichen"},
        {"shared string too long", broken("xl/strings.xml", "<sst xmlns=\"" + kMain + "\"><si><t>" +
                                                                std::string(32768, 'x') + "</t></si></sst>"),
         "", "Zelltext länger als 32767 Zeichen, mehr fasst eine Zelle nicht, Text 0 (xl/strings.xml)"},
        {"nested too deep", broken("xl/worksheets/b.xml", Sheet(Repeated("<x>", 100) + Repeated("</x>", 100))), "",
         "Elemente mehr als 100 Ebenen tief"},
        {"document type", broken("xl/workbook.xml", "<!DOCTYPE w [<!ENTITY a \"aaaa\">]><workbook/>"), "",
         "Dokumenttyp im XML"},
        {"tag too long", broken("xl/worksheets/b.xml", Sheet("<row x=\"" + std::string(2200000, 'x') + "\"/>")),
         "", "ein Element in xl/worksheets/b.xml ist länger als 1 MiB"},
        {"bad merged range", broken("xl/worksheets/b.xml", MergedSheet("", "<mergeCell ref=\"B5:B\"/>")), "",
         "verbundener Bereich „B5:B“ ungültig"},
        {"merged range past the sheet", broken("xl/worksheets/b.xml", MergedSheet("", "<mergeCell ref=\"A1:A1048577\"/>")),
         "", "verbundener Bereich „A1:A1048577“ ungültig"},
        {"too many merged ranges", broken("xl/worksheets/b.xml", MergedSheet("", Repeated("<mergeCell ref=\"A1:B1\"/>", 65537))),
         "", "Tabellenblatt mit mehr als 65536 verbundenen Zellbereichen"},
        {"overlapping merged ranges", broken("xl/worksheets/b.xml",
                                             MergedSheet("<row r=\"3\"><c r=\"A3\"><v>1</v></c></row>",
                                                         "<mergeCell ref=\"B1:C4\"/><mergeCell ref=\"C2:C9\"/>")),
         "", "verbundene Bereiche überschneiden sich in Zeile 3"},
        {"rows out of order with merged ranges", broken("xl/worksheets/b.xml",
                                             MergedSheet("<row r=\"3\"><c><v>1</v></c></row><row r=\"2\"><c><v>1</v></c></row>",
                                                         "<mergeCell ref=\"B1:C4\"/>")),
         "", "Zeile 2 steht hinter Zeile 3"},
        {"bad reference", broken("xl/worksheets/b.xml",
                                 "<worksheet xmlns=\"" + kMain + "\"><sheetData><row r=\"3\"><c r=\"XFE3\">"
                                 "<v>1</v></c></row></sheetData></worksheet>"),
         "", "Zellbezug „XFE3“ in Zeile 3 ungültig"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.File("t.xlsx");
        // Without parts the file is no archive at all but holds the bytes of `plain`, which for
        // the case "empty" means none.
        if (c.parts.empty())
            testing::WriteBytes(path, c.plain);
        else
            WriteZip(path, c.parts);
        // Opening and reading stand in one try because some faults can show only once the sheet is
        // read, and the case does not say which of the two has to throw.
        try {
            const XlsxWorkbook book(path);
            book.ReadSheet(0);
            ADD_FAILURE() << "read";
        } catch (const TableError& e) {
            const std::string what = e.what();
            EXPECT_TRUE(what.starts_with(path + ": ")) << what;
            // Only a part of the message is compared, as several reasons leave out the details
            // behind them.
            EXPECT_NE(what.find(c.reason), std::string::npos) << what;
        }
    }
}

// 32 MiB are read; a byte more is refused by its size, the last piece of
// the file counted with the rest.
TEST(XlsxReader, AWorkbookOver32MiBIsRefusedByItsSize)
{
    const std::string refusal = ": Arbeitsmappe größer als 32 MiB, so große liest Velmar nicht";
    // The file of exactly 32 MiB is refused as well, since a run of "x" is no archive, but it must
    // not be refused for its size.
    for (const std::size_t size : {std::size_t{32} << 20, (std::size_t{32} << 20) + 1}) {
        SCOPED_TRACE(size);
        TempDir dir;
        const std::string path = dir.File("gross.xlsx");
        testing::WriteBytes(path, std::string(size, 'x'));
        try {
            const XlsxWorkbook book(path);
            ADD_FAILURE() << "read";
        } catch (const TableError& e) {
            // An equivalence: the message is the one about the size exactly when the file is over
            // the limit. For 32 MiB both sides are false, for one byte more both are true.
            EXPECT_EQ(std::string(e.what()) == path + refusal, size > (std::size_t{32} << 20)) << e.what();
        }
    }
}

TEST(XlsxReader, ReadsUpToTheSheetsLimits)
{
    // The last row and column, a cell text as long as a cell holds (a
    // character beyond the BMP counts two, as a spreadsheet counts it),
    // and a shared string among more than the reader keeps: only the ones
    // the sheet uses are read.
    auto parts = TwoSheetWorkbook();
    // 32765 letters and one character of two units make 32767, the most a cell holds, though the
    // text has 32769 bytes.
    const std::string longest = std::string(32765, 'x') + "\xF0\x9F\x94\xA5";
    std::string strings = "<sst xmlns=\"" + kMain + "\">";
    // These take the indexes 0 to 299999, so the long text behind them has index 300000.
    for (int i = 0; i < 300000; ++i)
        strings += "<si><t>" + std::to_string(i) + "</t></si>";
    parts["xl/strings.xml"] = strings + "<si><t>" + longest + "</t></si></sst>";
    // The second row has no number and follows 1048575, which makes it the last row a sheet can
    // have. Its cells have no references either and so are A and B.
    parts["xl/worksheets/b.xml"] =
        Sheet("<row r=\"1048575\"><c r=\"XFD1048575\" t=\"s\"><v>299999</v></c></row>"
              "<row><c t=\"inlineStr\"><is><t>" + longest + "</t></is></c><c t=\"s\"><v>300000</v></c></row>");
    TempDir dir;
    const std::string path = dir.File("grenzen.xlsx");
    WriteZip(path, parts);
    const std::vector<XlsxRow> rows = XlsxWorkbook(path).ReadSheet(0);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].number, 1048575);
    // XFD is column 16384; the columns before it are filled with empty cells.
    ASSERT_EQ(rows[0].cells.size(), 16384u);
    EXPECT_EQ(rows[0].cells.back(), "299999");
    EXPECT_EQ(rows[1].number, 1048576);
    EXPECT_EQ(rows[1].cells, (std::vector<std::string>{longest, longest}));
}

// The workbook part may have any name and place; only the officeDocument relationship of the
// package tells where it is.
TEST(XlsxReader, FindsTheWorkbookThroughThePackageRelationships)
{
    auto parts = TwoSheetWorkbook();
    for (const std::string part : {"xl/workbook.xml", "xl/_rels/workbook.xml.rels"}) {
        // Moves the workbook part and its relationships to another folder and removes the usual
        // ones, so a reader that expects xl/workbook.xml finds nothing there. The relationships
        // belong to a part by their place: _rels beside it, with its name and .rels.
        parts[part == "xl/workbook.xml" ? "mappe/haupt.xml" : "mappe/_rels/haupt.xml.rels"] = parts[part];
        parts.erase(part);
    }
    parts["_rels/.rels"] =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"" + kRel + "/officeDocument\" Target=\"mappe/haupt.xml\"/>"
        "</Relationships>";
    // What a sheet's relationships refer to lies beside the workbook part.
    parts["mappe/_rels/haupt.xml.rels"] =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId3\" Type=\"" + kRel + "/worksheet\" Target=\"/xl/worksheets/a.xml\"/>"
        "<Relationship Id=\"rId7\" Type=\"" + kRel + "/worksheet\" Target=\"../xl/worksheets/b.xml\"/>"
        "<Relationship Id=\"rId9\" Type=\"" + kRel + "/sharedStrings\" Target=\"../xl/strings.xml\"/>"
        "</Relationships>";
    TempDir dir;
    const std::string path = dir.File("anders.xlsx");
    WriteZip(path, parts);
    const XlsxWorkbook book(path);
    EXPECT_EQ(book.SheetNames(), (std::vector<std::string>{"Öl", "Zwei"}));
    const std::vector<XlsxRow> rows = book.ReadSheet(0);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].cells, (std::vector<std::string>{"Nummer", "", "Motor heiß"}));
}


// The custom document properties as the package's relationships name them
// (the engineering software's TIA_Version): their text, whatever value type;
// none without the part, and a property without a value has an empty one.
TEST(XlsxReader, ReadsTheCustomDocumentProperties)
{
    auto parts = TwoSheetWorkbook();
    TempDir dir;
    const std::string without = dir.File("ohne.xlsx");
    // Written before the map is changed, so this file has neither the part nor a relationship to
    // it.
    WriteZip(without, parts);
    parts["_rels/.rels"] =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"" + kRel + "/officeDocument\" Target=\"xl/workbook.xml\"/>"
        "<Relationship Id=\"rId2\" Type=\"" + kRel + "/custom-properties\" Target=\"docProps/eigen.xml\"/>"
        "</Relationships>";
    // The part has a name of its own choosing, so only the relationship can lead to it.
    parts["docProps/eigen.xml"] =
        "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/custom-properties\" "
        "xmlns:vt=\"http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes\">"
        "<property fmtid=\"{D5CDD505-2E9C-101B-9397-08002B2CF9AE}\" pid=\"2\" name=\"TIA_Version\">"
        "<vt:lpwstr>1.4</vt:lpwstr></property>"
        "<property pid=\"3\" name=\"Geprüft\"><vt:bool>true</vt:bool></property>"
        "<property pid=\"4\" name=\"Leer\"></property></Properties>";
    const std::string with = dir.File("mit.xlsx");
    WriteZip(with, parts);

    EXPECT_TRUE(XlsxWorkbook(without).CustomProperties().empty());
    const XlsxWorkbook book(with);
    // The properties keep the order of the file, and a boolean comes as its text "true".
    EXPECT_EQ(book.CustomProperties(), (std::vector<std::pair<std::string, std::string>>{
                                           {"TIA_Version", "1.4"}, {"Geprüft", "true"}, {"Leer", ""}}));
    EXPECT_EQ(book.SheetNames(), (std::vector<std::string>{"Öl", "Zwei"}));
}

// What a reading may hold beyond a sheet's own bounds, with the bounds made
// small: a row's texts together, the shared texts a sheet hands out (each
// reference counted, inline texts not), the document properties together.
// Up to the bound a workbook is read; one byte further it is refused.
TEST(XlsxReader, RefusesWhatWouldHoldMoreThanItsBounds)
{
    // The sizes are chosen around a shared text of 32767 bytes: 33 of them, 1081311 bytes, pass
    // the row's 1 MiB, and 65 of them, 2129855 bytes, pass the 2 MiB for shared texts. Changing a
    // bound means working out the counts in the cases again.
    XlsxBounds small;
    small.rowBytes = 1024 * 1024;
    small.sharedTextBytes = 2 * 1024 * 1024;
    small.propertyBytes = 2048;
    const std::string longest(32767, 'y');
    // Cells that all refer to index 4, the long text put behind four short ones below. It is
    // stored once, but each reference counts in full.
    auto shared = [&](int n) { return Repeated("<c t=\"s\"><v>4</v></c>", static_cast<std::size_t>(n)); };
    auto rows = [&](int from, int to, const std::string& cells) {
        std::string out;
        for (int r = from; r <= to; ++r)
            out += "<row r=\"" + std::to_string(r) + "\">" + cells + "</row>";
        return out;
    };
    // The names count along with the values: P0 and P1 have two bytes each, so 1000 + 1044 + 4
    // gives exactly 2048, and 1045 is one byte over.
    auto properties = [&](const std::vector<std::size_t>& sizes) {
        std::string xml = "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/custom-properties\" "
                          "xmlns:vt=\"http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes\">";
        for (std::size_t i = 0; i < sizes.size(); ++i)
            xml += "<property pid=\"" + std::to_string(i + 2) + "\" name=\"P" + std::to_string(i) + "\"><vt:lpwstr>" +
                   std::string(sizes[i], 'v') + "</vt:lpwstr></property>";
        return xml + "</Properties>";
    };
    // 32 references of 32767 bytes stay within 1 MiB (1048544), 33 do not;
    // 64 rows of one reference hand out 2 MiB less 2048, the 65th is over.
    const struct {
        const char* name;
        std::string sheet;
        std::string custom;
        // The inline case hands out 100 texts, over 3 MB together, and is still read: each row
        // stays within 1 MiB, and inline texts do not count as shared ones.
        std::string refused;  // empty: read
    } cases[] = {
        {"row_at_bound", rows(1, 1, shared(32)), {}, ""},
        {"row_over", rows(1, 1, shared(33)),  {},
         ": Zeile 1: Texte zusammen länger als 1 MiB, so lange Zeilen liest Velmar nicht (xl/worksheets/b.xml)"},
        {"shared_at_bound", rows(1, 64, shared(1)), {}, ""},
        {"shared_over", rows(1, 65, shared(1)), {},
         ": Zeile 65: die Texte, auf die das Tabellenblatt verweist, zusammen länger als 2 MiB, so viel liest Velmar "
         "nicht (xl/worksheets/b.xml)"},
        {"inline_not_shared", rows(1, 100, "<c t=\"inlineStr\"><is><t>" + longest + "</t></is></c>"), {}, ""},
        {"properties_at_bound", rows(1, 1, "<c><v>1</v></c>"), properties({1000, 1044}), ""},
        {"properties_over", rows(1, 1, "<c><v>1</v></c>"), properties({1000, 1045}),
         ": Eigenschaften des Dokuments zusammen länger als 2 KiB, so lange liest Velmar nicht (docProps/eigen.xml)"},
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto parts = TwoSheetWorkbook();
        // Four one-digit texts come first so that the long one gets index 4, which the cells refer
        // to.
        parts["xl/strings.xml"] = "<sst xmlns=\"" + kMain + "\"><si><t>0</t></si><si><t>1</t></si><si><t>2</t></si>"
                                  "<si><t>3</t></si><si><t>" + longest + "</t></si></sst>";
        parts["xl/worksheets/b.xml"] = Sheet(c.sheet);
        // Only the property cases get the part and the relationship to it; the others keep the
        // package relationships of the base workbook.
        if (!c.custom.empty()) {
            parts["_rels/.rels"] =
                "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                "<Relationship Id=\"rId1\" Type=\"" + kRel + "/officeDocument\" Target=\"xl/workbook.xml\"/>"
                "<Relationship Id=\"rId2\" Type=\"" + kRel + "/custom-properties\" Target=\"docProps/eigen.xml\"/>"
                "</Relationships>";
            parts["docProps/eigen.xml"] = c.custom;
        }
        const std::string path = dir.File(std::string(c.name) + ".xlsx");
        WriteZip(path, parts);
        try {
            const XlsxWorkbook book(path, small);
            const std::vector<XlsxRow> read = book.ReadSheet(0);
            // Reached only when nothing was thrown, so a case that should be refused fails here,
            // with the number of rows that were read.
            EXPECT_EQ(c.refused, "") << "read " << read.size() << " rows";
            EXPECT_FALSE(read.empty());
            // The defaults take what the small bounds refuse.
            if (c.refused.empty())
                EXPECT_EQ(XlsxWorkbook(path).ReadSheet(0).size(), read.size());
        } catch (const TableError& e) {
            // Compares the whole message, so the row, the limit and the part named in it are fixed
            // as well.
            EXPECT_EQ(e.what(), path + c.refused);
            // The same file must pass with the default bounds, which shows that the small bound
            // alone caused the refusal.
            EXPECT_NO_THROW(XlsxWorkbook(path).ReadSheet(0));
        }
    }
}

TEST(XlsxReader, HandsOutEachRowBeforeItReadsTheNext)
{
    // Rows with one cell in the last column, 16384 cells each in memory:
    // the reader holds one of them at a time, not the sheet's or a chunk's.
    std::string rows;
    // The rows have no number and count up from 1; each holds a single cell in XFD, which forces
    // 16383 empty ones before it.
    for (int r = 1; r <= 400; ++r)
        rows += "<row><c r=\"XFD" + std::to_string(r) + "\"><v>" + std::to_string(r) + "</v></c></row>";
    auto parts = TwoSheetWorkbook();
    // At the end a cell that refers to a shared string that is not there.
    parts["xl/worksheets/b.xml"] = Sheet(rows + "<row><c r=\"A401\" t=\"s\"><v>4</v></c></row>");
    TempDir dir;
    const std::string path = dir.File("breit.xlsx");
    WriteZip(path, parts);
    const XlsxWorkbook book(path);
    // Taken after the workbook is open, so what the opened book holds does not count.
    const std::optional<std::size_t> before = HeapInUse();
    std::size_t most = 0;
    std::int64_t last = 0;
    try {
        book.ReadRows(0, [&](XlsxRow&& row) {
            // Shows that no row is left out, repeated or out of order.
            EXPECT_EQ(row.number, last + 1);
            last = row.number;
            EXPECT_EQ(row.cells.size(), 16384u);
            // Measured while the caller still has the row, when the reader's memory and the row's
            // own add up. The inner min keeps the unsigned difference from wrapping round when the
            // heap has shrunk.
            if (before)
                most = std::max(most, *HeapInUse() - std::min(*HeapInUse(), *before));
        });
        ADD_FAILURE() << "read";
    } catch (const TableError& e) {
        // The fault must surface as the reader's own error, naming the row behind the last one
        // handed out.
        EXPECT_NE(std::string(e.what()).find("Zeile 401 verweist"), std::string::npos) << e.what();
    }
    // Every row came before the fault behind them, in the same chunk.
    EXPECT_EQ(last, 400);
    if (!before)
        GTEST_SKIP() << "no heap figures on this platform";
    EXPECT_LT(most, 4u * 1024 * 1024);  // one row is 0.5 MB, the 400 would be 200 MB
}

// The message lists the names in the workbook's order, so a user can pick the right one from it.
TEST(XlsxReader, NamesTheSheetsThereAreForAMissingOne)
{
    TempDir dir;
    const std::string path = dir.File("mappe.xlsx");
    WriteZip(path, TwoSheetWorkbook());
    const XlsxWorkbook book(path);
    try {
        book.SheetIndex("Meldungen");
        ADD_FAILURE();
    } catch (const TableError& e) {
        EXPECT_EQ(std::string(e.what()), path + ": kein Tabellenblatt „Meldungen“; es gibt „Öl“, „Zwei“");
    }
}

// A missing file and a directory in place of a file are failures of access, not of the content,
// and so have to come as IoError.
TEST(XlsxReader, FileAccessFailsWithTheIoError)
{
    TempDir dir;
    EXPECT_THROW(XlsxWorkbook(dir.File("fehlt.xlsx")), IoError);
    EXPECT_THROW(XlsxWorkbook(dir.Path()), IoError);
}

// Two ways to stop early: the callback throws, or it returns false. After either the same workbook
// object must read the sheet from its beginning again.
TEST(XlsxReader, RowsComeOneByOneAndACallerMayStop)
{
    TempDir dir;
    const std::string path = dir.File("mappe.xlsx");
    WriteZip(path, TwoSheetWorkbook());
    const XlsxWorkbook book(path);
    int seen = 0;
    EXPECT_THROW(book.ReadRows(0,
                               [&](XlsxRow&& row) {
                                   ++seen;
                                   // Row 4 is the second one handed out, as rows 2 and 3 are not
                                   // in the file. The exception has to reach the caller with its
                                   // type unchanged.
                                   if (row.number == 4)
                                       throw std::runtime_error("genug");
                               }),
                 std::runtime_error);
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(book.ReadSheet(0).size(), 4u);  // the workbook reads again after that

    seen = 0;
    // The row for which the callback returns false has already been handed out, so it counts too:
    // row 1 goes on, row 4 stops, and two were seen.
    book.ReadRowsWhile(0, [&](XlsxRow&& row) {
        ++seen;
        return row.number < 4;
    });
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(book.ReadSheet(0).size(), 4u);
}

}  // namespace
}  // namespace velmar
