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

}  // namespace
}  // namespace velmar::test
