// The tag file beside the alarm file: the trigger tag's one line, and the
// sources it cannot address.

#include "panel/tag_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export/message_table.h"
#include "export/text_table.h"
#include "tab_records.h"
#include "temp_dir.h"

namespace velmar::testing {
namespace {

using Fields = std::vector<std::string>;

// A source with a single alarm, number 1, which is enough for these tests: the expected records
// depend on block name and length alone. The length counts bytes, so 8 comes out as an array of 4
// words.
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

TEST(TagFileTest, OneArrayOfWordsPerTriggerTag)
{
    TempDir folder;
    const std::string path = folder.File("t.tags.csv");
    AlarmWorkbookOptions options;
    options.connection = "PLC_1";
    EXPECT_EQ(WriteTagFile({Source("a.awl", "DB 13", 8), Source("b.awl", "DB14", 1250)}, options, path, 0), 2);
    const std::vector<Fields> records = TabRecords(path);
    // Records 0 to 3 are fixed comment lines, then comes one comment line per column, so the first
    // tag stands at index 4 plus the number of columns.
    const std::size_t comments = 4 + kTagFileColumns.size();
    ASSERT_EQ(records.size(), comments + 2);
    EXPECT_EQ(records[1], Fields{"# Automatically generated tag export file."});
    EXPECT_EQ(records[3], Fields{"# @V1.0.0"});
    EXPECT_EQ(records[4], Fields{"#Column A: tag name"});
    EXPECT_EQ(records[5], Fields{"#Column B: connection"});
    // The last column's letter is computed from the column count, so a column added at the end
    // needs no change here. One letter per column holds up to 26 columns.
    EXPECT_EQ(records[comments - 1][0].substr(0, 10), "#Column " + std::string(1, char('A' + kTagFileColumns.size() - 1)) + ":");
    const Fields first(records[comments].begin(), records[comments].begin() + 8);
    EXPECT_EQ(first, (Fields{"DB 13", "PLC_1", "DB 13 DBW 0", "Word", "", "4", "Cyclic on use", "1 s"}));
    EXPECT_EQ(records[comments].size(), kTagFileColumns.size());
    // The tag keeps the block name as the source spells it, "DB14", while the address is written
    // with a blank, "DB 14". 1250 bytes give 625 words.
    const Fields second(records[comments + 1].begin(), records[comments + 1].begin() + 6);
    EXPECT_EQ(second, (Fields{"DB14", "PLC_1", "DB 14 DBW 0", "Word", "", "625"}));
}

TEST(TagFileTest, TagsWithoutAddressOrOnOneDbAreRefused)
{
    TempDir folder;
    const std::string path = folder.File("t.tags.csv");
    struct Case {
        const char* name;
        std::vector<AlarmSource> sources;
        std::string refusal;
    };
    const Case cases[] = {
        {"symbolic name", {Source("p3.awl", "\"Stoermeldungen_P3\"", 8)},
         "p3.awl: der Baustein „Stoermeldungen_P3“ nennt keine DB-Nummer, sie ist mit --db anzugeben"},
        {"one DB twice", {Source("a.awl", "DB 13", 8), Source("b.awl", "DB13", 8)},
         "a.awl und b.awl: derselbe DB 13, ihre Alarme lägen auf denselben Bits"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            WriteTagFile(c.sources, {}, path, 0);
            ADD_FAILURE() << "not refused";
        } catch (const ExportError& e) {
            EXPECT_TRUE(std::string(e.what()).starts_with(c.refusal)) << e.what();
        }
        // The refusal has to come before the file is created. Both cases use the same path, so a
        // file left by the first would also show in the second.
        EXPECT_FALSE(Exists(path));
    }
}

}  // namespace
}  // namespace velmar::testing
