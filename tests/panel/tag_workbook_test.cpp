// The tag workbook's notes on the sources it leaves without a trigger tag,
// and the setting an edge names behind each of them.

#include "panel/tag_workbook.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmar::testing {
namespace {

AlarmSource Outline(std::string source, std::string block)
{
    AlarmSource s;
    s.source = std::move(source);
    s.block = std::move(block);
    s.count = 1;
    s.highest = 1;
    s.length = 2;
    return s;
}

TEST(TagWorkbook, NotesEachSourceWithoutDbNumberAsMendedByIt)
{
    std::vector<std::string> notes;
    const PanelWorkbook book = TagWorkbook(
        {Outline("a.awl", "DB 13"), Outline("b.awl", "\"Meldungen\""), Outline("c.awl", "")}, {}, nullptr, notes);
    ASSERT_FALSE(book.sheets.empty());
    EXPECT_EQ(book.sheets.front().rows.size(), 2u);  // the header and DB 13's tag
    const std::vector<std::string> expected = {
        "Nicht alle Triggervariablen geschrieben: der Baustein „Meldungen“ nennt keine DB-Nummer, sie ist anzugeben",
        "Nicht alle Triggervariablen geschrieben: c.awl nennt keinen Baustein und keine DB-Nummer"};
    EXPECT_EQ(notes, expected);
    for (const std::string& note : notes)
        EXPECT_EQ(SettingOfNote(note), UserSetting::DbNumber) << note;
    EXPECT_EQ(SettingOfNote("Die Vorlage ist ein Variablen-Export der Unified-Panels"), UserSetting::None);
    EXPECT_EQ(SettingOfNote(""), UserSetting::None);
}

}  // namespace
}  // namespace velmar::testing
