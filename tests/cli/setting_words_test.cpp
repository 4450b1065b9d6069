// The option the command line names for each setting a refusal asks for.

#include <gtest/gtest.h>

#include <string>

#include "cli/setting_words.h"

namespace velmar::testing {
namespace {

// Runs a table of settings through OptionFor and WithOption, which must name the same option:
// Block and Tag share "--tag", and for DbNumber the message becomes "die DB-Nummer fehlt (--db)".
TEST(SettingWords, EachSettingItsOption)
{
    const struct {
        UserSetting setting;
        const char* option;
    } cases[] = {
        {UserSetting::Block, "--tag"},       {UserSetting::Tag, "--tag"},
        {UserSetting::Sheet, "--sheet"},     {UserSetting::Language, "--language"},
        {UserSetting::DbNumber, "--db"},     {UserSetting::FirstId, "--first-id"},
        {UserSetting::Name, "--name"},       {UserSetting::Format, "--format"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        EXPECT_EQ(OptionFor(c.setting), c.option);
        EXPECT_EQ(WithOption("die DB-Nummer fehlt", c.setting), std::string("die DB-Nummer fehlt (") + c.option + ")");
    }
    // None has no option, so the message must come back unchanged, without even empty brackets
    // behind it.
    EXPECT_EQ(OptionFor(UserSetting::None), "");
    EXPECT_EQ(WithOption("t.csv: Zeile 2: leer", UserSetting::None), "t.csv: Zeile 2: leer");
}

}  // namespace
}  // namespace velmar::testing
