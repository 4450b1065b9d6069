// The tag file beside the alarm file: the trigger tag's one line, and the
// sources it cannot address.

#include "panel/tag_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export/message_table.h"
#include "export/text_table.h"
#include "panel/panel_export.h"
#include "tab_records.h"
#include "temp_dir.h"

namespace velmar::testing {
namespace {

using Fields = std::vector<std::string>;

// The tests hand small sources to WriteTagFile and check the written file to the character, or the
// refusal and that no file is left behind. Source builds such a source with one alarm, since only
// its block and length matter to the tag line. Lines decodes the file by hand instead of with the
// program's own reader, so that an error common to writer and reader would still show. One further
// test sends bad names through the write function of each entry in PanelFormats, starting from a
// source file on disk.
AlarmSource Source(std::string name, std::string block, std::int64_t length)
{
    AlarmSource s;
    s.source = std::move(name);
    s.block = std::move(block);
    Alarm a;
    a.number = 1;
    s.alarms = {a};
    s.length = length;
    return s;
}

// The file's lines decoded, after its form: byte-order mark, UTF-16 LE of
// ASCII, CR LF after every line including the last.
std::vector<std::string> Lines(const std::string& path)
{
    const std::string raw = ReadBytes(path);
    // EXPECT and not ASSERT here and below, because ASSERT cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(raw.starts_with("\xFF\xFE"));
    std::string text;
    // Begins behind the two bytes of the mark and takes pairs, low byte first. For ASCII the high
    // byte is zero, so the low byte alone is the character.
    for (std::size_t i = 2; i + 1 < raw.size(); i += 2) {
        EXPECT_EQ(raw[i + 1], '\0') << "not ASCII at byte " << i;
        text.push_back(raw[i]);
    }
    EXPECT_TRUE(text.ends_with("\r\n"));
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find("\r\n", at);
        // The line was cut at CR LF, so a CR or LF still in it stands alone and would be a wrong
        // line end.
        EXPECT_EQ(text.substr(at, end - at).find_first_of("\r\n"), std::string::npos);
        lines.push_back(text.substr(at, end - at));
        // Without another CR LF the rest of the text is the last line and the loop ends. After a
        // final CR LF `at` equals the size, so no empty line is added at the end.
        at = end == std::string::npos ? text.size() : end + 2;
    }
    return lines;
}

// The tag export of the panel software: 20 columns described one a line,
// an empty line around the descriptions, values bare between tabs.
TEST(TagFileTest, LinesAsThePanelSoftwareWritesThem)
{
    TempDir folder;
    const std::string path = folder.File("t.tags.csv");
    AlarmWorkbookOptions options;
    options.connection = "PLC_1";
    // The result is the number of tags written, one per source.
    EXPECT_EQ(WriteTagFile({Source("a.awl", "DB 13", 8), Source("b.awl", "DB14", 1250)}, options, path, 0), 2);
    // The tag's name keeps the block's spelling, "DB 13" or "DB14", while the address is always
    // written with a blank, "DB 14 DBW 0". The array count is the length in words of two bytes: 8
    // gives 4, 1250 gives 625.
    const std::vector<std::string> expected = {
        "# Automatically generated tag export file.",
        "",  // the date
        "# @V1.0.0",
        "",
        "#Column A: tag name (mandatory - without apostrophe)",
        "#Column B: connection (if empty then internal)",
        "#Column C: address (depends on the based connection)",
        "#Column D: data type (depends on the based connection)",
        "#Column E: length (necessary if data type is string)",
        "#Column F: array count",
        "#Column G: acquisition mode (1 = On Demand 2 = cyclic on use (Default) 3 = cyclic continuous)",
        "#Column H: acquisition cycle e.g. 1 s",
        "#Column I: Upper Limit (floating point number)",
        "#Column J: Additional Upper Limit (floating point number)",
        "#Column K: Additional Lower Limit (floating point number)",
        "#Column L: Lower Limit (floating point number)",
        "#Column M: Linear scaling (0 or false, 1 or true)",
        "#Column N: Upper PLC scaling value (floating point number)",
        "#Column O: Lower PLC scaling value (floating point number)",
        "#Column P: Upper HMI scaling value (floating point number)",
        "#Column Q: Lower HMI scaling value (floating point number)",
        "#Column R: start value (type depends on the based data type)",
        "#Column S: UpdateID",
        "#Column T: Comment (max. 500 characters)",
        "",
        "DB 13\tPLC_1\tDB 13 DBW 0\tWord\t\t4\t2\t1 s\t\t\t\t\t0\t10\t0\t100\t0\t\t0\t",
        "DB14\tPLC_1\tDB 14 DBW 0\tWord\t\t625\t2\t1 s\t\t\t\t\t0\t10\t0\t100\t0\t\t0\t",
    };
    std::vector<std::string> lines = Lines(path);
    // One line more than expected, for the program's own first line, which is checked by its
    // beginning only. The size must be right before the lines are indexed.
    ASSERT_EQ(lines.size(), expected.size() + 1);
    EXPECT_TRUE(lines[0].starts_with("# Velmar ")) << lines[0];
    EXPECT_TRUE(lines[2].starts_with("# ") && lines[2].size() > 2) << lines[2];
    // Once the first line is gone, the date has moved from index 2 to 1. It changes from run to
    // run, so it is emptied to match the empty entry in `expected`.
    lines.erase(lines.begin());
    lines[1].clear();
    EXPECT_EQ(lines, expected);
    // The reader of tables splits them as the panel software does.
    EXPECT_EQ(TabRecords(path).back().size(), 20u);
}

// A value that would shift or split the line without quotes is refused.
TEST(TagFileTest, NamesThatWouldBreakTheLineAreRefused)
{
    TempDir folder;
    const std::string path = folder.File("t.tags.csv");
    // One bad character per case, in the tag or in the connection. The refusal names the source
    // file, then which of the two it is, then the value as given.
    const struct {
        std::string tag;
        std::string connection;
        std::string refusal;
    } cases[] = {
        {"A\tB", "PLC_1", "a.awl: Triggervariable „A\tB“ enthält einen Tabulator"},
        {"AB", "PLC\n1", "a.awl: Verbindung „PLC\n1“ enthält einen Zeilenumbruch"},
        {"A\"B", "PLC_1", "a.awl: Triggervariable „A\"B“ enthält ein doppeltes Anführungszeichen"},
    };
    for (const auto& c : cases) {
        AlarmWorkbookOptions options;
        options.tag = c.tag;
        options.connection = c.connection;
        try {
            WriteTagFile({Source("a.awl", "DB 13", 8)}, options, path, 0);
            // Records the failure without throwing, so the remaining cases still run.
            ADD_FAILURE() << c.refusal << ": not refused";
        } catch (const ExportError& e) {
            EXPECT_TRUE(std::string(e.what()).starts_with(c.refusal)) << e.what();
        }
        // A refusal must leave no file, not even one with only the descriptions in it.
        EXPECT_FALSE(Exists(path));
    }
}

// Every panel export refuses such a name given, whoever calls it.
TEST(TagFileTest, EveryPanelExportRefusesANameThatWouldBreakItsLines)
{
    TempDir folder;
    // The exports take paths and read the source themselves, so this has to be a valid block on
    // disk; otherwise they could refuse it for another reason.
    const std::string source = folder.Write(
        "a.awl", "DATA_BLOCK DB 13\r\n  STRUCT\r\n   Stoer_0009 : BOOL ; //a\r\n  END_STRUCT ;\r\n");
    const std::string output = folder.File("out");
    for (const PanelFormat& format : PanelFormats()) {
        // Each set of options has one bad value and defaults elsewhere, so a refusal can only come
        // from that value.
        AlarmWorkbookOptions tag, alarmClass, connection;
        tag.tag = "A\nB";
        alarmClass.alarmClass = "Err\tors";
        connection.connection = "PLC\x7F";
        const struct {
            // A reference, not a copy: the three options above must live as long as the table,
            // which they do within one pass of the loop.
            const AlarmWorkbookOptions& options;
            std::string refusal;
        } cases[] = {
            {tag, "Triggervariable „A\nB“ enthält einen Zeilenumbruch"},
            {alarmClass, "Alarmklasse „Err\tors“ enthält einen Tabulator"},
            {connection, "Verbindung „PLC\x7F“ enthält das Steuerzeichen U+007F"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(format.name) + ": " + c.refusal);
            try {
                format.write({source}, c.options, output, {}, {});
                ADD_FAILURE() << "not refused";
            } catch (const ExportError& e) {
                // The message begins with the setting and not with a file's name, as the fault
                // lies in the options and not in a source.
                EXPECT_TRUE(std::string(e.what()).starts_with(c.refusal)) << e.what();
            }
            // All formats and cases share this path, so an output left by one would also fail
            // those after it.
            EXPECT_FALSE(Exists(output));
        }
    }
}

TEST(TagFileTest, TagsWithoutAddressOrOnOneDbAreRefused)
{
    TempDir folder;
    const std::string path = folder.File("t.tags.csv");
    struct Case {
        const char* name;
        std::vector<AlarmSource> sources;
        std::string refusal;
        UserSetting wanted;
    };
    // A quoted name carries no number to build an address from; the user can supply it, so the
    // exception names DbNumber. Two sources on one DB are found by number, not by spelling, "DB
    // 13" and "DB13" being the same. No single setting is named for that, hence None.
    const Case cases[] = {
        {"symbolic name", {Source("p3.awl", "\"Stoermeldungen_P3\"", 8)},
         "p3.awl: der Baustein „Stoermeldungen_P3“ nennt keine DB-Nummer, sie ist anzugeben", UserSetting::DbNumber},
        {"one DB twice", {Source("a.awl", "DB 13", 8), Source("b.awl", "DB13", 8)},
         "a.awl und b.awl: derselbe DB 13, ihre Alarme lägen auf denselben Bits", UserSetting::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            WriteTagFile(c.sources, {}, path, 0);
            ADD_FAILURE() << "not refused";
        } catch (const ExportError& e) {
            EXPECT_TRUE(std::string(e.what()).starts_with(c.refusal)) << e.what();
            // Checked beside the text because a caller can ask for the missing setting by this
            // value without reading the message.
            EXPECT_EQ(e.Wanted(), c.wanted);
        }
        EXPECT_FALSE(Exists(path));
    }
}

}  // namespace
}  // namespace velmar::testing
