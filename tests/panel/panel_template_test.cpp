// A template from the user's own export: its sheets, headers, kept values
// and properties as read, and the header words as compared.

#include "panel/panel_template.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "export/workbook.h"
#include "temp_dir.h"

namespace velmar::testing {
namespace {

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
    ASSERT_NE(tags, nullptr);
    EXPECT_EQ(tags->name, "Hmi Tags");
    // Empty cells at the header's end are no columns; the kept values are
    // the first row's under it.
    EXPECT_EQ(tags->header, (std::vector<std::string>{"Name", "Connection"}));
    EXPECT_EQ(tags->values, (std::vector<std::string>{"Alt", "PLC_1"}));
    EXPECT_EQ(layout.Sheet("Multiplexing"), nullptr);
    EXPECT_EQ(layout.Property("TIA_Version"), std::optional<std::string>("1.6"));
    EXPECT_EQ(layout.Property("tia_version"), std::nullopt);
}

TEST(PanelTemplateTest, HeadersComparedWithoutCaseAndExtraBlanks)
{
    const struct {
        std::string header;
        std::string folded;
    } folds[] = {
        {"Plc acknowledgement tag", "plc acknowledgement tag"},
        {"  PLC   Acknowledgement  Tag  ", "plc acknowledgement tag"},
        {"Alarm text [de-DE], Alarm text", "alarm text [de-de], alarm text"},
        {"", ""},
    };
    for (const auto& f : folds)
        EXPECT_EQ(FoldedHeader(f.header), f.folded) << f.header;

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

}  // namespace
}  // namespace velmar::testing
