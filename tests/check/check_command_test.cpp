#include "cli/check_command.h"

#include <CLI/CLI.hpp>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>
#include <string>
#include <vector>

#include "check_fixture.h"
#include "cli/command_list.h"

#include <filesystem>

#include "cli/cli.h"

namespace velmar {
namespace {

using nlohmann::json;
using testing::Block;
using testing::TempFolder;

// The literal is split after \xDC because a hex escape takes in every hex digit that follows, and
// the "be" of the next part would count as two more. The byte is the capital U umlaut in code page
// 1252.
const std::string kClean =
    Block({"   Stoer_0009 : BOOL ; //Motor 1 \xDC" "berlast", "   Stoer_0010 : BOOL ; //Not-Aus"});
const std::string kDuplicate =
    Block({"   Stoer_0009 : BOOL ; //a", "   Stoer_0010 : BOOL ; //b", "   Stoer_0009 : BOOL ; //c"});
// A single message, for the singular "1 Meldung" in the summary line.
const std::string kOneMessage = Block({"   Stoer_0009 : BOOL ; //a"});

struct Outcome {
    // No test expects -1, so an outcome that was never filled cannot pass for a result.
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Inside this function the parameter json hides the type alias of the same name.
Outcome Check(const std::vector<std::string>& sources, bool json)
{
    std::ostringstream out;
    std::ostringstream err;
    Outcome run;
    run.exitCode = RunCheck(sources, json, out, err);
    run.out = out.str();
    run.err = err.str();
    return run;
}

TEST(CheckCommand, TextFindingsThenSummaryPerSource)
{
    TempFolder folder;
    const std::string clean = folder.Write("sauber.awl", kClean);
    const std::string duplicate = folder.Write("doppelt.awl", kDuplicate);
    const std::string missing = folder.Path("fehlt.awl");

    // One clean, one faulty and one absent source in a single run: the absent one is reported on
    // err only and gets no summary line on out, while the others keep their order.
    const Outcome run = Check({clean, duplicate, missing}, false);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, clean + ": 2 Meldungen, 0 Befunde\n" +
                           duplicate + ":9: warning: Meldungsnummer \"0009\" doppelt vergeben: "
                           "Zeile 7 und Zeile 9\n" +
                           duplicate + ": 3 Meldungen, 1 Befund\n");
    EXPECT_EQ(run.err, "Quelldatei " + missing + " existiert nicht!\n");
}

TEST(CheckCommand, ExitZeroOnlyWithoutFindingsAndFailures)
{
    TempFolder folder;
    const std::string one = folder.Write("eins.awl", kOneMessage);
    const std::string clean = folder.Write("sauber.awl", kClean);

    const Outcome run = Check({one, clean}, false);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, one + ": 1 Meldung, 0 Befunde\n" + clean + ": 2 Meldungen, 0 Befunde\n");
    EXPECT_EQ(run.err, "");

    EXPECT_EQ(Check({folder.Path("fehlt.awl")}, false).exitCode, 1);
    EXPECT_EQ(Check({folder.Path("")}, false).exitCode, 1);  // a folder is no source
}

TEST(CheckCommand, ReadErrorIsAFailure)
{
    // On Linux this file can be opened, but reading from its start fails because nothing is mapped
    // at address 0, so the source exists and still cannot be read. Only the beginning of the
    // message is compared: rfind with position 0 can match nowhere but at the start.
    const Outcome run = Check({"/proc/self/mem"}, false);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.rfind("/proc/self/mem: ", 0), 0u) << run.err;
}

TEST(CheckCommand, JsonDocument)
{
    TempFolder folder;
    const std::string clean = folder.Write("sauber.awl", kClean);
    const std::string duplicate = folder.Write("doppelt.awl", kDuplicate);
    const std::string quoted = folder.Write("zitat.awl", Block({"   Stoer_0009 : BOOL ; //\"Gr\xFC\xDF\""}));
    const std::string missing = folder.Path("fehlt.awl");

    const Outcome run = Check({clean, duplicate, quoted, missing}, true);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "Quelldatei " + missing + " existiert nicht!\n");
    // In a brace list nlohmann makes an object when each element is a pair starting with a string,
    // and an array otherwise; the extra braces around a lone finding keep it an array of one. The
    // absent source still has an entry, with zero messages, empty findings and the text that also
    // goes to err.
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
    // Comparing parsed values leaves spacing and key order out of the test.
    EXPECT_EQ(json::parse(run.out), expected);
}

TEST(CheckCommand, JsonSurvivesFileNamesThatAreNoUtf8)
{
    TempFolder folder;
    // The byte F6 is an o umlaut in code page 1252 but not valid UTF-8 before an r. The empty text
    // after // provides a finding.
    const std::string name = folder.Write("St\xF6rung.awl", Block({"   Stoer_0009 : BOOL ; //"}));
    // The second name has an x appended and does not exist, so the bad byte also reaches the error
    // text in the document.
    const Outcome run = Check({name, name + "x"}, true);
    EXPECT_EQ(run.exitCode, 1);
    const json document = json::parse(run.out);
    ASSERT_EQ(document["sources"].size(), 2u);
    // The bad byte is expected as EF BF BD, the UTF-8 form of the replacement character U+FFFD.
    const std::string shown = document["sources"][0]["source"];
    EXPECT_NE(shown.find("St\xEF\xBF\xBDrung.awl"), std::string::npos) << shown;
    EXPECT_EQ(document["sources"][0]["findings"][0]["code"], "empty-text");
    EXPECT_TRUE(document["sources"][1].contains("error"));
}

// The document is written while reading: names and texts with bytes JSON
// must escape, and a source that fails to read, still give one valid
// document.
TEST(CheckCommand, JsonStreamedStaysValid)
{
    TempFolder folder;
    // Both message numbers are four bytes long, so their content and not their length makes them
    // wrong. Quote, backslash, tab and the byte 7F appear across the name and the numbers, and the
    // last text adds quotes for a third finding.
    const std::string odd = folder.Write("a\"b\\c\td.awl",
                                         Block({"   Stoer_00\t9 : BOOL ; //x",
                                                "   Stoer_\\\"\x7F\xE4 : BOOL ; //\"Gr\xFC\xDF\\e\""}));
    // The unreadable source stands between two runs of the same file. The third entry must equal
    // the first, which shows that the failure leaves nothing behind in the entry after it.
    const Outcome run = Check({odd, "/proc/self/mem", odd}, true);
    EXPECT_EQ(run.exitCode, 1);
    const json document = json::parse(run.out);
    ASSERT_EQ(document["sources"].size(), 3u);
    EXPECT_EQ(document["sources"][0]["source"], odd);
    EXPECT_EQ(document["sources"][0]["messages"], 2);
    const json& findings = document["sources"][0]["findings"];
    ASSERT_EQ(findings.size(), 3u);
    EXPECT_EQ(findings[0]["text"], "Meldungsnummer \"00\t9\" ist keine vierstellige Zahl");
    // The code page 1252 byte E4 arrives as the UTF-8 pair C3 A4.
    EXPECT_EQ(findings[1]["text"], "Meldungsnummer \"\\\"\x7F\xC3\xA4\" ist keine vierstellige Zahl");
    EXPECT_EQ(findings[2]["code"], "quote-in-text");
    EXPECT_EQ(document["sources"][1]["messages"], 0);
    EXPECT_EQ(document["sources"][1]["source"], "/proc/self/mem");
    EXPECT_EQ(document["sources"][1]["error"].get<std::string>().rfind("/proc/self/mem: ", 0), 0u);
    EXPECT_EQ(document["sources"][2], document["sources"][0]);
    EXPECT_EQ(run.err.rfind("/proc/self/mem: ", 0), 0u) << run.err;
}

TEST(CheckCommand, PassesCheckIsQuietOnlyForACleanSource)
{
    TempFolder folder;
    const std::string clean = folder.Write("sauber.awl", kClean);
    const std::string duplicate = folder.Write("doppelt.awl", kDuplicate);
    const std::string missing = folder.Path("fehlt.awl");
    struct Row {
        std::string source;
        bool passes;
        std::string out;
        std::string err;
    };
    // Unlike RunCheck, PassesCheck prints no summary for a clean source. With findings it prints
    // them and the summary on out, and a line on err says that the source is not converted.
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
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(PassesCheck(row.source, out, err), row.passes);
        EXPECT_EQ(out.str(), row.out);
        EXPECT_EQ(err.str(), row.err);
    }
}

// Parses as velmar-cli does, with only the check subcommand registered.
Outcome Parsed(std::vector<std::string> args)
{
    CLI::App app("test", "velmar-cli");
    app.require_subcommand(1);
    CommandList commands;
    RegisterCheckCommand(app, commands);
    std::reverse(args.begin(), args.end());  // CLI11 takes the vector back to front
    // A usage mistake throws CLI::ParseError here, before RunParsed, so it leaves this helper as
    // an exception and not as an exit code.
    app.parse(args);
    std::ostringstream out;
    std::ostringstream err;
    Outcome run;
    run.exitCode = commands.RunParsed(out, err);
    run.out = out.str();
    run.err = err.str();
    return run;
}

TEST(CheckCommand, Registration)
{
    TempFolder folder;
    const std::string clean = folder.Write("sauber.awl", kClean);
    const std::string one = folder.Write("eins.awl", kOneMessage);

    const Outcome text = Parsed({"check", clean, one});
    EXPECT_EQ(text.exitCode, 0);
    EXPECT_EQ(text.out, clean + ": 2 Meldungen, 0 Befunde\n" + one + ": 1 Meldung, 0 Befunde\n");

    const Outcome asJson = Parsed({"check", "--format=json", clean});
    EXPECT_EQ(asJson.exitCode, 0);
    EXPECT_EQ(json::parse(asJson.out)["sources"][0]["messages"], 2);
    // The format value is accepted after a space as well as after an equals sign, and text gives
    // the same output as leaving the option out.
    EXPECT_EQ(Parsed({"check", "--format", "text", clean}).out, clean + ": 2 Meldungen, 0 Befunde\n");

    EXPECT_THROW(Parsed({"check", "--format=xml", clean}), CLI::ParseError);
    EXPECT_THROW(Parsed({"check"}), CLI::ParseError);
}

// Its callers stand inside two #ifdef blocks; with neither macro defined nothing calls it, and the
// attribute prevents the unused-function warning.
[[maybe_unused]] Outcome Cli(const std::vector<std::string>& args)
{
    // The program name takes position 0, as in main. The other pointers refer to the strings in
    // args, which must stay unchanged until RunCli returns.
    std::vector<const char*> argv = {"velmar-cli"};
    for (const std::string& a : args) {
        argv.push_back(a.c_str());
    }
    std::ostringstream out;
    std::ostringstream err;
    Outcome run;
    run.exitCode = RunCli(static_cast<int>(argv.size()), argv.data(), out, err);
    run.out = out.str();
    run.err = err.str();
    return run;
}

#ifdef VELMAR_CLI_HAS_CHECK
// The whole program separates the outcomes: 0 for clean sources, 1 for findings or an absent file,
// and 2 for a wrong command line, which Parsed shows as an exception.
TEST(CheckCommand, VelmarCliExitCodes)
{
    TempFolder folder;
    const std::string clean = folder.Write("sauber.awl", kClean);
    const std::string duplicate = folder.Write("doppelt.awl", kDuplicate);
    EXPECT_EQ(Cli({"check", clean}).exitCode, 0);
    EXPECT_EQ(Cli({"check", clean, duplicate}).exitCode, 1);
    EXPECT_EQ(Cli({"check", folder.Path("fehlt.awl")}).exitCode, 1);
    EXPECT_EQ(Cli({"check"}).exitCode, 2);
    EXPECT_EQ(Cli({"check", "--format=xml", clean}).exitCode, 2);
}
#else
// The same test name in both branches keeps the test listed, as skipped, when the macro is not
// defined.
TEST(CheckCommand, VelmarCliExitCodes)
{
    GTEST_SKIP() << "check is not registered in velmar-cli yet";
}
#endif

#ifdef VELMAR_CONVERT_HAS_CHECK
TEST(CheckCommand, ConvertWithCheckConvertsOnlyCleanSources)
{
    TempFolder folder;
    const std::string clean = folder.Write("sauber.awl", kClean);
    const std::string duplicate = folder.Write("doppelt.awl", kDuplicate);

    // The refused conversion must report the finding on out and leave no target file; the exit
    // code alone would not show that nothing was written.
    const Outcome refused = Cli({"convert", "--check", duplicate, "-o", folder.Path("d.txt")});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.out.find(duplicate + ":9: warning: "), std::string::npos) << refused.out;
    EXPECT_FALSE(std::filesystem::exists(folder.Path("d.txt")));

    EXPECT_EQ(Cli({"convert", "--check", clean, "-o", folder.Path("s.txt")}).exitCode, 0);
    EXPECT_TRUE(std::filesystem::exists(folder.Path("s.txt")));

    // Each source on its own: the clean one is converted beside itself.
    EXPECT_EQ(Cli({"convert", "--check", duplicate, clean}).exitCode, 1);
    // Without -o the target takes the source's name with .txt, so doppelt.awl would have become
    // doppelt.txt. The exit code is 1 although the second source was converted.
    EXPECT_FALSE(std::filesystem::exists(folder.Path("doppelt.txt")));
    EXPECT_TRUE(std::filesystem::exists(folder.Path("sauber.txt")));

    // Without --check the conversion copies what it finds, as before.
    EXPECT_EQ(Cli({"convert", duplicate, "-o", folder.Path("d.txt")}).exitCode, 0);
    // The same source and target as in the refused run, so --check alone made the difference.
    EXPECT_TRUE(std::filesystem::exists(folder.Path("d.txt")));
}
#else
TEST(CheckCommand, ConvertWithCheckConvertsOnlyCleanSources)
{
    GTEST_SKIP() << "convert has no --check yet";
}
#endif

}  // namespace
}  // namespace velmar
