// The options several commands take, refused by one rule in every one of
// them: --language, --db, --first-id.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_fixture.h"
#include "cli/setting_options.h"

namespace velmar::testing {
namespace {

// One BOOL in a block that names its own number, enough for each command that reads s.awl.
constexpr const char* kSource = "DATA_BLOCK DB13\r\n  STRUCT\r\n   Stoer_0001 : BOOL ; //a\r\n  END_STRUCT ;\r\n";

// The name serves only the trace of a failure. args[0] has to be the subcommand, because the
// helpers below insert the option at index 1.
struct Command {
    const char* name;
    std::vector<std::string> args;  // a call that runs as it stands
};

struct Refusal {
    std::string value;
    std::string says;  // behind "velmar-cli: OPTION: "
};

// A source and a table, for calls that run as they stand.
class SettingOptionsTest : public CliTest {
protected:
    void SetUp() override
    {
        WriteBytes(Path("s.awl"), kSource);
        WriteBytes(Path("t.csv"), "Nummer;Text\r\n1;a\r\n");
    }

    // Each command with the option behind its own arguments; the first line of
    // the refusal and the code.
    static void ExpectRefused(const std::vector<Command>& commands, const char* option, const std::vector<Refusal>& refusals)
    {
        for (const Command& command : commands) {
            for (const Refusal& r : refusals) {
                std::vector<std::string> args = command.args;
                // The option and its value go directly behind the subcommand, ahead of its other
                // arguments: {"check", file} becomes {"check", "--language", "x y!", file}. The
                // insertion works on a copy, so the next value starts from the untouched call.
                args.insert(args.begin() + 1, {option, r.value});
                const Result result = Run(args);
                SCOPED_TRACE(std::string(command.name) + " " + option + " '" + r.value + "'");
                // Code 2 marks a call refused for its arguments, as against the 1 that check,
                // export and diff return for findings, refusals of a source or differences.
                EXPECT_EQ(result.code, 2);
                // Only the first line is compared, so further lines may follow it. Without a line
                // feed, find gives npos and substr takes the whole text.
                EXPECT_EQ(result.err.substr(0, result.err.find('\n')),
                          "velmar-cli: " + std::string(option) + ": " + r.says);
            }
        }
    }

    // The values the rule takes pass every command's parsing.
    static void ExpectTaken(const std::vector<Command>& commands, const char* option, const std::vector<std::string>& values)
    {
        for (const Command& command : commands) {
            for (const std::string& value : values) {
                std::vector<std::string> args = command.args;
                args.insert(args.begin() + 1, {option, value});
                const Result result = Run(args);
                SCOPED_TRACE(std::string(command.name) + " " + option + " '" + value + "'");
                // Only the absence of the option's own refusal is checked, not the exit code: a
                // command may accept the value and still end with another result.
                EXPECT_EQ(result.err.find("velmar-cli: " + std::string(option) + ":"), std::string::npos) << result.err;
            }
        }
    }
};

TEST_F(SettingOptionsTest, EveryCommandRefusesTheSameLanguages)
{
    const std::vector<Command> commands = {
        {"generate", {"generate", "--texts", Path("t.csv"), "--force", Path("o.awl")}},
        {"diff", {"diff", Path("s.awl"), Path("s.awl")}},
        {"check", {"check", Path("s.awl")}},
        {"export", {"export", Path("s.awl"), "-o", Path("l.csv")}},
        {"export hmi-alarms", {"export", "--format", "hmi-alarms", Path("s.awl"), "-o", Path("a.xlsx")}},
    };
    // A lone blank is treated like an empty value, before the form of the code is looked at. A
    // control character gets a message of its own that names it as U+0001 instead of printing it.
    const std::vector<Refusal> refusals = {
        {"x y!", "„x y!“ ist kein Sprachcode wie en-US"},
        {"de_DE", "„de_DE“ ist kein Sprachcode wie en-US"},
        {"en-", "„en-“ ist kein Sprachcode wie en-US"},
        {"deutsch-mit-sehr-langem-Namen", "„deutsch-mit-sehr-langem-Namen“ ist kein Sprachcode wie en-US"},
        {"", "darf nicht leer sein"},
        {" ", "darf nicht leer sein"},
        {"en\x01US", "enthält das Steuerzeichen U+0001"},
    };
    ExpectRefused(commands, "--language", refusals);
    ExpectTaken(commands, "--language", {"en-US", "pl-PL", "zh-Hans-CN"});
}

TEST_F(SettingOptionsTest, EveryCommandRefusesTheSameDbNumbersAndFirstIds)
{
    const std::vector<Command> db = {
        {"export hmi-tags", {"export", "--format", "hmi-tags", Path("s.awl"), "-o", Path("t.xlsx")}},
        {"export tags-csv", {"export", "--format", "tags-csv", Path("s.awl"), "-o", Path("t.csv")}},
        {"export unified-tags", {"export", "--format", "unified-tags", Path("s.awl"), "-o", Path("u.xlsx")}},
    };
    // 0 and 65536 lie directly outside the range at either end. DB7 shows that the value must be a
    // bare number, without the prefix used in block names.
    ExpectRefused(db, "--db",
                  {{"0", "ungültiger Wert 0 (erlaubt: 1 bis 65535)"},
                   {"65536", "ungültiger Wert 65536 (erlaubt: 1 bis 65535)"},
                   {"DB7", "ungültiger Wert DB7 (erlaubt: 1 bis 65535)"}});
    ExpectTaken(db, "--db", {"1", "65535"});

    const std::vector<Command> firstId = {
        {"generate", {"generate", "--texts", Path("t.csv"), "--force", Path("o.awl")}},
        {"export hmi-alarms", {"export", "--format", "hmi-alarms", Path("s.awl"), "-o", Path("a.xlsx")}},
        {"export alarms-csv", {"export", "--format", "alarms-csv", Path("s.awl"), "-o", Path("a.csv")}},
        {"export unified-alarms", {"export", "--format", "unified-alarms", Path("s.awl"), "-o", Path("u.xlsx")}},
    };
    // The upper bound is the largest signed 32-bit integer; 2147483648 is the first value beyond
    // it.
    ExpectRefused(firstId, "--first-id",
                  {{"0", "ungültiger Wert 0 (erlaubt: 1 bis 2147483647)"},
                   {"2147483648", "ungültiger Wert 2147483648 (erlaubt: 1 bis 2147483647)"},
                   {"eins", "ungültiger Wert eins (erlaubt: 1 bis 2147483647)"}});
    // The large value stays ten below the bound, so IDs counted up from it by as many as ten still
    // fit.
    ExpectTaken(firstId, "--first-id", {"1", "2147483637"});
}

// The rule itself, as a typed parameter arrives: UTF-8, or ANSI on Windows.
TEST(LanguageFault, CodesAndWhatIsNone)
{
    // No value means the code is accepted. Otherwise the result is the bare reason, and the
    // "velmar-cli: --language: " seen in the tests above is put in front of it elsewhere.
    EXPECT_EQ(LanguageFault("en-US"), std::nullopt);
    EXPECT_EQ(LanguageFault("x y!"), "„x y!“ ist kein Sprachcode wie en-US");
    // A tab is a control character too, but counts as blank here, so the message for an empty
    // value wins over the one for control characters.
    EXPECT_EQ(LanguageFault("\t"), "darf nicht leer sein");
    // The byte E9 followed by a hyphen is not valid UTF-8, so it is read as é of the ANSI code
    // page. The message carries it as UTF-8, and the code is refused all the same, since é is no
    // letter of a language code.
    EXPECT_EQ(LanguageFault("d\xE9-DE"), "„dé-DE“ ist kein Sprachcode wie en-US");  // code page 1252
}

}  // namespace
}  // namespace velmar::testing
