/*
 * Runs the command line through tables of arguments and compares the exit code and the captured
 * streams with literal text. Input files go into the fixture's per-test folder first, then Run is
 * called, and after a refusal the folder is searched for output that must not exist. Exit 2 is
 * expected for refused arguments and for a diff without a usable list, 1 for generate with a bad
 * list and for a report that cannot be written. The export rows and one whole test depend on
 * VELMAR_HAS_EXPORT, so a build without it checks less.
 */
#include <gtest/gtest.h>

#include <filesystem>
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
    // The macro is joined with the literals around it, so VELMAR_PROJECT_VERSION must expand to a
    // string literal. All of standard output is compared, line end included.
    EXPECT_EQ(r.out, "velmar-cli " VELMAR_PROJECT_VERSION "\n");
    EXPECT_EQ(r.err, "");
}

// Help is matched by fragments, so its layout may change as long as each listed command, option
// and usage line is still found.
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
    // A second --help row instead of a change to the first, whose words hold for either build.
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

// A name given for a tag, class or connection goes into a file's line as it
// stands: what would split the line, shift its fields or end the block's
// name is refused, by every command that takes it, before anything is read
// or written.
TEST_F(CliUsageTest, NamesThatWouldBreakAFileAreRefused)
{
    // Both inputs exist and have content, so a refusal comes from the name and not from a missing
    // file.
    WriteBytes(Path("m.awl"), "DATA_BLOCK DB 13\r\n  STRUCT\r\n   Stoer_0001 : BOOL ; //a\r\n  END_STRUCT ;\r\n");
    WriteBytes(Path("t.csv"), "Nummer;Text\r\n1;a\r\n");
    const std::string quote = "enthält ein doppeltes Anführungszeichen, das den Namen auf der Zeile DATA_BLOCK "
                              "beendete; Anführungszeichen nur um den ganzen Namen";
    struct Case {
        std::vector<std::string> args;
        std::string line;  // the first line on standard error
    };
    // The second row has quotes around the whole name, which are allowed, and is refused for the
    // one left inside. A name of one blank counts as empty.
    std::vector<Case> cases = {
        {{"generate", "--texts", Path("t.csv"), "--tag", "A\"B", Path("x.awl")}, "--tag: " + quote},
        {{"generate", "--texts", Path("t.csv"), "--tag", "\"A\"B\"", Path("x.awl")}, "--tag: " + quote},
        {{"generate", "--texts", Path("t.csv"), "--tag", "A\nB", Path("x.awl")},
         "--tag: enthält einen Zeilenumbruch, der die Zeile der Datei teilte"},
        {{"generate", "--texts", Path("t.csv"), "--language", "en\x01US", Path("x.awl")},
         "--language: enthält das Steuerzeichen U+0001"},
        {{"diff", Path("t.csv"), Path("m.awl"), "--tag", "A\tB"},
         "--tag: enthält einen Tabulator, der die Felder der Panel-Dateien trennt"},
        {{"diff", Path("t.csv"), Path("m.awl"), "--sheet", "X", "--tag", " "}, "--tag: darf nicht leer sein"},
    };
#ifdef VELMAR_HAS_EXPORT
    // Both formats take --tag and --class, so each gets the same three bad names: with a quote, a
    // line feed and U+007F.
    for (const std::string format : {"hmi-alarms", "alarms-csv"}) {
        cases.push_back({{"export", "--format", format, "--tag", "A\"B", Path("m.awl"), "-o", Path("x")}, "--tag: " + quote});
        cases.push_back({{"export", "--format", format, "--class", "Err\nors", Path("m.awl"), "-o", Path("x")},
                         "--class: enthält einen Zeilenumbruch, der die Zeile der Datei teilte"});
        cases.push_back({{"export", "--format", format, "--class", "Err\x7Fors", Path("m.awl"), "-o", Path("x")},
                         "--class: enthält das Steuerzeichen U+007F"});
    }
    cases.push_back({{"export", "--format", "tags-csv", "--connection", "PLC\t1", Path("m.awl"), "-o", Path("x")},
                     "--connection: enthält einen Tabulator, der die Felder der Panel-Dateien trennt"});
    // The bytes C2 85 are U+0085 in UTF-8, a control character that a test for values below 0x20
    // would miss. The literal is split because a hex escape takes in all hex digits behind it:
    // \x851 would be one value, too large for a char.
    cases.push_back({{"export", "--format", "hmi-tags", "--connection", "PLC\xc2\x85" "1", Path("m.awl"), "-o", Path("x")},
                     "--connection: enthält das Steuerzeichen U+0085"});
    cases.push_back({{"export", "--format", "tags-csv", "--tag", "A\rB", Path("m.awl"), "-o", Path("x")},
                     "--tag: enthält einen Zeilenumbruch, der die Zeile der Datei teilte"});
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const Result r = Run(c.args);
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.out, "");
        // The program prefix is added here and only the first line is pinned, so more text may
        // follow it.
        EXPECT_TRUE(r.err.starts_with("velmar-cli: " + c.line + "\n")) << r.err;
        // Both output names are looked for after each row, whichever command ran: x.awl belongs to
        // generate, x to export.
        EXPECT_FALSE(Exists(Path("x.awl")));
        EXPECT_FALSE(Exists(Path("x")));
    }
    // A symbolic name in its quotes stays a name.
    const Result quoted = Run({"generate", "--texts", Path("t.csv"), "--tag", "\"P3\"", "--name", "DB1", Path("y.awl")});
    // Exit 2 is the refusal, so any other code shows that the name passed. Whether generate then
    // succeeds is left open.
    EXPECT_NE(quoted.code, 2) << quoted.err;
}

#ifdef VELMAR_HAS_EXPORT  // a build without its libraries reads no table
// A folder or an empty file given as a list: one reason, whichever command
// reads it, and nothing written.
TEST_F(CliUsageTest, AFolderOrAnEmptyFileAsAListGetsOneReason)
{
    WriteBytes(Path("m.awl"), "DATA_BLOCK DB 13\r\n  STRUCT\r\n   Stoer_0001 : BOOL ; //a\r\n  END_STRUCT ;\r\n");
    std::filesystem::create_directory(Path("od"));
    WriteBytes(Path("leer.csv"), "");
    // Unlike leer.csv this file has bytes, but blanks and line ends alone must give the same
    // reason as no bytes at all.
    WriteBytes(Path("blank.csv"), "\r\n  \r\n");
    const struct {
        std::string file;
        std::string generate;  // the reason of generate --texts
        std::string diff;      // of diff, the same where the file is the same
    } cases[] = {
        {"od", "Tabelle " + Path("od") + " ist ein Ordner, keine Datei", "Datei " + Path("od") + " ist ein Ordner, keine Datei"},
        {"leer.csv", Path("leer.csv") + ": Datei ist leer, weder AWL-Quelle noch Importdatei noch Tabelle", ""},
        {"blank.csv", Path("blank.csv") + ": Datei ist leer, weder AWL-Quelle noch Importdatei noch Tabelle", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // An empty diff field means that generate's text holds for diff too. For od the two differ
        // in the first word, Tabelle against Datei.
        const std::string diffReason = c.diff.empty() ? c.generate : c.diff;
        const Result generated =
            Run({"generate", "--texts", Path(c.file), "--name", "DB1", "--length", "16", Path("x.awl")});
        // The same bad list ends generate with 1 but diff with 2, so the codes are checked
        // separately even where the text is shared.
        EXPECT_EQ(generated.code, 1);
        EXPECT_EQ(generated.err, c.generate + "\n");
        const Result diff = Run({"diff", Path(c.file), Path("m.awl")});
        EXPECT_EQ(diff.code, 2);
        EXPECT_EQ(diff.err, diffReason + "\n");
        EXPECT_FALSE(Exists(Path("x.awl")));
    }
    // Export gets the folder in three roles: text list, source and template. The noun that opens
    // the reason tells which argument was wrong.
    const Result list = Run({"export", "--texts", Path("od"), Path("m.awl"), "-o", Path("x.csv")});
    EXPECT_EQ(list.err, "Tabelle " + Path("od") + " ist ein Ordner, keine Datei\n");
    const Result source = Run({"export", Path("od"), "-o", Path("x.csv")});
    EXPECT_EQ(source.err, "Quelldatei " + Path("od") + " ist ein Ordner, keine Datei\n");
    const Result layout = Run({"export", "--format", "hmi-alarms", "--template", Path("od"), Path("m.awl"), "-o", Path("x.xlsx")});
    EXPECT_EQ(layout.err, "Vorlage " + Path("od") + " ist ein Ordner, keine Datei\n");
    EXPECT_FALSE(Exists(Path("x.csv")));
    EXPECT_FALSE(Exists(Path("x.xlsx")));
}
#endif

// A report that cannot be written (a full disk behind the redirection) is
// a failure like any other write: exit 1, and the reason on stderr when that
// stream works.
TEST_F(CliUsageTest, OutputThatCannotBeWrittenFails)
{
    const std::string clean = Path("sauber.awl");
    WriteBytes(clean, "  STRUCT\r\n   Stoer_0009 : BOOL ; //Text\r\n  END_STRUCT ;\r\n");
    // The same declaration with bare LF, which convert refuses with exit 2; the table needs one
    // readable and one refused source.
    const std::string lfOnly = Path("lf.awl");
    WriteBytes(lfOnly, "  STRUCT\n   Stoer_0009 : BOOL ; //Text\n  END_STRUCT ;\n");
    const std::string outFailed = "velmar-cli: Schreiben auf die Standardausgabe fehlgeschlagen.\n";
    struct Case {
        std::vector<std::string> args;
        Failing failing;
        int code;
        std::string err;
    };
    // The kErr rows expect an empty err because the message itself is lost; the exit code alone
    // still tells a missing source (1) from a refused one or an unknown command (2). The last row
    // is the control: --version, which gives 1 with a failing output, gives 0 with working
    // streams.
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
        // Brackets show where each argument ends, so the --version rows are traced as "
        // [--version]".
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
