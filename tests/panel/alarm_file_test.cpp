// The alarm file of the panel generation between ProTool/Pro and the
// portal: its bytes, its languages and classes, and templates of other
// column sets, read back through the table reader's own record reader.

#include "panel/alarm_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/utf8.h"
#include "export/message_table.h"
#include "export/text_table.h"
#include "tab_records.h"
#include "temp_dir.h"

namespace velmar::testing {
namespace {

using Fields = std::vector<std::string>;

// A fixed moment, so that the date line is known: 2026-12-16 in every zone.
constexpr std::time_t kWhen = 1797422400;

// Builds one alarm of the list. The text is taken as single Windows-1252 bytes, so a caller writes
// Ö as \xD6, while translations and class are UTF-8 literals; mixing the two up would garble the
// expected columns. An empty class means the alarm states none, which lets the fallbacks of the
// writer show.
Alarm MakeAlarm(std::int32_t number, std::int32_t trigger, std::string cp1252, std::map<std::string, std::string> tr = {},
                std::string alarmClass = {})
{
    Alarm a;
    a.number = number;
    a.trigger = trigger;
    a.text = std::move(cp1252);
    a.translations = std::move(tr);
    a.alarmClass = std::move(alarmClass);
    return a;
}

// Wraps the alarms as one list from a single data block. The block name "DB 13" matters beyond
// labelling: it is what the Trigger tag column holds when the options name no tag.
AlarmSource Db13(std::vector<Alarm> alarms)
{
    AlarmSource s;
    s.source = "DB13.AWL";
    s.block = "DB 13";
    s.alarms = std::move(alarms);
    s.length = 4;
    return s;
}

// Widens ASCII to UTF-16 little-endian without a byte order mark, so that expected text can be
// searched for in raw file bytes: "D" becomes 44 00. UTF-8 input would come out wrong, since each
// byte turns into a character of its own.
std::string Utf16(std::string_view ascii)
{
    std::string out;
    for (char c : ascii)
        out += std::string{c, '\0'};
    return out;
}

// A template as the software writes it, from UTF-8 lines.
std::string TemplateBytes(const std::vector<std::string>& lines)
{
    // The byte order mark comes once, before the first line. Each character then goes out low byte
    // first, so ł (U+0142) becomes 42 01. Only two bytes are kept, hence lines must stay within
    // U+FFFF; anything above would lose its upper bits.
    std::string out = "\xFF\xFE";
    for (const std::string& line : lines) {
        for (std::size_t i = 0; i < line.size();) {
            const Utf8Char c = DecodeUtf8(line, i);
            out.push_back(static_cast<char>(c.codePoint & 0xFF));
            out.push_back(static_cast<char>(c.codePoint >> 8));
            i += c.length;
        }
        out += Utf16("\r\n");
    }
    return out;
}

TEST(AlarmFileTest, BytesCommentsHeaderAndOneQuotedLinePerAlarm)
{
    TempDir folder;
    const std::string path = folder.File("a.alarms.csv");
    std::vector<std::string> notes;
    // Default options keep the numbers of the list, 9 and 10. The second alarm has no text on
    // purpose: it still counts and gets its line.
    const auto n = WriteAlarmFile({Db13({MakeAlarm(9, 8, "\xD6ldruck \"zu\" niedrig"), MakeAlarm(10, 9, "")})}, {},
                                  path, kWhen, notes);
    EXPECT_EQ(n, 2);
    EXPECT_TRUE(notes.empty());
    const std::string bytes = ReadBytes(path);
    ASSERT_TRUE(bytes.starts_with("\xFF\xFE" + Utf16("//")));
    // The header between two empty lines, which the record reader skips.
    EXPECT_NE(bytes.find(Utf16("// @V1.0.0\r\n\r\n//Alarm type\t")), std::string::npos);
    EXPECT_NE(bytes.find(Utf16("Infotext[de-DE]\r\n\r\n\"D\"\t")), std::string::npos);
    // The last field of the last alarm is an Infotext without content. It still carries its
    // language prefix, so it is quoted, unlike a truly empty value, and the file ends with a
    // complete line.
    EXPECT_TRUE(bytes.ends_with(Utf16("\"de-DE=\"\r\n")));
    // Every line ends with CR LF: no LF without its CR.
    for (std::size_t at = bytes.find(Utf16("\n")); at != std::string::npos; at = bytes.find(Utf16("\n"), at + 2))
        EXPECT_EQ(bytes.substr(at - 2, 2), Utf16("\r")) << "at byte " << at;

    // From here the file is checked as parsed records. Seven are expected: four comment lines, the
    // header and two alarms, the empty lines not counting.
    const std::vector<Fields> records = TabRecords(path);
    ASSERT_EQ(records.size(), 7u);
    EXPECT_EQ(records[0], Fields{"// Velmar " VELMAR_PROJECT_VERSION});
    EXPECT_EQ(records[1], Fields{"// Automatically generated alarm export file."});
    // The prefix stops at the tens digit of the day, and the rest of the line is left unchecked.
    EXPECT_TRUE(records[2][0].starts_with("// 2026-12-1")) << records[2][0];
    EXPECT_EQ(records[3], Fields{"// @V1.0.0"});
    EXPECT_EQ(records[4], (Fields{"//Alarm type", "Alarm number", "Alarm class", "Trigger tag", "Trigger bit number",
                                  "Acknowledgment HMI tag", "Acknowledgment HMI tag bit number",
                                  "Acknowledgment PLC tag", "Acknowledgment PLC tag bit number", "Alarm group",
                                  "Reported", "Text[de-DE]", "Field info[01]", "Field info[02]",
                                  "Infotext[de-DE]"}));
    EXPECT_EQ(records[5], (Fields{"D", "9", "Errors", "DB 13", "8", "", "0", "", "0", "", "0",
                                  "de-DE=Öldruck \"zu\" niedrig", "", "", "de-DE="}));
    EXPECT_EQ(records[6][11], "de-DE=");
    // The quote inside the text doubled, empty values bare between tabs.
    const std::string line = Utf16("\"D\"\t\"9\"\t\"Errors\"\t\"DB 13\"\t\"8\"\t\t\"0\"\t\t\"0\"\t\t\"0\"\t\"de-DE=") +
                             std::string("\xD6\0", 2) + Utf16("ldruck \"\"zu\"\" niedrig\"\t\t\t\"de-DE=\"\r\n");
    // Searched in the raw bytes because parsed records no longer show which values were quoted. Ö
    // is spelled as D6 00 with an explicit length of 2, as the zero byte would otherwise end the
    // literal.
    EXPECT_NE(bytes.find(line), std::string::npos);
}

// One Text and one Infotext column per language, the source language first;
// the class of each alarm from the list, else --class, else Errors.
TEST(AlarmFileTest, EveryLanguageAndEveryClass)
{
    TempDir folder;
    const std::vector<AlarmSource> sources{Db13({
        MakeAlarm(1, 0, "T\xFCr offen", {{"en-US", "Door open"}, {"pl-PL", "Drzwi otwarte, zażółć"}}, "Warnings"),
        MakeAlarm(2, 1, "Not-Halt", {{"pl-PL", "Wyłącznik awaryjny"}}),
    })};
    struct Case {
        const char* name;
        std::optional<std::string> classOption;
        std::string secondClass;
    };
    for (const Case& c : {Case{"default class", std::nullopt, "Errors"}, Case{"--class", "Störungen", "Störungen"}}) {
        SCOPED_TRACE(c.name);
        AlarmWorkbookOptions options;
        // The source language is not listed here, yet its columns are expected first.
        options.languages = {"en-US", "pl-PL"};
        options.alarmClass = c.classOption;
        // Renumbers the alarms 1 and 2 to 101 and 102; their trigger bits stay 0 and 1.
        options.firstId = 101;
        std::vector<std::string> notes;
        // Both cases write to the same path, so the count of seven records also shows that the
        // second run replaces the file instead of appending to it.
        const std::string path = folder.File("l.alarms.csv");
        WriteAlarmFile(sources, options, path, kWhen, notes);
        const std::vector<Fields> records = TabRecords(path);
        ASSERT_EQ(records.size(), 7u);
        // The eleven columns before the first Text column do not depend on the languages, so the
        // comparison starts at index 11.
        const Fields tail(records[4].begin() + 11, records[4].end());
        EXPECT_EQ(tail, (Fields{"Text[de-DE]", "Text[en-US]", "Text[pl-PL]", "Field info[01]", "Field info[02]",
                                "Infotext[de-DE]", "Infotext[en-US]", "Infotext[pl-PL]"}));
        // The alarm's own class wins: Warnings is expected in both cases, even with --class given.
        EXPECT_EQ(records[5], (Fields{"D", "101", "Warnings", "DB 13", "0", "", "0", "", "0", "", "0",
                                      "de-DE=Tür offen", "en-US=Door open", "pl-PL=Drzwi otwarte, zażółć", "", "",
                                      "de-DE=", "en-US=", "pl-PL="}));
        // This alarm has no English translation. Its column holds the bare prefix "en-US=" and
        // does not fall back to the German text.
        EXPECT_EQ(records[6], (Fields{"D", "102", c.secondClass, "DB 13", "1", "", "0", "", "0", "", "0",
                                      "de-DE=Not-Halt", "en-US=", "pl-PL=Wyłącznik awaryjny", "", "", "de-DE=",
                                      "en-US=", "pl-PL="}));
    }
}

// A template of fewer languages and columns of its own: its header is
// written, Velmar's columns filled by name, its first alarm's settings
// (class, acknowledgement, report) and unknown values kept.
TEST(AlarmFileTest, TemplateOfAnotherColumnSet)
{
    TempDir folder;
    const std::string tmpl = folder.Write(
        "mine.csv", TemplateBytes({
                        "// Written by the panel software",
                        "",
                        "//Alarm type\tAlarm number\tTrigger tag\tTrigger bit number\tText[en-US]\tText[de-DE]\t"
                        "Alarm class\tAcknowledgment PLC tag\tAcknowledgment PLC tag bit number\tReported\t"
                        "Sound\tInfotext[de-DE]",
                        "",
                        "\"A\"\t\"7\"\t\"Analog\"\t\"\"\t\"en-US=x\"\t\"de-DE=y\"\t\"System\"\t\t\t\"0\"\t\"2\"\t",
                        "\"D\"\t\"1\"\t\"Alt\"\t\"0\"\t\"en-US=Old\"\t\"de-DE=Alt\"\t\"Warnings\"\t\"Quitt\"\t\"3\"\t"
                        "\"1\"\t\"1\"\t\"de-DE=alte Info\"",
                        "\"D\"\t\"2\"\t\"Alt\"\t\"1\"\t\"en-US=Old\"\t\"de-DE=Alt\"\t\"Errors\"\t\"Andere\"\t\"4\"\t"
                        "\"0\"\t\"0\"\t",
                    }));
    const AlarmFileLayout layout = ReadAlarmFileTemplate(tmpl);
    ASSERT_EQ(layout.header.size(), 12u);
    // Index 7 is the Acknowledgment PLC tag. "Quitt" comes from the first line of type D; the
    // analog line before it has this field empty and is passed over, and the later "Andere" does
    // not replace it.
    EXPECT_EQ(layout.values[7], "Quitt");

    AlarmWorkbookOptions options;
    options.templatePath = tmpl;
    options.language = "de-DE";
    options.languages = {"pl-PL"};
    options.tag = "Stoer_P3";
    std::vector<std::string> notes;
    const std::string path = folder.File("t.alarms.csv");
    // Trigger bit 11 plus the template's distance of 3 - 0 gives acknowledgement bit 14. The alarm
    // and the options name no class, so the template's Warnings applies instead of Errors.
    WriteAlarmFile({Db13({MakeAlarm(17, 11, "Not-Halt", {{"pl-PL", "Stop"}})})}, options, path, kWhen, notes);
    const std::vector<Fields> records = TabRecords(path);
    // Four comment lines, the header and one alarm: the template's own three alarms are not
    // carried over.
    ASSERT_EQ(records.size(), 6u);
    EXPECT_EQ(records[4], layout.header);
    // Acknowledged on bit 3 of the trigger bit 0: each alarm 3 bits above its own.
    EXPECT_EQ(records[5], (Fields{"D", "17", "Stoer_P3", "11", "en-US=", "de-DE=Not-Halt", "Warnings", "Quitt", "14",
                                  "1", "1", "de-DE="}));
    // A language mismatch in either direction is reported as a note and does not stop the export.
    EXPECT_EQ(notes, (std::vector<std::string>{
                         "Die Vorlage hat die Sprache en-US, die Meldungsliste nicht; ihre Spalten bleiben leer",
                         "Sprache pl-PL fehlt in der Datei, die Vorlage hat keine Spalte Text[pl-PL]"}));
}

TEST(AlarmFileTest, TemplatesThatCannotCarryTheAlarmsAreRefused)
{
    TempDir folder;
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        std::optional<std::string> language;
        std::string refusal;
    };
    // Shared by all cases, which works because none of them may leave a file behind.
    const std::string path = folder.File("x.alarms.csv");
    const Case cases[] = {
        {"a workbook", {std::string("PK\x03\x04", 4)}, {}, "ist eine Arbeitsmappe; die Alarmdatei braucht eine Alarmdatei"},
        {"no header line", {"// nothing", "\"D\"\t\"1\""}, {}, "ist keine Alarmdatei: keine Kopfzeile, die mit //Alarm type beginnt"},
        {"no trigger bit", {"//Alarm type\tAlarm number\tTrigger tag\tText[de-DE]"}, {}, "Die Vorlage hat keine Spalte Trigger bit number"},
        {"no column of the language",
         {"//Alarm type\tAlarm number\tTrigger tag\tTrigger bit number\tText[de-DE]"}, "fr-FR",
         "Die Vorlage hat keine Spalte Text[fr-FR]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AlarmWorkbookOptions options;
        // The workbook signature must reach the file as raw bytes; TemplateBytes would put a byte
        // order mark before it and widen it. The name stays t.csv, so the refusal has to come from
        // the content.
        const bool zip = c.lines.front().starts_with("PK");
        options.templatePath = folder.Write("t.csv", zip ? c.lines.front() : TemplateBytes(c.lines));
        options.language = c.language;
        std::vector<std::string> notes;
        try {
            WriteAlarmFile({Db13({MakeAlarm(1, 0, "a")})}, options, path, kWhen, notes);
            ADD_FAILURE() << "not refused";
        } catch (const ExportError& e) {
            EXPECT_NE(std::string(e.what()).find(c.refusal), std::string::npos) << e.what();
        }
        // A refusal must come before any output exists, so that no partial alarm file is left for
        // import.
        EXPECT_FALSE(Exists(path));
    }
}

}  // namespace
}  // namespace velmar::testing
