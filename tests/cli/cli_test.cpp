#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_fixture.h"

namespace velmar::testing {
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
    std::vector<Case> cases = {
        {{"--help"}, {"Aufruf: velmar-cli", "convert", "generate", "diff", "--version"}},
        {{"convert", "--help"}, {"Aufruf: velmar-cli convert", "SOURCE", "-o,--output"}},
        {{"generate", "-h"}, {"Aufruf: velmar-cli generate", "--name", "--length", "--force", "--texts", "FILE"}},
        {{"diff", "--help"}, {"Aufruf: velmar-cli diff", "OLD", "NEW", "--format", "json"}},
    };
#ifdef VELMAR_HAS_EXPORT  // a build without its libraries has no export
    cases.push_back({{"--help"}, {"export"}});
    cases.push_back({{"export", "--help"}, {"Aufruf: velmar-cli export", "SOURCE", "--format", "csv", "xlsx", "json", "-o,--output"}});
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        const Result r = Run(c.args);

        EXPECT_EQ(r.code, 0);
        EXPECT_EQ(r.err, "");
        for (const std::string& word : c.mentions)
            EXPECT_NE(r.out.find(word), std::string::npos) << word << " in\n" << r.out;
    }
}

// A report that cannot be written (a full disk behind the redirection) is
// a failure like any other write: exit 1, and the reason on stderr when that
// stream works.
TEST_F(CliUsageTest, OutputThatCannotBeWrittenFails)
{
    const std::string clean = Path("sauber.awl");
    WriteBytes(clean, "  STRUCT\r\n   Stoer_0009 : BOOL ; //Text\r\n  END_STRUCT ;\r\n");
    const std::string lfOnly = Path("lf.awl");
    WriteBytes(lfOnly, "  STRUCT\n   Stoer_0009 : BOOL ; //Text\n  END_STRUCT ;\n");
    const std::string outFailed = "velmar-cli: Schreiben auf die Standardausgabe fehlgeschlagen.\n";
    struct Case {
        std::vector<std::string> args;
        Failing failing;
        int code;
        std::string err;
    };
    const Case cases[] = {
        {{"--version"}, Failing::kOut, 1, outFailed},
        {{"--help"}, Failing::kOut, 1, outFailed},
        {{"convert", clean, "-o", Path("sauber.txt")}, Failing::kOut, 1, outFailed},
        {{"check", clean}, Failing::kOut, 1, outFailed},
        {{"check", "--format=json", clean}, Failing::kOut, 1, outFailed},
        {{"generate", "--name", "DB1", "--length", "16", Path("neu.awl")}, Failing::kOut, 1,
         outFailed},
        {{"convert", Path("fehlt.awl")}, Failing::kErr, 1, ""},
        {{"convert", lfOnly}, Failing::kErr, 2, ""},  // refused, its reason and hint lost
        {{"umwandeln"}, Failing::kErr, 2, ""},
        {{"--version"}, Failing::kNone, 0, ""},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const auto& a : c.args)
            line += " [" + a + "]";
        SCOPED_TRACE(line);
        const Result r = Run(c.args, c.failing);

        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.err, c.err);
    }
}

}  // namespace
}  // namespace velmar::testing
