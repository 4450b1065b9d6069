/*
 * Writes small workbooks, CSV files and a JSON list to a temporary directory and checks which
 * sheets, blocks and languages ChoicesOf finds in each. The inputs are written first; one loop
 * then compares the result for each path with its expected Case, so a new kind of table needs its
 * file above the loop and its Case in the list.
 */
#include <gtest/gtest.h>

#include "export/text_table.h"
#include "export/workbook.h"
#include "temp_dir.h"

namespace velmar {
namespace {

using testing::TempDir;
using testing::WriteBytes;

// Makes every cell a text, also digits such as "1", so these sheets hold no number cells.
WorkbookRow Texts(const std::vector<std::string>& cells)
{
    WorkbookRow row;
    for (const std::string& cell : cells)
        row.push_back(WorkbookCell::Text(cell));
    return row;
}

// What a table offers to choose from, whatever its kind; an alarm workbook
// without de-DE offers its own languages instead of being refused.
TEST(TableChoices, SheetsBlocksAndLanguagesOfEachKind)
{
    TempDir dir;
    const std::string alarms = dir.File("alarme.xlsx");
    WriteWorkbook(alarms, {{"DiscreteAlarms",
                            {Texts({"ID", "Name", "Alarm text [en-US], Alarm text", "Alarm text [fr-FR], Alarm text",
                                    "Class", "Trigger tag", "Trigger bit"}),
                             Texts({"1", "a", "Pump", "Pompe", "Errors", "Stoer_P3", "0"}),
                             Texts({"2", "b", "Fan", "Ventilateur", "Errors", "Stoer_P4", "1"})}},
                           {"AnalogAlarms", {Texts({"ID"})}}});
    // The discrete alarms' sheet in any case, as a reading takes it.
    const std::string lower = dir.File("klein.xlsx");
    WriteWorkbook(lower, {{"AnalogAlarms", {Texts({"ID"})}},
                          {"discretealarms",
                           {Texts({"ID", "Name", "Alarm text [en-US], Alarm text", "Class", "Trigger tag", "Trigger bit"}),
                            Texts({"1", "a", "Pump", "Errors", "Stoer_P3", "0"})}}});
    const std::string list = dir.File("liste.csv");
    // The plain Text column counts as de-DE and the bracket in the last header names the second
    // language; the blocks come from Baustein.
    WriteBytes(list, "Nummer;Text;Zeile;Baustein;Text [en-US]\r\n1;Pumpe;3;DB 13;Pump\r\n2;Tor;4;DB 14;Gate\r\n");
    const std::string plain = dir.File("plain.csv");
    // Without a header line there is nothing to choose from: three empty lists, and no error.
    WriteBytes(plain, "1;Pumpe\r\n");
    const std::string json = dir.File("liste.json");
    WriteBytes(json, R"({"sources":[{"block":"DB 13","messages":[{"number":"0001","text":"Pumpe",)"
                     R"("translations":{"en-US":"Pump","pl-PL":"Pompa"}}]}]})");
    struct Case {
        std::string path;
        std::vector<std::string> sheets, blocks, languages;
    };
    // For alarms the blocks are the trigger tags in double quotes, and de-DE is missing because no
    // column carries it.
    for (const Case& c : {Case{alarms, {"DiscreteAlarms", "AnalogAlarms"}, {"\"Stoer_P3\"", "\"Stoer_P4\""},
                               {"en-US", "fr-FR"}},
                          Case{lower, {"AnalogAlarms", "discretealarms"}, {"\"Stoer_P3\""}, {"en-US"}},
                          Case{list, {}, {"DB 13", "DB 14"}, {"de-DE", "en-US"}},
                          Case{plain, {}, {}, {}},
                          Case{json, {}, {"DB 13"}, {"de-DE", "en-US", "pl-PL"}}}) {
        SCOPED_TRACE(c.path);
        const TableChoices choices = ChoicesOf(c.path);
        EXPECT_EQ(choices.sheets, c.sheets);
        EXPECT_EQ(choices.blocks, c.blocks);
        EXPECT_EQ(choices.languages, c.languages);
    }
}

}  // namespace
}  // namespace velmar
