#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

#include "cli_fixture.h"

namespace velmar::testing {
namespace {

using DiffCommandTest = CliTest;

std::string Source(const std::string& declarations)
{
    return "DATA_BLOCK DB13\r\n  STRUCT\r\n" + declarations + "  END_STRUCT ;\r\nBEGIN\r\nEND_DATA_BLOCK\r\n";
}

// Old as an import file, new as a source: 0009 changed, 0010 removed, 0012
// added (written "12" in the old file's neighbour 0011 stays), a field that
// is no number at the end; texts in code page 1252.
const std::string kOld =
    ":N: 0009\r\n:T: \"\xD6ldruck\"\r\n"
    ":N: 0010\r\n:T: \"weg\"\r\n"
    ":N: 11\r\n:T: \"gleich\"\r\n"
    ":N: 0100\r\n:T: \"hundert\"\r\n";
const std::string kNew = Source(
    "   Stoer_0100 : BOOL ; //hundert\r\n"
    "   Stoer_0011 : BOOL ; //gleich\r\n"
    "   Stoer_0009 : BOOL ; //\xD6ldruck zu hoch\r\n"
    "   Stoer_x1 : BOOL ; //Name ohne Nummer\r\n"
    "   Stoer_0012 : BOOL ; //neu \"M1\"\r\n");

TEST_F(DiffCommandTest, ChangesInNumberOrderWithASummary)
{
    WriteBytes(Path("alt.txt"), kOld);
    WriteBytes(Path("neu.awl"), kNew);

    const Result r = Run({"diff", Path("alt.txt"), Path("neu.awl")});

    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out,
              "~ 0009 \"Öldruck\" -> \"Öldruck zu hoch\"\n"
              "- 0010 \"weg\"\n"
              "+ 0012 \"neu \"M1\"\"\n"
              "+ x1 : \"Name ohne Nummer\"\n"
              "2 hinzugefügt, 1 entfernt, 1 geändert, 2 gleich\n");
}

TEST_F(DiffCommandTest, JsonDocument)
{
    WriteBytes(Path("alt.txt"), kOld);
    WriteBytes(Path("neu.awl"), kNew);

    const Result r = Run({"diff", "--format=json", Path("alt.txt"), Path("neu.awl")});

    EXPECT_EQ(r.code, 1);
    const auto doc = nlohmann::json::parse(r.out);
    EXPECT_EQ(doc["old"], Path("alt.txt"));
    EXPECT_EQ(doc["new"], Path("neu.awl"));
    EXPECT_EQ(doc["equal"], false);
    EXPECT_EQ(doc["added"], nlohmann::json::parse(R"([{"number": "0012", "text": "neu \"M1\""},
                                                       {"number": "x1 :", "text": "Name ohne Nummer"}])"));
    EXPECT_EQ(doc["removed"], nlohmann::json::parse(R"([{"number": "0010", "text": "weg"}])"));
    EXPECT_EQ(doc["changed"],
              nlohmann::json::parse(R"([{"number": "0009", "old": "Öldruck", "new": "Öldruck zu hoch"}])"));
    EXPECT_EQ(doc["unchanged"], 2);
}

TEST_F(DiffCommandTest, EqualListsExitZeroInBothFormats)
{
    // The same messages once as a source, once as its import file, in
    // another order and with numbers written differently.
    WriteBytes(Path("a.awl"), Source("   Stoer_0002 : BOOL ; //b\r\n   Stoer_0001 : BOOL ; //a\r\n"));
    WriteBytes(Path("a.txt"), ":N: 1\r\n:T: \"a\"\r\n:N: 0002\r\n:T: \"b\"\r\n");

    const Result text = Run({"diff", Path("a.awl"), Path("a.txt")});
    const Result json = Run({"diff", "--format", "json", Path("a.awl"), Path("a.txt")});

    EXPECT_EQ(text.code, 0);
    EXPECT_EQ(text.out, "Keine Unterschiede, 2 Meldungen gleich\n");
    EXPECT_EQ(json.code, 0);
    EXPECT_EQ(nlohmann::json::parse(json.out)["equal"], true);
}

TEST_F(DiffCommandTest, TroubleExitsTwo)
{
    WriteBytes(Path("a.awl"), Source(""));
    WriteBytes(Path("kaputt.txt"), ":N: 0001\r\n:N: 0002\r\n");
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"diff", Path("a.awl"), Path("fehlt.awl")}, "Datei " + Path("fehlt.awl") + " existiert nicht!\n"},
        {{"diff", Path("kaputt.txt"), Path("a.awl")},
         Path("kaputt.txt") + ": Zeile 2: Textsatz \":T: \" mit Text in doppelten Anführungszeichen erwartet\n"},
        {{"diff", Path("a.awl")}, ""},
    };
    for (const auto& c : cases) {
        const Result r = Run(c.args);
        EXPECT_EQ(r.code, 2) << r.err;
        if (!c.err.empty()) {
            EXPECT_EQ(r.err, c.err);
        }
        EXPECT_EQ(r.out, "");
    }
}

// A number twice with the same text is summed up in one note per list;
// with another text it is a difference, listed once however often it comes.
TEST_F(DiffCommandTest, RepeatedNumbers)
{
    WriteBytes(Path("a.awl"), Source("   Stoer_0001 : BOOL ; //a\r\n   Stoer_0001 : BOOL ; //a\r\n"
                                     "   Stoer_0002 : BOOL ; //b\r\n   Stoer_0002 : BOOL ; //b\r\n"
                                     "   Stoer_0003 : BOOL ; //c\r\n"));
    WriteBytes(Path("b.awl"), Source("   Stoer_0001 : BOOL ; //a\r\n   Stoer_0002 : BOOL ; //b\r\n"
                                     "   Stoer_0003 : BOOL ; //c\r\n   Stoer_0003 : BOOL ; //anders\r\n"
                                     "   Stoer_0003 : BOOL ; //noch anders\r\n"));

    const Result same = Run({"diff", Path("a.awl"), Path("a.awl")});
    EXPECT_EQ(same.code, 0);
    EXPECT_EQ(same.err, Path("a.awl") + ": 2 Meldungen wiederholen eine Nummer mit gleichem Text; verglichen "
                                        "wird jeweils die erste\n" +
                            Path("a.awl") + ": 2 Meldungen wiederholen eine Nummer mit gleichem Text; verglichen "
                                            "wird jeweils die erste\n");

    const Result r = Run({"diff", Path("a.awl"), Path("b.awl")});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "! 0003 \"c\" und \"anders\" (" + Path("b.awl") + ", Zeilen 5 und 6)\n"
                     "0 hinzugefügt, 0 entfernt, 0 geändert, 3 gleich, 1 Nummern doppelt mit anderem Text\n");
    const Result json = Run({"diff", "--format=json", Path("a.awl"), Path("b.awl")});
    EXPECT_EQ(json.code, 1);
    const auto doc = nlohmann::json::parse(json.out);
    EXPECT_EQ(doc["equal"], false);
    nlohmann::json repeated = nlohmann::json::parse(R"([{"number": "0003", "first": {"line": 5, "text": "c"},
                                                         "other": {"line": 6, "text": "anders"}}])");
    repeated[0]["file"] = Path("b.awl");  // a Windows path has backslashes to escape
    EXPECT_EQ(doc["repeated"], repeated);
}

#ifdef __linux__
// /proc/self/mem opens but fails its first read, also for root.
TEST_F(DiffCommandTest, AccessErrorsNameTheFile)
{
    WriteBytes(Path("a.awl"), Source("   Stoer_0001 : BOOL ; //a\r\n"));
    const Result r = Run({"diff", Path("a.awl"), "/proc/self/mem"});
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err, "/proc/self/mem: E/A-Fehler 5.\n");
    EXPECT_EQ(r.out, "");
}
#endif

}  // namespace
}  // namespace velmar::testing
