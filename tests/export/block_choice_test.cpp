/*
 * Checks how a table's rows are narrowed to one block. Each row's block name goes through Take(),
 * which answers whether the row counts under the user's choice; Block() follows after the last row
 * and names the block or throws a TableError listing the names seen. Choose() runs that sequence
 * and keeps either outcome in one struct.
 */
#include "export/block_choice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "table/table_error.h"

namespace velmar {
namespace {

// The fourth column of a list without header: a block's name as DbNumberOf
// reads one, or a symbolic name in quotes; anything else is a remark.
TEST(BlockChoice, ANameInTheFourthColumn)
{
    // DB is matched in capitals and its number must lie in 1 to 65535. Quotes count as a pair even
    // with nothing between them, but a single quote does not.
    const struct {
        const char* field;
        bool name;
    } cases[] = {
        {"DB 13", true},
        {"DB13", true},
        {"DB  13", true},
        {" DB 13 ", true},
        {"DB 1", true},
        {"DB 65535", true},
        {"\"Motor\"", true},
        {"\"\"", true},
        {"db 13", false},
        {"Db13", false},
        {"DB 0", false},
        {"DB 65536", false},
        {"DB 1a", false},
        {"DB", false},
        {"\"", false},
        {"Halle 2", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LooksLikeBlockName(c.field), c.name) << c.field;
    EXPECT_EQ(UnquotedBlockName(" \"Motor\" "), "Motor");
    EXPECT_EQ(UnquotedBlockName("DB 13 "), "DB 13");
    // The lone quote is both first and last character, so stripping has to check the length too.
    EXPECT_EQ(UnquotedBlockName("\""), "\"");
}

// What Block() gives for rows of these blocks under a choice, or its refusal.
struct Chosen {
    std::vector<bool> taken;
    std::string block;
    std::string error;
    UserSetting wanted = UserSetting::None;
};

// A refusal leaves block empty but taken filled, because the throw comes after the last Take().
Chosen Choose(const std::vector<std::string>& names, const TextChoice& choice, bool tags = false)
{
    Chosen chosen;
    const std::string path = "t.csv";
    BlockChoice blocks(path, choice);
    for (const std::string& name : names)
        chosen.taken.push_back(blocks.Take(name));
    try {
        chosen.block = blocks.Block(tags);
    } catch (const TableError& e) {
        chosen.error = e.what();
        chosen.wanted = e.Wanted();
    }
    return chosen;
}

TEST(BlockChoice, OneBlockOrTheOneChosen)
{
    TextChoice none;
    TextChoice motor;
    motor.block = "Motor";
    TextChoice every;
    every.everyBlock = true;
    TextChoice missing;
    missing.block = "DB 15";

    // A row without a block name is taken along and does not count as a second block.
    Chosen one = Choose({"DB 13", "DB 13", ""}, none);
    EXPECT_EQ(one.taken, (std::vector<bool>{true, true, true}));
    EXPECT_EQ(one.block, "DB 13");
    EXPECT_EQ(Choose({}, none).block, "");

    // Three rows, two names: a repeat is not counted again, and the names are listed in order of
    // first appearance.
    Chosen two = Choose({"DB 13", "DB 14", "DB 13"}, none);
    EXPECT_EQ(two.error, "t.csv: 2 Bausteine in der Tabelle: „DB 13“, „DB 14“; einen davon wählen");
    EXPECT_EQ(two.wanted, UserSetting::Tag);
    EXPECT_EQ(Choose({"\"Motor\"", "DB 14"}, none, true).error,
              "t.csv: 2 Triggervariablen in der Tabelle: „Motor“, „DB 14“; einen davon wählen");

    // The choice matches without its quotes, yet Block() returns the name quoted as the table has
    // it. Once a block is chosen, the row without one is left out.
    Chosen quoted = Choose({"DB 13", "\"Motor\"", "", "\"Motor\""}, motor);
    EXPECT_EQ(quoted.taken, (std::vector<bool>{false, true, false, true}));
    EXPECT_EQ(quoted.block, "\"Motor\"");

    EXPECT_EQ(Choose({"DB 13", "DB 14"}, every).block, "DB 13");

    Chosen absent = Choose({"DB 13"}, missing);
    EXPECT_EQ(absent.error, "t.csv: kein Baustein „DB 15“ in der Tabelle, nur „DB 13“");
    EXPECT_EQ(absent.wanted, UserSetting::None);
    EXPECT_EQ(Choose({}, missing, true).error, "t.csv: keine Triggervariable „DB 15“ in der Tabelle");

    // Ten names are listed and the rest counted: 12 - 10 = 2.
    std::vector<std::string> many;
    for (int i = 1; i <= 12; ++i)
        many.push_back("DB " + std::to_string(i));
    EXPECT_EQ(Choose(many, none).error,
              "t.csv: 12 Bausteine in der Tabelle: „DB 1“, „DB 2“, „DB 3“, „DB 4“, „DB 5“, „DB 6“, „DB 7“, "
              "„DB 8“, „DB 9“, „DB 10“ und 2 weitere; einen davon wählen");
}

}  // namespace
}  // namespace velmar
