// A template from the user's own export: its sheets, headers, kept values
// and properties as read, the header words as compared, and what it may
// hold bounded, so that a small workbook cannot unpack to gigabytes.

#include "panel/panel_template.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "export/message_table.h"
#include "export/workbook.h"
#include "temp_dir.h"

namespace velmar::testing {
namespace {
// Every test here but one writes an .xlsx file into a temporary folder, reads it back with
// ReadPanelTemplate and compares the layout or the refusal; the test of header words needs no
// file. Plain workbooks come from WriteWorkbook with rows made by TextRow. Where a test needs a
// broken row, shared strings or many sheets, WriteTemplate zips hand-written XML instead, its rows
// put together by Row, Text and Shared and its properties by Property. The last test shrinks the
// bounds, so that files of a few sheets already reach them.
WorkbookRow TextRow(const std::vector<std::string>& texts)
{
    WorkbookRow row;
    for (const std::string& t : texts)
        row.push_back(WorkbookCell::Text(t));
    return row;
}

TEST(PanelTemplateTest, SheetsHeadersKeptValuesAndPropertiesAsTheWorkbookHasThem)
{
    TempDir folder;
    const std::string path = folder.File("vorlage.xlsx");
    WriteWorkbook(path,
                  {{"Hmi Tags", {TextRow({"Name", "Connection", "", ""}), TextRow({"Alt", "PLC_1"}),
                                 TextRow({"Zweite", "PLC_2"})}},
                   {"Substitute Value Usage", {TextRow({"HMI Tag name"})}}},
                  {{"TIA_Version", "1.6"}});
    const PanelTemplate layout = ReadPanelTemplate(path);
    ASSERT_EQ(layout.sheets.size(), 2u);
    // Sheets found without regard to case, as the spreadsheet names them.
    const SheetLayout* tags = layout.Sheet("HMI TAGS");
    // Stops the test here if the sheet is not found, because the lines below go through the
    // pointer.
    ASSERT_NE(tags, nullptr);
    EXPECT_EQ(tags->name, "Hmi Tags");
    // Empty cells at the header's end are no columns; the kept values are
    // the first row's under it.
    EXPECT_EQ(tags->header, (std::vector<std::string>{"Name", "Connection"}));
    // The second data row, "Zweite", must leave no trace: one row of values is held per sheet.
    EXPECT_EQ(tags->values, (std::vector<std::string>{"Alt", "PLC_1"}));
    EXPECT_EQ(layout.Sheet("Multiplexing"), nullptr);
    EXPECT_EQ(layout.Property("TIA_Version"), std::optional<std::string>("1.6"));
    // Unlike a sheet's name, a property's name is looked up with its exact case.
    EXPECT_EQ(layout.Property("tia_version"), std::nullopt);
}

TEST(PanelTemplateTest, HeadersComparedWithoutCaseAndExtraBlanks)
{
    // Folding lowers the case, drops blanks at both ends, makes one blank of each run inside and
    // drops a closing colon. Brackets and commas stay, so a language code in a header survives,
    // though in lower case.
    const struct {
        std::string header;
        std::string folded;
    } folds[] = {
        {"Plc acknowledgement tag", "plc acknowledgement tag"},
        {"  PLC   Acknowledgement  Tag  ", "plc acknowledgement tag"},
        {"Alarm text [de-DE], Alarm text", "alarm text [de-de], alarm text"},
        {"Trigger  tag:", "trigger tag"},  // folded as the message list folds its header
        {"", ""},
    };
    for (const auto& f : folds)
        EXPECT_EQ(FoldedHeader(f.header), f.folded) << f.header;

    // The code comes back in the header's own case, "pl-PL" even behind "ALARM  TEXT", while the
    // words before the bracket are compared folded. They must match as a whole, so "Alarm texts"
    // is not "alarm text", and a bracket that is never closed gives no language.
    const struct {
        std::string header;
        std::optional<std::string> code;
    } languages[] = {
        {"Alarm text [en-US], Alarm text", "en-US"},
        {"ALARM  TEXT [pl-PL]", "pl-PL"},
        {"Alarm text [en-US", std::nullopt},
        {"Alarm text", std::nullopt},
        {"Alarm texts [en-US]", std::nullopt},
        {"Info text [en-US]", std::nullopt},
    };
    for (const auto& l : languages)
        EXPECT_EQ(HeaderLanguage(l.header, "alarm text"), l.code) << l.header;
}

const std::string kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
// Serves twice below: as the namespace of the r: prefix and as the beginning of each
// relationship's Type.
const std::string kRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const std::string kPkg = "http://schemas.openxmlformats.org/package/2006/relationships";

// `sheets` sheets on one part whose rows are `rows`, with one shared
// string, and custom properties when `custom` is given.
void WriteTemplate(const std::string& path, int sheets, const std::string& rows, const std::string& custom = {})
{
    // All sheets point to rId1 and so to the same part. A higher sheet count therefore repeats the
    // same rows without making the file much larger.
    std::string list;
    for (int i = 0; i < sheets; ++i)
        list += "<sheet name=\"S" + std::to_string(i) + "\" sheetId=\"" + std::to_string(i + 1) + "\" r:id=\"rId1\"/>";
    // The shared string is 30000 bytes long, but a cell refers to it with about twenty, which is
    // how a small file comes to hold much text. The relationship to docProps/custom.xml is written
    // even when that part is not, so a template without properties has to be readable too.
    std::map<std::string, std::string> parts = {
        {"_rels/.rels", "<Relationships xmlns=\"" + kPkg + "\"><Relationship Id=\"rId1\" Type=\"" + kRel +
                            "/officeDocument\" Target=\"xl/workbook.xml\"/><Relationship Id=\"rId2\" Type=\"" + kRel +
                            "/custom-properties\" Target=\"docProps/custom.xml\"/></Relationships>"},
        {"xl/workbook.xml",
         "<workbook xmlns=\"" + kMain + "\" xmlns:r=\"" + kRel + "\"><sheets>" + list + "</sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships xmlns=\"" + kPkg + "\"><Relationship Id=\"rId1\" Type=\"" + kRel +
             "/worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" Type=\"" + kRel +
             "/sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>"},
        {"xl/sharedStrings.xml", "<sst xmlns=\"" + kMain + "\"><si><t>" + std::string(30000, 'h') + "</t></si></sst>"},
        {"xl/worksheets/sheet1.xml", "<worksheet xmlns=\"" + kMain + "\"><sheetData>" + rows + "</sheetData></worksheet>"},
    };
    if (!custom.empty())
        parts["docProps/custom.xml"] = custom;
    zipFile zf = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    // A failed ASSERT leaves only this function, which must return void for it; the calling test
    // runs on.
    ASSERT_NE(zf, nullptr);
    for (const auto& [name, body] : parts) {
        ASSERT_EQ(zipOpenNewFileInZip(zf, name.c_str(), nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                      Z_DEFAULT_COMPRESSION),
                  ZIP_OK);
        ASSERT_EQ(zipWriteInFileInZip(zf, body.data(), static_cast<unsigned>(body.size())), ZIP_OK);
        ASSERT_EQ(zipCloseFileInZip(zf), ZIP_OK);
    }
    // Closing writes the zip's central directory, without which the parts could not be found.
    ASSERT_EQ(zipClose(zf, nullptr), ZIP_OK);
}

std::string Row(int number, const std::string& cells)
{
    return "<row r=\"" + std::to_string(number) + "\">" + cells + "</row>";
}

// The text goes into the XML as it is, so it must not contain "<" or "&".
std::string Text(const std::string& text)
{
    return "<c t=\"inlineStr\"><is><t>" + text + "</t></is></c>";
}

// Each cell names index 0, the one shared string, so `times` cells stand for `times` * 30000 bytes
// of text.
std::string Shared(int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += "<c t=\"s\"><v>0</v></c>";
    return out;
}

std::string Property(const std::string& value)
{
    return "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/custom-properties\" "
           "xmlns:vt=\"http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes\">"
           "<property pid=\"2\" name=\"TIA_Version\"><vt:lpwstr>" + value + "</vt:lpwstr></property></Properties>";
}

// Rows 1 and 2 of every sheet, and the properties; rows below are never
// read, so that a broken one there does not matter.
TEST(PanelTemplateTest, KeepsHeadersFirstRowsAndProperties)
{
    TempDir dir;
    const std::string path = dir.File("vorlage.xlsx");
    // The cell reference "!" in row 4 is no valid one. The test passes only if reading ends before
    // it.
    WriteTemplate(path, 2, Row(1, Text("ID") + Text("Name")) + Row(2, Text("7") + Text("Motor")) + Row(3, Text("x")) +
                                    "<row r=\"4\"><c r=\"!\"/></row>",
                  Property("V18"));
    const PanelTemplate t = ReadPanelTemplate(path);
    ASSERT_EQ(t.sheets.size(), 2u);
    for (const SheetLayout& s : t.sheets) {
        EXPECT_EQ(s.header, (std::vector<std::string>{"ID", "Name"}));
        EXPECT_EQ(s.values, (std::vector<std::string>{"7", "Motor"}));
    }
    EXPECT_EQ(t.Sheet("s1")->name, "S1");
    // Holds only if kVersionProperty is the name that Property writes, "TIA_Version".
    EXPECT_EQ(t.Property(kVersionProperty), "V18");
}

// Each bound made small: read up to it, refused one step beyond, naming
// the file; a header of shared strings counts each reference.
TEST(PanelTemplateTest, RefusesWhatIsBeyondItsBounds)
{
    TemplateBounds small;
    small.sheets = 3;
    // 100000 / 1024 is 97.6, which the refusals give as 97 KiB.
    small.heldBytes = 100000;
    small.workbook.rowBytes = 1024 * 1024;
    small.workbook.propertyBytes = 4096;
    const std::string header = Row(1, Text("ID") + Shared(1));  // 30002 bytes per sheet
    // Three headers hold 3 * 30002 = 90006 bytes and fit. With a second row each sheet holds
    // 60002, so the second sheet passes 100000. One header and a property of 70000 make 100002,
    // just beyond. A row of 35 references is 1050000 bytes against 1048576, where 34 would still
    // fit. Four sheets would also hold too much text, yet the refusal expected is the one for
    // their number, so that bound has to act first; likewise the row's bound in "zeile".
    const struct {
        const char* name;
        int sheets;
        std::string rows;
        std::string custom;
        std::string refused;  // after the path; empty: read
    } cases[] = {
        {"drei", 3, header, {}, ""},
        {"vier", 4, header, {}, " hat 4 Tabellenblätter, mehr als 3; so viele hat kein Export"},
        {"gehalten", 3, header + Row(2, Shared(1)), {},
         " hat in Kopfzeilen, ersten Zeilen und Eigenschaften zusammen mehr als 97 KiB Text; so viel hat kein Export"},
        {"eigenschaft", 1, header, Property(std::string(70000, 'p')),
         " hat in Kopfzeilen, ersten Zeilen und Eigenschaften zusammen mehr als 97 KiB Text; so viel hat kein Export"},
        {"zeile", 1, Row(1, Shared(35)), {},
         ": Zeile 1: Texte zusammen länger als 1 MiB, so lange Zeilen liest Velmar nicht (xl/worksheets/sheet1.xml)"},
        {"eigenschaften", 1, header, Property(std::string(5000, 'p')),
         ": Eigenschaften des Dokuments zusammen länger als 4 KiB, so lange liest Velmar nicht (docProps/custom.xml)"},
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File(std::string(c.name) + ".xlsx");
        WriteTemplate(path, c.sheets, c.rows, c.custom);
        TemplateBounds bounds = small;
        // With the small limit of 4096 the property would be refused for its own length. Raised to
        // 1 MiB, it lets the 70000 bytes through to the bound on all held text, which this case is
        // about.
        if (std::string(c.name) == "eigenschaft")
            bounds.workbook.propertyBytes = 1024 * 1024;
        try {
            const PanelTemplate t = ReadPanelTemplate(path, bounds);
            // Reached only when nothing was thrown, so a case that expects a refusal fails here.
            EXPECT_EQ(c.refused, "");
            EXPECT_EQ(t.sheets.size(), static_cast<std::size_t>(c.sheets));
        } catch (const ExportError& e) {
            // Refusals of a row or a part begin with the path itself, those of the template as a
            // whole with "Die Vorlage" before it. The leading colon in the table tells them apart.
            const std::string expected = c.refused.starts_with(":") ? path + c.refused : "Die Vorlage " + path + c.refused;
            EXPECT_EQ(e.what(), expected);
            // Shows that the file is well formed and that only the small bounds made it fail.
            EXPECT_NO_THROW(ReadPanelTemplate(path));  // within the defaults
        }
    }
}

}  // namespace
}  // namespace velmar::testing
