// The alarm workbook's languages and classes from the alarms' own data:
// a column per language, the source language first, its texts from the AWL
// (code page 1252) and the others from the translations; a template's
// language columns filled where the list has the language, and named where
// it has not.

#include "panel/alarm_workbook.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmar::testing {
namespace {

std::vector<std::string> Texts(const WorkbookRow& row)
{
    std::vector<std::string> out;
    for (const WorkbookCell& cell : row)
        out.push_back(cell.kind == WorkbookCell::Kind::Number ? "#" + std::to_string(static_cast<int>(cell.number))
                                                              : cell.text);
    return out;
}

// Two alarms: Öldruck (code page 1252) with an English and a Polish text
// and a class of its own, Tür with English only.
AlarmSource TwoAlarms()
{
    AlarmSource source;
    source.source = "db13.awl";
    source.block = "DB 13";
    source.length = 2;
    Alarm oil{9, 8, 3, "\xD6ldruck zu niedrig", {}, {}};
    oil.translations = {{"en-US", "Oil pressure low"}, {"pl-PL", "Ci\xC5\x9Bnienie oleju za niskie"}};
    oil.alarmClass = "Warnings";
    Alarm door{10, 9, 4, "T\xFCr offen", {}, {}};
    door.translations = {{"en-US", "Door open"}};
    source.alarms = {oil, door};
    return source;
}

TEST(AlarmWorkbookTest, OneColumnPerLanguageTheSourceFirst)
{
    AlarmWorkbookOptions options;
    options.languages = {"en-US", "pl-PL", "de-DE"};  // the source language once, in front
    options.alarmClass = "Errors_Presse";
    std::vector<std::string> notes;
    const PanelWorkbook book = AlarmWorkbook({TwoAlarms()}, options, nullptr, notes);

    ASSERT_EQ(book.sheets.size(), 1u);
    EXPECT_EQ(book.sheets[0].name, "DiscreteAlarms");
    const auto& rows = book.sheets[0].rows;
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(Texts(rows[0]),
              (std::vector<std::string>{"ID", "Name", "Alarm text [de-DE], Alarm text", "Alarm text [en-US], Alarm text",
                                        "Alarm text [pl-PL], Alarm text", "FieldInfo [Alarm text]", "Class",
                                        "Trigger tag", "Trigger bit", "Acknowledgement tag", "Acknowledgement bit",
                                        "PLC acknowledgement tag", "PLC acknowledgement bit", "Group", "Report",
                                        "Info text [de-DE], Info text", "Info text [en-US], Info text",
                                        "Info text [pl-PL], Info text"}));
    EXPECT_EQ(Texts(rows[1]),
              (std::vector<std::string>{"#9", "DB 13_0009", "\xC3\x96ldruck zu niedrig", "Oil pressure low",
                                        "Ci\xC5\x9Bnienie oleju za niskie", "", "Warnings", "DB 13", "#8",
                                        "<No value>", "#0", "<No value>", "#0", "<No value>", "False", "", "", ""}));
    // No Polish text: empty; no class of its own: the option's.
    EXPECT_EQ(Texts(rows[2]),
              (std::vector<std::string>{"#10", "DB 13_0010", "T\xC3\xBCr offen", "Door open", "", "", "Errors_Presse",
                                        "DB 13", "#9", "<No value>", "#0", "<No value>", "#0", "<No value>", "False",
                                        "", "", ""}));
    EXPECT_EQ(rows[2][4].kind, WorkbookCell::Kind::Empty);
    EXPECT_TRUE(notes.empty());
    ASSERT_EQ(book.properties.size(), 1u);
    EXPECT_EQ(book.properties[0].name, "TIA_Version");
    EXPECT_EQ(book.properties[0].value, "1.1");
}

// A template in English first: its columns filled where the list has the
// language (en-US from the translations, de-DE the source); fr-FR, which the
// list lacks, stays empty and is named, as is pl-PL, which has no column.
TEST(AlarmWorkbookTest, TemplateLanguagesFilledWhereTheListHasThem)
{
    PanelTemplate layout;
    layout.sheets = {{"Other", {"X"}, {}},
                     {"DiscreteAlarms",
                      {"ID", "Alarm text [en-US], Alarm text", "Alarm text [fr-FR], Alarm text",
                       "Alarm text [de-DE], Alarm text", "Class", "Trigger tag", "Trigger bit", "Remark"},
                      {"1", "old", "ancien", "alt", "Störungen", "Alt", "0", "kept"}}};
    layout.properties = {{"TIA_Version", "1.2"}};
    AlarmWorkbookOptions options;
    options.language = "de-DE";
    options.languages = {"pl-PL"};
    std::vector<std::string> notes;
    const PanelWorkbook book = AlarmWorkbook({TwoAlarms()}, options, &layout, notes);

    const auto& rows = book.sheets[0].rows;
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(Texts(rows[1]), (std::vector<std::string>{"#9", "Oil pressure low", "", "\xC3\x96ldruck zu niedrig",
                                                        "Warnings", "DB 13", "#8", "kept"}));
    // The class: the alarm's own, else the template's.
    EXPECT_EQ(Texts(rows[2]), (std::vector<std::string>{"#10", "Door open", "", "T\xC3\xBCr offen",
                                                        "St\xC3\xB6rungen", "DB 13", "#9", "kept"}));
    EXPECT_EQ(notes, (std::vector<std::string>{
                         "Die Vorlage hat die Sprache fr-FR, die Meldungsliste nicht; ihre Spalten bleiben leer",
                         "Die Vorlage hat keine Spalte für die Sprache pl-PL, sie fehlt in der Mappe"}));
    EXPECT_EQ(book.properties[0].value, "1.2");
}

}  // namespace
}  // namespace velmar::testing
