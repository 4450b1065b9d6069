#include "table/xlsx/shared_strings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "table/table_error.h"

namespace velmar {
namespace {

const std::string kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

TEST(SharedStrings, KeepsTheTextsTheSheetUsesAndReadsNoFurther)
{
    // Indices 3 and 1, one twice; a number cell whose value looks like an
    // index; a merged range behind the rows.
    const std::string sheet =
        "<worksheet xmlns=\"" + kMain + "\"><sheetData>"
        "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>3</v></c><c r=\"B1\"><v>2</v></c></row>"
        "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>1</v></c><c r=\"B2\" t=\"s\"><v>3</v></c></row>"
        "</sheetData><mergeCells><mergeCell ref=\"C4:C2\"/><mergeCell ref=\"A1:B1\"/></mergeCells></worksheet>";
    SharedStrings strings;
    std::vector<MergedRange> merged;
    TextPart sheetPart("t.xlsx", "xl/worksheets/sheet1.xml", sheet, 3);
    ScanSheet(sheetPart, strings, merged);
    EXPECT_EQ(strings.used, (std::vector<std::uint32_t>{1, 3}));
    ASSERT_EQ(merged.size(), 2u);
    EXPECT_EQ(merged[0].firstRow, 1);
    EXPECT_EQ(merged[1].firstRow, 2);
    EXPECT_EQ(merged[1].lastRow, 4);

    // Rich text runs joined, the phonetic reading left out, escapes read;
    // behind the last used string the part is broken, which is never read.
    const std::string list = "<sst xmlns=\"" + kMain + "\"><si><t>null</t></si>"
                             "<si><r><t>Motor</t></r><r><t xml:space=\"preserve\"> heiß</t></r>"
                             "<rPh><t>READING</t></rPh></si>"
                             "<si><t>zwei</t></si><si><t>drei_x000D_</t></si><si><t>vier</si>";
    TextPart listPart("t.xlsx", "xl/sharedStrings.xml", list, 7);
    ReadSharedTexts(listPart, strings);
    EXPECT_EQ(strings.count, 4u);
    EXPECT_EQ(strings.texts, (std::vector<std::string>{"Motor heiß", "drei\r"}));
}

TEST(SharedStrings, RefusesATextLongerThanACellHolds)
{
    SharedStrings strings;
    strings.used = {1};
    const std::string list = "<sst><si><t>a</t></si><si><t>" + std::string(32768, 'x') + "</t></si></sst>";
    TextPart part("t.xlsx", "xl/sharedStrings.xml", list);
    try {
        ReadSharedTexts(part, strings);
        ADD_FAILURE() << "read";
    } catch (const TableError& e) {
        EXPECT_STREQ(e.what(), "t.xlsx: Zelltext länger als 32767 Zeichen, mehr fasst eine Zelle nicht, Text 1 "
                               "(xl/sharedStrings.xml)");
    }
}

}  // namespace
}  // namespace velmar
