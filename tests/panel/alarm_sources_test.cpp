// The sources of a panel export: held whole, or read again from their
// files one at a time.

#include "panel/alarm_sources.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "export/message_table.h"
#include "source_block.h"
#include "temp_dir.h"

namespace velmar::testing {
namespace {

// Flattens what ForEach hands out into one string per alarm, translations in order of their
// language code. The texts are copied inside the callback, so no row depends on an alarm after it
// returns.
std::vector<std::string> Rows(AlarmSources& sources, std::size_t i)
{
    std::vector<std::string> rows;
    sources.ForEach(i, [&](const AlarmSource& source, const Alarm& alarm) {
        std::string row = source.source + " " + std::to_string(alarm.number) + " " + alarm.text;
        for (const auto& [code, text] : alarm.translations)
            row += " [" + code + "] " + text;
        rows.push_back(row);
    });
    return rows;
}

TEST(AlarmSourcesTest, HeldSourcesFillTheirOutlineFromTheirAlarms)
{
    AlarmSource first;
    first.source = "a.awl";
    // Number, trigger bit, line, text. The highest number expected below is 9, although its bit is
    // the lower one.
    first.alarms = {{1, 8, 7, "eins"}, {9, 0, 8, "neun"}};
    first.alarms[1].translations = {{"en-US", "nine"}};
    AlarmSource empty;
    empty.source = "b.awl";
    empty.count = 5;  // an outline's count stays where no alarm is held
    empty.highest = 12;
    const auto sources = HeldSources({first, empty});
    const std::vector<AlarmSource>& outline = sources->Outline();
    ASSERT_EQ(outline.size(), 2u);
    EXPECT_EQ(outline[0].count, 2);
    EXPECT_EQ(outline[0].highest, 9);
    EXPECT_EQ(outline[1].count, 5);
    EXPECT_EQ(outline[1].highest, 12);
    EXPECT_EQ(Rows(*sources, 0), (std::vector<std::string>{"a.awl 1 eins", "a.awl 9 neun [en-US] nine"}));
    EXPECT_TRUE(Rows(*sources, 1).empty());
    // The same address: a held source is handed out itself, not as a copy.
    EXPECT_EQ(&sources->ReadPlain(0), &outline[0]);
    // One translated alarm in one source is enough, and the case of the language code does not
    // matter.
    EXPECT_TRUE(sources->Translated("EN-us"));
    EXPECT_FALSE(sources->Translated("pl-PL"));
    EXPECT_THROW(sources->ReadPlain(2), std::out_of_range);
}

TEST(AlarmSourcesTest, SourcesFromFilesReadEachAgainAndRefuseOneThatChanged)
{
    TempDir folder;
    const std::string a = folder.Write("a.awl", Block({"   Stoer_0001 : BOOL ; //eins", "   Stoer_0002 : BOOL ; //zwei"}));
    const std::string b = folder.Write("b.awl", Block({"   Stoer_0005 : BOOL ; //fünf"}));
    // The last argument false reads an outline: count, highest number and length, but no alarms.
    std::vector<AlarmSource> outline = {ReadAlarms(a, {}, false), ReadAlarms(b, {}, false)};
    EXPECT_TRUE(outline[0].alarms.empty());
    int rows = 0;
    const auto sources = SourcesFromFiles(outline, LanguageOptions{}, {}, [&] { ++rows; });
    // The second source is read before the first, so the order of reading is free.
    EXPECT_EQ(Rows(*sources, 1), (std::vector<std::string>{b + " 5 fünf"}));
    EXPECT_EQ(Rows(*sources, 0), (std::vector<std::string>{a + " 1 eins", a + " 2 zwei"}));
    // One call per alarm, 1 + 2; checked before ReadPlain reads the first file again.
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(sources->ReadPlain(0).alarms.size(), 2u);
    EXPECT_FALSE(sources->Translated("en-US"));

    // A source that no longer gives its outline's alarms, or whose DB has
    // another length, writes nothing.
    for (const std::string& changed : {Block({"   Stoer_0005 : BOOL ; //fünf", "   Stoer_0006 : BOOL ; //sechs"}),
                                       Block({"   Stoer_0005 : BOOL ; //fünf", "   Zaehler : INT ;"})}) {
        // The outline keeps the figures of the old file. The first change gives two alarms instead
        // of one; the second keeps alarm 5 as the only one, but the INT lengthens the DB from 2 to
        // 4 bytes.
        WriteBytes(b, changed);
        // Stands outside the try block: the refusal is expected from reading the source, not from
        // setting up the sources.
        const auto again = SourcesFromFiles(outline, LanguageOptions{}, {});
        try {
            Rows(*again, 1);
            // Reached only if the changed file was read without an exception.
            ADD_FAILURE() << "no refusal";
        } catch (const ExportError& e) {
            EXPECT_EQ(std::string(e.what()), b + " hat sich während des Exports geändert; nichts geschrieben");
        }
    }
}

}  // namespace
}  // namespace velmar::testing
