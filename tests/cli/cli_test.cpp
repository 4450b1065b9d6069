#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_fixture.h"

namespace velmar::test {
namespace {

using CliUsageTest = CliTest;

TEST_F(CliUsageTest, VersionComesFromTheProject)
{
    const Result r = Run({"--version"});

    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "velmar-cli " VELMAR_PROJECT_VERSION "\n");
    EXPECT_EQ(r.err, "");
}

TEST_F(CliUsageTest, HelpNamesTheCommandsAndTheirOptions)
{
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> mentions;
    };
    const Case cases[] = {
        {{"--help"}, {"Aufruf: velmar-cli", "convert", "generate", "--version"}},
        {{"convert", "--help"}, {"Aufruf: velmar-cli convert", "SOURCE", "-o,--output"}},
        {{"generate", "-h"}, {"Aufruf: velmar-cli generate", "--name", "--length", "--force", "FILE"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        const Result r = Run(c.args);

        EXPECT_EQ(r.code, 0);
        EXPECT_EQ(r.err, "");
        for (const std::string& word : c.mentions)
            EXPECT_NE(r.out.find(word), std::string::npos) << word << " in\n" << r.out;
    }
}

TEST_F(CliUsageTest, UsageErrorsExitTwoWithUsageOnStderr)
{
    const std::string file = Path("db.awl");
    const std::vector<std::string> cases[] = {
        {},
        {"umwandeln"},
        {"-o", file},
        {"convert"},
        {"convert", "--bogus", file},
        {"convert", file, "-o"},
        {"generate", "--name", "DB1", file},
        {"generate", "--length", "16", file},
        {"generate", "--name", "DB1", "--length", "16"},
        {"generate", "--name", "DB1", "--length"},
        {"generate", "--name", "DB1", "--name", "DB2", "--length", "16", file},
        {"generate", "--name", "DB1", "--length", "16", file, "zweite.awl"},
        {"generate", "--name", "DB1", "--length", "16", "-db.awl"},
    };
    for (const auto& args : cases) {
        std::string line;
        for (const auto& a : args)
            line += " [" + a + "]";
        SCOPED_TRACE(line);
        const Result r = Run(args);

        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.rfind("velmar-cli: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find("\nAufruf: velmar-cli"), std::string::npos) << r.err;
        EXPECT_FALSE(Exists(file));
    }
}

}  // namespace
}  // namespace velmar::test
