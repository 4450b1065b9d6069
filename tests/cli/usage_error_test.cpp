/*
 * Feeds faulty argument lists to the command line through the CliTest fixture and checks how each
 * is refused. A table row goes through Run, whose error text Lines splits: the first line must
 * hold the fault, the second the usage, the last the pointer to the help. Exit code 2 and an empty
 * standard output are required as well. The macro VELMAR_HAS_EXPORT selects the expected command
 * list and also decides whether the number range test is built.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_fixture.h"

// The commands of this build: export needs libraries the Windows build lacks.
#ifdef VELMAR_HAS_EXPORT
#define VELMAR_COMMANDS "convert, generate, check, export oder diff"
#else
// Being a macro, the list joins the literals beside it in the table at compile time, which a
// std::string constant could not do.
#define VELMAR_COMMANDS "convert, generate, check oder diff"
#endif

namespace velmar::testing {
namespace {

using UsageErrorTest = CliTest;

// Expected behind an unknown option once a subcommand is known; the row that starts with -o and
// has no command expects the message without it.
const std::string kDashHint = " (Dateinamen, die mit - beginnen, hinter -- angeben)";

// Every parse error names the fault in German, then the usage of the
// (sub)command and where more help is; exit 2, nothing written.
TEST_F(UsageErrorTest, EveryParseErrorIsGermanWithUsageAndExitTwo)
{
    // Not created by the test, so the Exists check after each run notices a command that wrote to
    // it in spite of the parse error.
    const std::string file = Path("db.awl");
    struct Case {
        std::vector<std::string> args;
        std::string message;
        std::string usage;  // the (sub)command in the usage lines
    };
    // Several faults share one message: "-quelle.awl" is read as an option, so SOURCE is missing
    // too, and both are named with a semicolon between them. The literal is split behind \x9C
    // because the following "be" would be read as more hex digits.
    const Case cases[] = {
        {{}, "Befehl fehlt (" VELMAR_COMMANDS ")", "velmar-cli"},
        {{"umwandeln"}, "Unbekannter Befehl umwandeln (" VELMAR_COMMANDS ")", "velmar-cli"},
        {{"-o", file}, "Befehl fehlt (" VELMAR_COMMANDS "); unbekannte Option -o",
         "velmar-cli"},
        {{"convert"}, "Argument SOURCE fehlt", "velmar-cli convert"},
        {{"convert", "-quelle.awl"},
         "Argument SOURCE fehlt; unbekannte Option -quelle.awl" + kDashHint, "velmar-cli convert"},
        {{"convert", "--bogus", file}, "Unbekannte Option --bogus" + kDashHint, "velmar-cli convert"},
        {{"convert", file, "-x", "--y"}, "Unbekannte Optionen -x, --y" + kDashHint,
         "velmar-cli convert"},
        {{"convert", file, "-o"}, "--output: Wert fehlt", "velmar-cli convert"},
        {{"convert", file, "zwei.awl", "-o", Path("x.txt")}, "-o: nur mit einer Quelle erlaubt",
         "velmar-cli convert"},
        {{"generate", "--name", "DB1", file}, "Option --length fehlt", "velmar-cli generate"},
        {{"generate", "--length", "16", file}, "Option --name fehlt", "velmar-cli generate"},
        {{"generate", "--name", "DB1", "--length", "16"}, "Argument FILE fehlt",
         "velmar-cli generate"},
        {{"generate", "--name", "DB1", "--length"}, "--length: Wert fehlt", "velmar-cli generate"},
        {{"generate", "--name", "DB1", "--name", "DB2", "--length", "16", file},
         "--name darf nur einmal angegeben werden", "velmar-cli generate"},
        {{"generate", "--name", "DB1", "--length", "16", file, "zweite.awl"},
         "\xC3\x9C" "berz\xC3\xA4hliges Argument zweite.awl", "velmar-cli generate"},
        {{"generate", "--name", "DB1", "--length", "16", "-db.awl"},
         "Argument FILE fehlt; unbekannte Option -db.awl" + kDashHint, "velmar-cli generate"},
        {{"generate", "--force=ja", "--name", "DB1", "--length", "16", file},
         "--force: ung\xC3\xBCltiger Wert ja", "velmar-cli generate"},
        {{"check", "--format=xml", file},
         "--format: xml ist nicht erlaubt (erlaubt: text, json)", "velmar-cli check"},
        {{"check", file, "--format"}, "--format: Wert fehlt", "velmar-cli check"},
    };
    for (const Case& c : cases) {
        std::string line;
        // The brackets keep the borders of the arguments visible in a failure message.
        for (const auto& a : c.args)
            line += " [" + a + "]";
        SCOPED_TRACE(line);
        const Result r = Run(c.args);

        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.out, "");
        const std::vector<std::string> lines = Lines(r.err);
        // Must be an ASSERT, since the checks below index the lines and would read past the end of
        // a shorter vector.
        ASSERT_GE(lines.size(), 3u) << r.err;
        EXPECT_EQ(lines[0], "velmar-cli: " + c.message);
        // rfind from position 0 can match only at the start, so this is a prefix test; the rest of
        // the usage line is left open.
        EXPECT_EQ(lines[1].rfind("Aufruf: " + c.usage + " [OPTIONEN]", 0), 0u) << lines[1];
        EXPECT_EQ(lines.back(), "Mehr mit: " + c.usage + " --help");
        EXPECT_FALSE(Exists(file));
        EXPECT_FALSE(Exists(Path("db.txt")));
    }
}

#ifdef VELMAR_HAS_EXPORT
// The bounds of a number option are named in German as well, whatever the
// value given.
TEST_F(UsageErrorTest, NumberOutOfRangeIsGerman)
{
    const std::string file = Path("db.awl");
    // 70000 and 0 lie on either side of 1 to 65535, and "zwei" is no number at all; all three must
    // get the same wording with the allowed range.
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"export", "--format", "hmi-tags", "--db", "70000", file},
         "--db: ung\xC3\xBCltiger Wert 70000 (erlaubt: 1 bis 65535)"},
        {{"export", "--format", "hmi-tags", "--db", "0", file}, "--db: ung\xC3\xBCltiger Wert 0 (erlaubt: 1 bis 65535)"},
        {{"export", "--format", "hmi-alarms", "--first-id", "zwei", file},
         "--first-id: ung\xC3\xBCltiger Wert zwei (erlaubt: 1 bis 2147483647)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const Result r = Run(c.args);
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.out, "");
        const std::vector<std::string> lines = Lines(r.err);
        ASSERT_GE(lines.size(), 3u) << r.err;
        EXPECT_EQ(lines[0], "velmar-cli: " + c.message);
        EXPECT_EQ(lines.back(), "Mehr mit: velmar-cli export --help");
    }
}
#endif

}  // namespace
}  // namespace velmar::testing
