// velmar-cli check, and convert --check, through RunCli.

#include "cli/check_command.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>
#include <string>
#include <vector>

#include "cli_fixture.h"
#include "source_block.h"

namespace velmar::testing {
namespace {

using nlohmann::json;

// The numbers fit the addresses, 0009 for the first BOOL and 0010 for the second; otherwise the
// source would raise number-position and not count as clean.
const std::string kClean =
    Block({"   Stoer_0009 : BOOL ; //Motor 1 \xDC" "berlast", "   Stoer_0010 : BOOL ; //Not-Aus"});
const std::string kDuplicate =
    Block({"   Stoer_0009 : BOOL ; //a", "   Stoer_0010 : BOOL ; //b", "   Stoer_0009 : BOOL ; //c"});
// A single message, for the singular "1 Meldung" in the summary.
const std::string kOneMessage = Block({"   Stoer_0009 : BOOL ; //a"});

class CheckCommandTest : public CliTest {
protected:
    // velmar-cli check SOURCE..., with --format=json when `json`.
    static Result Check(const std::vector<std::string>& sources, bool json)
    {
        std::vector<std::string> args{"check"};
        // Inside this function json is the flag and hides the nlohmann type of the same name.
        // Without the flag no format is passed at all, so these calls also test that text is the
        // default.
        if (json)
            args.push_back("--format=json");
        args.insert(args.end(), sources.begin(), sources.end());
        return Run(args);
    }
};

TEST_F(CheckCommandTest, TextFindingsThenSummaryPerSource)
{
    const std::string clean = folder_.Write("sauber.awl", kClean);
    const std::string duplicate = folder_.Write("doppelt.awl", kDuplicate);
    const std::string missing = Path("fehlt.awl");

    // The failing source stands last and still leaves the output of the other two complete. It
    // gets no summary on stdout, only its line on stderr, and the exit code is 1 for findings as
    // well as for failures.
    const Result run = Check({clean, duplicate, missing}, false);
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.out, clean + ": 2 Meldungen, 0 Befunde\n" +
                           duplicate + ":9: warning: Meldungsnummer \"0009\" doppelt vergeben: "
                           "Zeile 7 und Zeile 9\n" +
                           duplicate + ": 3 Meldungen, 1 Befund\n");
    EXPECT_EQ(run.err, "Quelldatei " + missing + " existiert nicht!\n");
}

TEST_F(CheckCommandTest, ExitZeroOnlyWithoutFindingsAndFailures)
{
    const std::string one = folder_.Write("eins.awl", kOneMessage);
    const std::string clean = folder_.Write("sauber.awl", kClean);

    const Result run = Check({one, clean}, false);
    EXPECT_EQ(run.code, 0);
    // The summary has its own singular and plural: "1 Meldung" here, "1 Befund" in the test above,
    // and the plural for 0.
    EXPECT_EQ(run.out, one + ": 1 Meldung, 0 Befunde\n" + clean + ": 2 Meldungen, 0 Befunde\n");
    EXPECT_EQ(run.err, "");

    EXPECT_EQ(Check({Path("fehlt.awl")}, false).code, 1);
    EXPECT_EQ(Check({folder_.Path()}, false).code, 1);  // a folder is no source
}

#ifndef _WIN32  // POSIX only: /proc/self/mem, a file whose read fails, has no Windows counterpart
TEST_F(CheckCommandTest, ReadErrorIsAFailure)
{
    const Result run = Check({"/proc/self/mem"}, false);
    EXPECT_EQ(run.code, 1);
    // A source that fails to read gets no summary, so stdout never shows a count for a file that
    // was not read to its end.
    EXPECT_EQ(run.out, "");
    // rfind with position 0 can match only at the start, so this tests the prefix. What follows
    // the file name is left open, since the wording of the error comes from elsewhere.
    EXPECT_EQ(run.err.rfind("/proc/self/mem: ", 0), 0u) << run.err;
}
#endif

TEST_F(CheckCommandTest, JsonDocument)
{
    const std::string clean = folder_.Write("sauber.awl", kClean);
    const std::string duplicate = folder_.Write("doppelt.awl", kDuplicate);
    const std::string quoted = folder_.Write("zitat.awl", Block({"   Stoer_0009 : BOOL ; //\"Gr\xFC\xDF\""}));
    const std::string missing = Path("fehlt.awl");

    const Result run = Check({clean, duplicate, quoted, missing}, true);
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.err, "Quelldatei " + missing + " existiert nicht!\n");
    // In nlohmann's brace lists, pairs that start with a string form an object, and one more pair
    // of braces around it makes a list with one element. json::array() is spelled out for the
    // empty lists because empty braces would give null. The missing source keeps the keys of the
    // others and adds "error", so a reader can rely on messages and findings being there.
    const json expected = {
        {"sources",
         {{{"source", clean}, {"messages", 2}, {"findings", json::array()}},
          {{"source", duplicate},
           {"messages", 3},
           {"findings",
            {{{"line", 9},
              {"code", "duplicate-number"},
              {"text", "Meldungsnummer \"0009\" doppelt vergeben: Zeile 7 und Zeile 9"}}}}},
          {{"source", quoted},
           {"messages", 1},
           {"findings",
            {{{"line", 7},
              {"code", "quote-in-text"},
              {"text", "Meldetext enthält ein Anführungszeichen (\"): in der Importdatei endet "
                       "der Text dort"}}}}},
          {{"source", missing},
           {"messages", 0},
           {"findings", json::array()},
           {"error", "Quelldatei " + missing + " existiert nicht!"}}}}};
    EXPECT_EQ(json::parse(run.out), expected);
}

#ifndef _WIN32  // POSIX only: names as raw bytes; Windows names are text in the ANSI code page
TEST_F(CheckCommandTest, JsonSurvivesFileNamesThatAreNoUtf8)
{
    // The byte F6 alone is no valid UTF-8. The second argument below, name + "x", does not exist,
    // so the error text has to carry the same byte through the JSON as well.
    const std::string name = folder_.Write("St\xF6rung.awl", Block({"   Stoer_0009 : BOOL ; //"}));
    const Result run = Check({name, name + "x"}, true);
    EXPECT_EQ(run.code, 1);
    const json document = json::parse(run.out);
    ASSERT_EQ(document["sources"].size(), 2u);
    const std::string shown = document["sources"][0]["source"];
    // EF BF BD is U+FFFD, the replacement character. The name in the document is therefore for
    // display and cannot be used to open the file again.
    EXPECT_NE(shown.find("St\xEF\xBF\xBDrung.awl"), std::string::npos) << shown;
    EXPECT_EQ(document["sources"][0]["findings"][0]["code"], "empty-text");
    EXPECT_TRUE(document["sources"][1].contains("error"));
}
#endif

// The document is written while reading: names and texts with bytes JSON
// must escape, and a source that fails to read, still give one valid
// document.
#ifndef _WIN32  // POSIX only: /proc/self/mem, a file whose read fails, has no Windows counterpart
TEST_F(CheckCommandTest, JsonStreamedStaysValid)
{
    // The name holds a quote, a backslash and a tab. Both fields are four bytes long but no
    // numbers, so each is quoted in a finding: 00, tab, 9 and then backslash, quote, 7F, E4. The
    // last byte must come out as C3 A4. The two quotes in the second text make one finding only,
    // three in all.
    const std::string odd = folder_.Write("a\"b\\c\td.awl",
                                         Block({"   Stoer_00\t9 : BOOL ; //x",
                                                "   Stoer_\\\"\x7F\xE4 : BOOL ; //\"Gr\xFC\xDF\\e\""}));
    // The unreadable source stands between two good ones, so its entry has to be closed properly
    // before the next begins. The last source is the first one again, and its entry must be equal.
    const Result run = Check({odd, "/proc/self/mem", odd}, true);
    EXPECT_EQ(run.code, 1);
    const json document = json::parse(run.out);
    ASSERT_EQ(document["sources"].size(), 3u);
    EXPECT_EQ(document["sources"][0]["source"], odd);
    EXPECT_EQ(document["sources"][0]["messages"], 2);
    const json& findings = document["sources"][0]["findings"];
    ASSERT_EQ(findings.size(), 3u);
    EXPECT_EQ(findings[0]["text"], "Meldungsnummer \"00\t9\" ist keine vierstellige Zahl");
    EXPECT_EQ(findings[1]["text"], "Meldungsnummer \"\\\"\x7F\xC3\xA4\" ist keine vierstellige Zahl");
    EXPECT_EQ(findings[2]["code"], "quote-in-text");
    EXPECT_EQ(document["sources"][1]["messages"], 0);
    EXPECT_EQ(document["sources"][1]["source"], "/proc/self/mem");
    EXPECT_EQ(document["sources"][1]["error"].get<std::string>().rfind("/proc/self/mem: ", 0), 0u);
    EXPECT_EQ(document["sources"][2], document["sources"][0]);
    EXPECT_EQ(run.err.rfind("/proc/self/mem: ", 0), 0u) << run.err;
}
#endif

// PassesCheck is called directly with its own streams. A clean source prints nothing, not even a
// summary; one with findings prints the same report as check, plus a line on err that it will not
// be converted.
TEST_F(CheckCommandTest, PassesCheckIsQuietOnlyForACleanSource)
{
    const std::string clean = folder_.Write("sauber.awl", kClean);
    const std::string duplicate = folder_.Write("doppelt.awl", kDuplicate);
    const std::string missing = Path("fehlt.awl");
    struct Row {
        std::string source;
        bool passes;
        std::string out;
        std::string err;
    };
    const std::vector<Row> rows = {
        {clean, true, "", ""},
        {duplicate, false,
         duplicate + ":9: warning: Meldungsnummer \"0009\" doppelt vergeben: Zeile 7 und Zeile 9\n" +
             duplicate + ": 3 Meldungen, 1 Befund\n",
         duplicate + " wird wegen der Befunde nicht konvertiert\n"},
        {missing, false, "", "Quelldatei " + missing + " existiert nicht!\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.source);
        // New streams for each row, so the output of one source cannot slip into the comparison of
        // the next.
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(PassesCheck(row.source, out, err), row.passes);
        EXPECT_EQ(out.str(), row.out);
        EXPECT_EQ(err.str(), row.err);
    }
}

TEST_F(CheckCommandTest, Registration)
{
    const std::string clean = folder_.Write("sauber.awl", kClean);
    const std::string one = folder_.Write("eins.awl", kOneMessage);

    const Result text = Run({"check", clean, one});
    EXPECT_EQ(text.code, 0);
    EXPECT_EQ(text.out, clean + ": 2 Meldungen, 0 Befunde\n" + one + ": 1 Meldung, 0 Befunde\n");

    const Result asJson = Run({"check", "--format=json", clean});
    EXPECT_EQ(asJson.code, 0);
    EXPECT_EQ(json::parse(asJson.out)["sources"][0]["messages"], 2);
    // The option also works with its value as a separate argument, and naming text gives the same
    // output as leaving the option out.
    EXPECT_EQ(Run({"check", "--format", "text", clean}).out, clean + ": 2 Meldungen, 0 Befunde\n");

    // An unknown format and a missing source are usage errors: exit code 2, the usage on stderr
    // and nothing on stdout. The clean file given with the first one is not reported on.
    for (const std::vector<std::string>& refused :
         {std::vector<std::string>{"check", "--format=xml", clean}, std::vector<std::string>{"check"}}) {
        const Result usage = Run(refused);
        EXPECT_EQ(usage.code, 2);
        EXPECT_EQ(usage.out, "");
        EXPECT_NE(usage.err.find("velmar-cli check"), std::string::npos) << usage.err;
    }
}

// Three codes to tell apart: 0 without findings, 1 for findings or a source that cannot be read, 2
// for a wrong call. One source with a finding is enough for 1, even beside a clean one.
TEST_F(CheckCommandTest, VelmarCliExitCodes)
{
    const std::string clean = folder_.Write("sauber.awl", kClean);
    const std::string duplicate = folder_.Write("doppelt.awl", kDuplicate);
    EXPECT_EQ(Run({"check", clean}).code, 0);
    EXPECT_EQ(Run({"check", clean, duplicate}).code, 1);
    EXPECT_EQ(Run({"check", Path("fehlt.awl")}).code, 1);
    EXPECT_EQ(Run({"check"}).code, 2);
    EXPECT_EQ(Run({"check", "--format=xml", clean}).code, 2);
}

TEST_F(CheckCommandTest, ConvertWithCheckConvertsOnlyCleanSources)
{
    const std::string clean = folder_.Write("sauber.awl", kClean);
    const std::string duplicate = folder_.Write("doppelt.awl", kDuplicate);

    const Result refused = Run({"convert", "--check", duplicate, "-o", Path("d.txt")});
    EXPECT_EQ(refused.code, 1);
    EXPECT_NE(refused.out.find(duplicate + ":9: warning: "), std::string::npos) << refused.out;
    // A refused source must leave no output file at all. The last step of this test converts the
    // same source to the same path, which shows that --check alone held it back.
    EXPECT_FALSE(Exists(Path("d.txt")));

    EXPECT_EQ(Run({"convert", "--check", clean, "-o", Path("s.txt")}).code, 0);
    EXPECT_TRUE(Exists(Path("s.txt")));

    // Each source on its own: the clean one is converted beside itself.
    EXPECT_EQ(Run({"convert", "--check", duplicate, clean}).code, 1);
    // Without -o the output takes the name of the source with .txt. The earlier run wrote to
    // s.txt, so sauber.txt can only come from this call, although its exit code is 1 because of
    // the other source.
    EXPECT_FALSE(Exists(Path("doppelt.txt")));
    EXPECT_TRUE(Exists(Path("sauber.txt")));

    // Without --check the conversion copies what it finds, as before.
    EXPECT_EQ(Run({"convert", duplicate, "-o", Path("d.txt")}).code, 0);
    EXPECT_TRUE(Exists(Path("d.txt")));
}

}  // namespace
}  // namespace velmar::testing
