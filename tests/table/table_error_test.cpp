/*
 * Checks that a TableError builds its message from the parts that are known, in the order file,
 * line, column and reason, and hands the parts back singly. A line of 0 and an empty column mean
 * that none is known, and neither then appears in the message.
 */
#include "table/table_error.h"

#include <gtest/gtest.h>

namespace velmar {
namespace {

TEST(TableError, NamesFileLineAndColumnWhereKnown)
{
    const TableError whole("t.csv", "leer");
    EXPECT_STREQ(whole.what(), "t.csv: leer");
    EXPECT_EQ(whole.Line(), 0);
    EXPECT_TRUE(whole.Column().empty());

    const TableError line("t.csv", 3, "keine Spalte Text");
    EXPECT_STREQ(line.what(), "t.csv: Zeile 3: keine Spalte Text");
    EXPECT_EQ(line.Line(), 3);
    EXPECT_EQ(line.Reason(), "keine Spalte Text");

    // The last argument names the setting the user is asked for; it does not show in the message.
    const TableError cell("t.csv", 12, "„Text [en-US]“", "zu lang", UserSetting::Language);
    EXPECT_STREQ(cell.what(), "t.csv: Zeile 12: Spalte „Text [en-US]“: zu lang");
    EXPECT_EQ(cell.Path(), "t.csv");
    EXPECT_EQ(cell.Column(), "„Text [en-US]“");
    EXPECT_EQ(cell.Wanted(), UserSetting::Language);
    EXPECT_EQ(whole.Wanted(), UserSetting::None);
}

}  // namespace
}  // namespace velmar
