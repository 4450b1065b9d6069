/*
 * Checks how header words are folded to one spelling and what is then told from them: the meaning
 * of a list's column, a header of the unified kind, an alarm text, a comment record or an alarm
 * sheet. ListColumnNamed takes the header as it stands in the file, while IsUnifiedHeader and
 * IsAlarmText are given words already folded.
 */
#include "table/column_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmar {
namespace {

// One folding for the list's header words and the panels' alike (the
// panels' own cases in panel_template_test).
TEST(ColumnNames, HeadersFoldOneWay)
{
    // Folding trims the blanks, narrows runs of them to one, drops dots and colons at the end
    // together with the blanks among them, and lowers ASCII letters: "Text . :" loses the colon,
    // the blank, the dot and the next blank and ends as "text".
    const struct {
        std::string header;
        std::string folded;
    } folds[] = {
        {"  Trigger   Bit  ", "trigger bit"},
        {"Nr.", "nr"},
        {" Meldetext: ", "meldetext"},
        {"Text . :", "text"},
        {"ÄNDERUNG", "Änderung"},  // ASCII letters only
        {"Zu\tprüfen", "zu\tprüfen"},  // a tab is no blank between words
        {"", ""},
        {" .", ""},
    };
    for (const auto& f : folds)
        EXPECT_EQ(FoldedHeader(f.header), f.folded) << f.header;
}

TEST(ColumnNames, TheListsHeaderWords)
{
    // The blank before the bracket decides: "Text[en-US]" is a text, "Text [en-US]" a translation,
    // and empty brackets name no column.
    const struct {
        const char* header;
        ListColumn column;
    } words[] = {
        {"Nummer", ListColumn::Number},
        {"NR.", ListColumn::Number},
        {"Meldungsnummer", ListColumn::Number},
        {"ID", ListColumn::Number},
        {"Text", ListColumn::Text},
        {"Meldung:", ListColumn::Text},
        {"Meldetext", ListColumn::Text},
        {"Alarm text [de-DE], Alarm text", ListColumn::Text},
        {"Text[en-US]", ListColumn::Text},  // the alarm file's, each language a text
        {"Text [en-US]", ListColumn::Translation},
        {"Text []", ListColumn::None},
        {"Baustein", ListColumn::Block},
        {"Trigger  tag", ListColumn::Block},
        {"Trigger bit", ListColumn::Bit},
        {"Trigger bit number", ListColumn::Bit},
        {"Klasse", ListColumn::Class},
        {"Alarm class", ListColumn::Class},
        {"Zu prüfen", ListColumn::Review},
        {"Name", ListColumn::Name},
        {"//Alarm type", ListColumn::Kind},
        {"Alarm kind", ListColumn::Kind},
        {"Zeile", ListColumn::None},
        {"Bemerkung", ListColumn::None},
    };
    for (const auto& w : words)
        EXPECT_EQ(ListColumnNamed(w.header), w.column) << w.header;

    // The number behind the second "Alarm text" makes the difference between the two long headers.
    EXPECT_TRUE(IsUnifiedHeader(FoldedHeader("Trigger mode")));
    EXPECT_TRUE(IsUnifiedHeader(FoldedHeader("Alarm text [de-DE], Alarm text 1")));
    EXPECT_FALSE(IsUnifiedHeader(FoldedHeader("Alarm text [de-DE], Alarm text")));
    EXPECT_TRUE(IsAlarmText("text[de-de]"));
    EXPECT_FALSE(IsAlarmText("text [de-de]"));

    // Slashes at the start are not enough: the header record "//Alarm type" has a second field and
    // must not be skipped as a comment.
    EXPECT_TRUE(IsCommentRecord({"// Automatically generated"}));
    EXPECT_FALSE(IsCommentRecord({"//Alarm type", "Text[de-DE]"}));
    EXPECT_FALSE(IsCommentRecord({"1", "//"}));
    EXPECT_FALSE(IsCommentRecord({}));

    // Sheet names match whatever their case, and an analog sheet is an alarm sheet without being a
    // discrete one.
    EXPECT_TRUE(IsAlarmSheet(kDiscreteSheet));
    EXPECT_TRUE(IsAlarmSheet("analogalarms"));
    EXPECT_FALSE(IsAlarmSheet("Alarms"));
    EXPECT_FALSE(IsAlarmSheet("DB13"));
    EXPECT_TRUE(IsDiscreteSheet("discreteALARMS"));
    EXPECT_FALSE(IsDiscreteSheet("AnalogAlarms"));
}

}  // namespace
}  // namespace velmar
