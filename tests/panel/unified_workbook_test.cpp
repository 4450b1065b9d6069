// The Unified panels' workbooks of portal blocks, standard and optimized,
// and of classic DBs, below the command line: one alarm and one BOOL tag
// per message, named after block and member, reached symbolically or at
// the member's address; written to a real workbook and read back.

#include "panel/unified_alarm_workbook.h"
#include "panel/unified_tag.h"
#include "panel/unified_tag_workbook.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../common/temp_dir.h"
#include "export/message_table.h"
#include "export/text_table.h"
#include "export/workbook.h"

namespace velmar::testing {
namespace {

// The tests build alarm and tag workbooks in memory from the sources that PortalBlock and
// ClassicBlock make, and compare them with tables of strings. Texts turns cells into strings and
// Under picks them by header, so that the tables need not follow the column order. Both workbooks
// are made from the same source, because an alarm's trigger tag has to be a name that the tag
// workbook defines. The last test goes further: it writes the alarm workbooks to disk with
// WriteWorkbook and reads them with ReadTextTable.
std::vector<std::string> Texts(const WorkbookRow& row)
{
    std::vector<std::string> out;
    for (const WorkbookCell& cell : row) {
        // The "#" keeps the number 101 apart from the text "101", so a cell of the wrong kind
        // fails the comparison. An empty cell becomes "-" and so differs from an empty text.
        if (cell.kind == WorkbookCell::Kind::Number)
            out.push_back("#" + std::to_string(static_cast<long long>(cell.number)));
        else
            out.push_back(cell.kind == WorkbookCell::Kind::Empty ? "-" : cell.text);
    }
    return out;
}

// The cells of `row` under the headers `wanted`, found in `header`.
std::vector<std::string> Under(const WorkbookRow& header, const WorkbookRow& row, const std::vector<std::string>& wanted)
{
    std::vector<std::string> out;
    for (const std::string& h : wanted) {
        std::size_t c = 0;
        // Stops at the first header with exactly this text, or at the header's size if there is
        // none.
        while (c < header.size() && header[c].text != h)
            ++c;
        // A missing column, or a row too short to reach it, gives a text that names the header.
        // The failed comparison then says what is missing instead of reading past the row's end.
        out.push_back(c < row.size() ? Texts({row[c]}).front() : "(keine Spalte " + h + ")");
    }
    return out;
}

Alarm Message(std::int32_t number, std::string member, std::string text,
              std::map<std::string, std::string> translations = {})
{
    Alarm alarm;
    alarm.number = number;
    alarm.line = 10 + number;
    alarm.name = std::move(member);
    alarm.text = std::move(text);  // code page 1252
    alarm.translations = std::move(translations);
    return alarm;
}

// A portal block of three messages in three languages; optimized, with a
// blank in its name, or standard.
AlarmSource PortalBlock(bool optimized)
{
    AlarmSource source;
    source.source = optimized ? "Cyclic Command.db" : "Alarms_DB.xml";
    source.block = optimized ? "\"Cyclic Command\"" : "\"Alarms_DB\"";
    source.portal = true;
    source.optimized = optimized;
    // Message 2 has no Polish and message 3 no English, to show what a missing translation
    // becomes. The literal for "Überlast" is split because a hex escape takes in all hex digits
    // that follow, and "be" would be two more.
    source.alarms = {
        Message(1, "Pumps.ContactorNotON_1", "Sch\xFCtz nicht EIN", {{"en-US", "Contactor not ON"}, {"pl-PL", "Stycznik"}}),
        Message(2, "Pumps.Overload", "\xDC" "berlast", {{"en-US", "Overload"}}),
        Message(3, "Faults[3]", "St\xF6rung 3", {{"pl-PL", "Usterka 3"}}),
    };
    return source;
}

// The messages have no member name, so the workbooks must form names from the number, such as
// Stoer_0010. `name` decides how the block is reached: "DB 13" carries a number, a quoted name
// does not.
AlarmSource ClassicBlock(const std::string& name)
{
    AlarmSource source;
    source.source = "db13.awl";
    source.block = name;
    source.length = 4;
    // Stoer_0001 at DBX0.0 (bit 8), Stoer_0010 at DBX1.1 (bit 1), Stoer_0017 at DBX2.0 (bit 24).
    Alarm a = Message(1, "", "Not-Aus");
    // Bits are counted within words whose high byte comes first: 0 to 7 lie in the word's second
    // byte, 8 to 15 in its first. So 8 is DBX0.0 and 1 is DBX1.1, while 24 is bit 8 of the second
    // word and gives DBX2.0.
    a.trigger = 8;
    Alarm b = Message(10, "", "T\xFCr offen");
    b.trigger = 1;
    Alarm c = Message(17, "", "Druck");
    c.trigger = 24;
    source.alarms = {a, b, c};
    return source;
}

TEST(UnifiedWorkbookTest, PortalBlocksGetANamedBoolTagPerMessage)
{
    // In the HMI name the quotes are dropped and a dot, bracket or blank becomes "_", so
    // "Alarms_DB".Faults[3] turns into Alarms_DB_Faults_3_. The PLC tag keeps the block's
    // spelling, since the controller is addressed by it. Each message has a BOOL of its own, so
    // the trigger bit is 0 throughout. The placeholder is "<No value>" in the alarms but "<No
    // Value>" in the tags; the two spellings are compared exactly.
    const struct {
        bool optimized;
        std::vector<std::vector<std::string>> alarms;  // ID, Name, de, en, pl, Trigger tag, bit, mode
        std::vector<std::vector<std::string>> tags;    // Name, PLC tag, Access Method, Address, Comment [en-US]
    } cases[] = {
        {false,
         {{"#101", "Alarms_DB_Pumps_ContactorNotON_1", "Sch\u00fctz nicht EIN", "Contactor not ON", "Stycznik",
           "Alarms_DB_Pumps_ContactorNotON_1", "#0", "On rising edge"},
          {"#102", "Alarms_DB_Pumps_Overload", "\u00dcberlast", "Overload", "<No value>", "Alarms_DB_Pumps_Overload",
           "#0", "On rising edge"},
          {"#103", "Alarms_DB_Faults_3_", "St\u00f6rung 3", "<No value>", "Usterka 3", "Alarms_DB_Faults_3_", "#0",
           "On rising edge"}},
         {{"Alarms_DB_Pumps_ContactorNotON_1", "\"Alarms_DB\".Pumps.ContactorNotON_1", "Symbolic access", "<No Value>",
           "Contactor not ON"},
          {"Alarms_DB_Pumps_Overload", "\"Alarms_DB\".Pumps.Overload", "Symbolic access", "<No Value>", "Overload"},
          {"Alarms_DB_Faults_3_", "\"Alarms_DB\".Faults[3]", "Symbolic access", "<No Value>", "<No Value>"}}},
        {true,
         {{"#101", "Cyclic_Command_Pumps_ContactorNotON_1", "Sch\u00fctz nicht EIN", "Contactor not ON", "Stycznik",
           "Cyclic_Command_Pumps_ContactorNotON_1", "#0", "On rising edge"},
          {"#102", "Cyclic_Command_Pumps_Overload", "\u00dcberlast", "Overload", "<No value>",
           "Cyclic_Command_Pumps_Overload", "#0", "On rising edge"},
          {"#103", "Cyclic_Command_Faults_3_", "St\u00f6rung 3", "<No value>", "Usterka 3", "Cyclic_Command_Faults_3_",
           "#0", "On rising edge"}},
         {{"Cyclic_Command_Pumps_ContactorNotON_1", "\"Cyclic Command\".Pumps.ContactorNotON_1", "Symbolic access",
           "<No Value>", "Contactor not ON"},
          {"Cyclic_Command_Pumps_Overload", "\"Cyclic Command\".Pumps.Overload", "Symbolic access", "<No Value>",
           "Overload"},
          {"Cyclic_Command_Faults_3_", "\"Cyclic Command\".Faults[3]", "Symbolic access", "<No Value>",
           "<No Value>"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.optimized ? "optimized" : "standard");
        AlarmWorkbookOptions options;
        // Only the translations are listed; the source language, de-DE, gets its column without
        // being named.
        options.languages = {"en-US", "pl-PL"};
        // IDs count up from here by message number: message 1 gets 101, message 3 gets 103.
        options.firstId = 101;
        std::vector<std::string> notes;
        const PanelWorkbook alarms = UnifiedAlarmWorkbook({PortalBlock(c.optimized)}, options, nullptr, notes);
        ASSERT_EQ(alarms.sheets.size(), 1u);
        const auto& a = alarms.sheets[0].rows;
        // The header and three messages. An ASSERT, because the rows are indexed below.
        ASSERT_EQ(a.size(), 4u);
        // 44 columns with the source language alone and 11 more for each of the two translations,
        // 66 in all.
        EXPECT_EQ(a[0].size(), 44u + 11u * 2u);
        for (std::size_t r = 0; r < c.alarms.size(); ++r)
            EXPECT_EQ(Under(a[0], a[r + 1],
                            {"ID", "Name", "Alarm text [de-DE], Alarm text 1", "Alarm text [en-US], Alarm text 1",
                             "Alarm text [pl-PL], Alarm text 1", "Trigger tag", "Trigger bit", "Trigger mode"}),
                      c.alarms[r]);

        const PanelWorkbook tags = UnifiedTagWorkbook({PortalBlock(c.optimized)}, options, nullptr, notes);
        ASSERT_EQ(tags.sheets.size(), 2u);
        const auto& t = tags.sheets[0].rows;
        ASSERT_EQ(t.size(), 4u);
        // Here a further language costs one column, so two of them make 32.
        EXPECT_EQ(t[0].size(), 30u + 2u);
        for (std::size_t r = 0; r < c.tags.size(); ++r)
            EXPECT_EQ(Under(t[0], t[r + 1], {"Name", "PLC tag", "Access Method", "Address", "Comment [en-US]"}),
                      c.tags[r]);
        EXPECT_EQ(Under(t[0], t[1], {"DataType", "HMI DataType", "Connection", "Scope"}),
                  (std::vector<std::string>{"Bool", "Bool", "HMI_Connection_1", "System-wide"}));
        // A translation that is missing for single messages is shown by the placeholder and gives
        // no note.
        EXPECT_TRUE(notes.empty());
    }
}

TEST(UnifiedWorkbookTest, ClassicBlocksAtTheirAddressOrByTheirField)
{
    // A DB number, from the block's name or from the options, leads to an absolute address and
    // leaves the PLC tag empty. Without one the tag is symbolic and the address stays empty. The
    // number given as 7 changes only the access: the names are still formed from the block,
    // Stoermeldungen_P3. The alarm's name leaves out "Stoer_", which the tag's name has.
    const struct {
        std::string block;
        std::optional<std::int32_t> db;
        std::string alarmName;                       // of Stoer_0010
        std::vector<std::vector<std::string>> tags;  // Name, PLC tag, Access Method, Address
    } cases[] = {
        {"DB 13", {}, "DB_13_0010",
         {{"DB_13_Stoer_0001", "<No Value>", "Absolute access", "%DB13.DBX0.0"},
          {"DB_13_Stoer_0010", "<No Value>", "Absolute access", "%DB13.DBX1.1"},
          {"DB_13_Stoer_0017", "<No Value>", "Absolute access", "%DB13.DBX2.0"}}},
        {"\"Stoermeldungen_P3\"", {}, "Stoermeldungen_P3_0010",
         {{"Stoermeldungen_P3_Stoer_0001", "\"Stoermeldungen_P3\".Stoer_0001", "Symbolic access", "<No Value>"},
          {"Stoermeldungen_P3_Stoer_0010", "\"Stoermeldungen_P3\".Stoer_0010", "Symbolic access", "<No Value>"},
          {"Stoermeldungen_P3_Stoer_0017", "\"Stoermeldungen_P3\".Stoer_0017", "Symbolic access", "<No Value>"}}},
        {"\"Stoermeldungen_P3\"", 7, "Stoermeldungen_P3_0010",
         {{"Stoermeldungen_P3_Stoer_0001", "<No Value>", "Absolute access", "%DB7.DBX0.0"},
          {"Stoermeldungen_P3_Stoer_0010", "<No Value>", "Absolute access", "%DB7.DBX1.1"},
          {"Stoermeldungen_P3_Stoer_0017", "<No Value>", "Absolute access", "%DB7.DBX2.0"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.block);
        AlarmWorkbookOptions options;
        options.db = c.db;
        std::vector<std::string> notes;
        // The same source and options go to both workbooks, so that the trigger tag can be
        // compared with the tag's name further down.
        const PanelWorkbook tags = UnifiedTagWorkbook({ClassicBlock(c.block)}, options, nullptr, notes);
        const auto& t = tags.sheets[0].rows;
        ASSERT_EQ(t.size(), 4u);
        for (std::size_t r = 0; r < c.tags.size(); ++r)
            EXPECT_EQ(Under(t[0], t[r + 1], {"Name", "PLC tag", "Access Method", "Address"}), c.tags[r]);
        const PanelWorkbook alarms = UnifiedAlarmWorkbook({ClassicBlock(c.block)}, options, nullptr, notes);
        const auto& a = alarms.sheets[0].rows;
        // Row 2 is Stoer_0010. Without a first ID the ID is the message's number, 10. The trigger
        // tag must be the name from the tag table, and the bit is 0 although the source's trigger
        // is 1, because the tag is that single bit and not the whole word.
        EXPECT_EQ(Under(a[0], a[2], {"ID", "Name", "Trigger tag", "Trigger bit"}),
                  (std::vector<std::string>{"#10", c.alarmName, c.tags[1][0], "#0"}));
    }
}

TEST(UnifiedWorkbookTest, NamesThatWouldClashAreRefusedWithBothLines)
{
    // Dots and underscores both end up as "_", so two members that differ in the block can get one
    // name in the panel.
    AlarmSource one = PortalBlock(false);
    one.alarms[1].name = "Pumps_ContactorNotON.1";  // Alarms_DB_Pumps_ContactorNotON_1 again
    AlarmSource cased = PortalBlock(false);
    cased.alarms[2].name = "PUMPS.CONTACTORNOTON_1";  // the panels' names ignore case
    // The same block from a second file: names have to be unique over all sources of an export,
    // not only within one.
    AlarmSource other = PortalBlock(false);
    other.source = "Zweiter.xml";
    // The message gives both places, with the file's name repeated only when the second lies in
    // another file, and then the name in the spelling of the first.
    const struct {
        std::vector<AlarmSource> sources;
        std::string message;
    } cases[] = {
        {{one}, "Alarms_DB.xml: Zeile 11 und Zeile 12: beide Meldungen hie\u00dfen \u201e"
                "Alarms_DB_Pumps_ContactorNotON_1\u201c"},
        {{cased}, "Alarms_DB.xml: Zeile 11 und Zeile 13: beide Meldungen hie\u00dfen \u201e"
                  "Alarms_DB_Pumps_ContactorNotON_1\u201c"},
        {{PortalBlock(false), other}, "Alarms_DB.xml: Zeile 11 und Zweiter.xml: Zeile 11: beide Meldungen hie\u00dfen "
                                      "\u201eAlarms_DB_Pumps_ContactorNotON_1\u201c"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> notes;
        // Both functions have the same signature, so one list can hold them. Each must refuse with
        // the same words, as either workbook may be built without the other.
        for (const auto write : {UnifiedAlarmWorkbook, UnifiedTagWorkbook}) {
            try {
                write(c.sources, {}, nullptr, notes);
                ADD_FAILURE() << "not refused: " << c.message;
            } catch (const ExportError& e) {
                EXPECT_TRUE(std::string(e.what()).starts_with(c.message)) << e.what();
            }
        }
    }
}

// A template of the user's own with one text column, [en-US]: the English
// translations go there, not the German source texts; its first alarm's
// area, origin and priority are kept, its info text is not.
TEST(UnifiedWorkbookTest, ATemplatesOnlyLanguageGetsItsTranslations)
{
    // The values stand for the first alarm of the user's own export. Some are settings worth
    // carrying over to new alarms; others, such as the old ID, text and trigger, belong to that
    // one alarm and must not reappear.
    PanelTemplate layout;
    layout.sheets.push_back({"DiscreteAlarms",
                             {"ID", "Name", "Alarm text [en-US], Alarm text 1", "Class", "Trigger tag", "Trigger bit",
                              "Priority", "Info text [en-US], Info text", "Area", "Origin", "Own column"},
                             {"1", "Old", "Old text", "Warning", "Old_Tag", "3", "7", "Old info", "Panel_2::Alarming",
                              "Press 3", "kept"}});
    std::vector<std::string> notes;
    // The options name no language. That English is wanted follows only from the template's column
    // header.
    const PanelWorkbook book = UnifiedAlarmWorkbook({PortalBlock(true)}, {}, &layout, notes);
    const auto& rows = book.sheets[0].rows;
    ASSERT_EQ(rows.size(), 4u);
    // The template decides which columns there are and in what order; none of the usual ones is
    // added.
    EXPECT_EQ(Texts(rows[0]), layout.sheets[0].header);
    // ID, name, text, trigger tag and bit are the message's own: the bit is 0, not the old 3.
    // Class, area, origin and the user's own column come from the template's row, and so does the
    // priority, whose text "7" is written as a number. The old info text gives way to the
    // placeholder, as it described another alarm.
    EXPECT_EQ(Texts(rows[1]), (std::vector<std::string>{"#1", "Cyclic_Command_Pumps_ContactorNotON_1",
                                                        "Contactor not ON", "Warning",
                                                        "Cyclic_Command_Pumps_ContactorNotON_1", "#0", "#7",
                                                        "<No value>", "Panel_2::Alarming", "Press 3", "kept"}));
    EXPECT_EQ(Texts(rows[3])[2], "<No value>");  // Faults[3] has no English
    // The source language has no column.
    EXPECT_EQ(notes, (std::vector<std::string>{"Die Vorlage hat keine Spalte f\u00fcr die Sprache de-DE, sie fehlt in "
                                               "der Mappe"}));
}

// Written to a real workbook and read back: the number from the ID (with
// the first ID) or from a classic alarm's name, the text of the language
// asked, "<No value>" read as no text.
TEST(UnifiedWorkbookTest, TheWorkbookReadsBack)
{
    TempDir dir;
    AlarmWorkbookOptions options;
    options.languages = {"en-US", "pl-PL"};
    options.firstId = 101;
    std::vector<std::string> notes;
    const std::string portal = dir.File("portal.xlsx");
    const PanelWorkbook book = UnifiedAlarmWorkbook({PortalBlock(true)}, options, nullptr, notes);
    // The properties are written along with the sheets, as PanelWorkbook keeps the two apart.
    WriteWorkbook(portal, book.sheets, book.properties);
    const std::string standard = dir.File("standard.xlsx");
    const PanelWorkbook standardBook = UnifiedAlarmWorkbook({PortalBlock(false)}, options, nullptr, notes);
    WriteWorkbook(standard, standardBook.sheets, standardBook.properties);
    const std::string classic = dir.File("classic.xlsx");
    // Made with the first ID 101 like the others, though one of the cases below reads it without
    // being told so.
    const PanelWorkbook classicBook = UnifiedAlarmWorkbook({ClassicBlock("DB 13")}, options, nullptr, notes);
    WriteWorkbook(classic, classicBook.sheets, classicBook.properties);

    // The last value of each choice is the first ID. With 101, the ID 101 is read as number 1;
    // without it, a portal alarm keeps 101, whereas a classic one takes the digits of its name, so
    // DB_13_0010 gives "0010" with its zeros. With the first ID the same alarm is "10". Portal
    // rows name no block, and the classic ones give "DB 13".
    const struct {
        std::string path;
        TextChoice choice;
        std::vector<std::vector<std::string>> rows;  // number, text, block
        std::string block;
    } cases[] = {
        {portal, {"de-DE", "", false, false, 101},
         {{"1", "Sch\u00fctz nicht EIN", ""}, {"2", "\u00dcberlast", ""}, {"3", "St\u00f6rung 3", ""}}, ""},
        {portal, {"pl-PL", "", false, false, 101}, {{"1", "Stycznik", ""}, {"2", "", ""}, {"3", "Usterka 3", ""}}, ""},
        {standard, {"en-US", "", false, false, 101},
         {{"1", "Contactor not ON", ""}, {"2", "Overload", ""}, {"3", "", ""}}, ""},
        // Without the first ID the portal alarms' numbers are their IDs.
        {portal, {"en-US", "", false, false, {}},
         {{"101", "Contactor not ON", ""}, {"102", "Overload", ""}, {"103", "", ""}}, ""},
        {classic, {"de-DE", "", false, false, {}},
         {{"0001", "Not-Aus", "DB 13"}, {"0010", "T\u00fcr offen", "DB 13"}, {"0017", "Druck", "DB 13"}}, "DB 13"},
        {classic, {"de-DE", "", false, false, 101},
         {{"1", "Not-Aus", "DB 13"}, {"10", "T\u00fcr offen", "DB 13"}, {"17", "Druck", "DB 13"}}, "DB 13"},
    };
    for (const auto& c : cases) {
        // The path alone would not do, as one file is read several times with different choices.
        SCOPED_TRACE(c.path + " " + c.choice.language);
        std::vector<std::vector<std::string>> got;
        const std::string block = ReadTextTable(c.path, {}, [&](TextRow&& row) {
            got.push_back({row.number, row.text, row.block});
        }, c.choice);
        // Compares order and count too, so a message without text in the chosen language must
        // still arrive as a row, with its text empty.
        EXPECT_EQ(got, c.rows);
        // The block is also returned for the table as a whole, and is empty where the rows name
        // none.
        EXPECT_EQ(block, c.block);
    }
}

}  // namespace
}  // namespace velmar::testing
