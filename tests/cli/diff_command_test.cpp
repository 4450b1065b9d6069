#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

#include "base/numbers.h"
#include "cli_fixture.h"
#include "engine/message_diff.h"
#ifdef VELMAR_HAS_EXPORT
#include "export/message_file.h"
#endif

namespace velmar::testing {
namespace {

class DiffCommandTest : public CliTest {
protected:
    // diff refuses the file `name` beside a.awl, as the old list and as the
    // new one: exit 2, nothing on standard output, `err`.
    void ExpectRefused(const std::string& name, const std::string& err)
    {
        SCOPED_TRACE(name);
        for (bool first : {true, false}) {
            const Result r = first ? Run({"diff", Path(name), Path("a.awl")}) : Run({"diff", Path("a.awl"), Path(name)});
            EXPECT_EQ(r.code, 2);
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(r.err, err);
        }
    }
};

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

#ifdef VELMAR_HAS_EXPORT
// Tables read as generate --texts reads them: the example's import file
// equals its source's list in every table that export writes, and a changed
// table shows the change against any of them.
TEST_F(DiffCommandTest, TablesReadAsGenerateReadsThem)
{
    const std::string source = Path("DB13.AWL");
    std::filesystem::copy_file(std::string(VELMAR_EXAMPLES_DIR) + "/DB13.AWL", source);
    ASSERT_EQ(Run({"convert", source, "-o", Path("DB13.txt")}).code, 0);
    const struct {
        const char* format;
        const char* name;
    } tables[] = {{"csv", "DB13.csv"}, {"xlsx", "DB13.xlsx"}, {"hmi-alarms", "alarme.xlsx"}};
    for (const auto& t : tables) {
        SCOPED_TRACE(t.format);
        const Result exported = Run({"export", "--format", t.format, source, "-o", Path(t.name)});
        ASSERT_EQ(exported.code, 0) << exported.err;
        for (const std::string& other : {Path("DB13.txt"), source, Path(t.name)}) {
            const Result r = Run({"diff", other, Path(t.name)});
            EXPECT_EQ(r.code, 0) << r.err;
            EXPECT_EQ(r.out, "Keine Unterschiede, 64 Meldungen gleich\n");
        }
    }

    // The CSV edited in a spreadsheet: ";" kept, a header of its own, UTF-8
    // with a byte-order mark, one text changed, one number dropped.
    std::string edited = ReadBytes(Path("DB13.csv"));
    ASSERT_NE(edited.find("\n0009;"), std::string::npos);
    const std::size_t row = edited.find("\n0001;");
    ASSERT_NE(row, std::string::npos);
    edited.erase(row + 1, edited.find('\n', row + 1) - row);
    const std::size_t text = edited.find("\n0009;") + 6;
    edited.insert(text, "Öl ");
    WriteBytes(Path("neu.csv"), edited);
    const Result changed = Run({"diff", Path("DB13.csv"), Path("neu.csv")});
    EXPECT_EQ(changed.code, 1) << changed.err;
    ASSERT_EQ(Lines(changed.out).size(), 3u) << changed.out;
    EXPECT_TRUE(Lines(changed.out)[0].starts_with("- 0001 \"")) << changed.out;
    EXPECT_TRUE(Lines(changed.out)[1].starts_with("~ 0009 \"")) << changed.out;
    EXPECT_NE(Lines(changed.out)[1].find("-> \"Öl "), std::string::npos) << changed.out;
    EXPECT_EQ(Lines(changed.out)[2], "0 hinzugefügt, 1 entfernt, 1 geändert, 62 gleich");
    // The alarm workbook's numbers come from its trigger bits.
    const Result against = Run({"diff", Path("alarme.xlsx"), Path("neu.csv")});
    EXPECT_EQ(against.out, changed.out);
}

// A table of several blocks, sheets or languages: diff chooses as
// generate --texts does, with the same options, for both lists.
TEST_F(DiffCommandTest, ChoosesBlockSheetAndLanguageAsGenerateDoes)
{
    WriteBytes(Path("a.csv"), "Nummer;Text;Baustein;Text [en-US]\r\n1;Tür;DB 13;Door\r\n2;b;DB 14;x\r\n");
    WriteBytes(Path("b.csv"), "Nummer;Text;Baustein;Text [en-US]\r\n1;Tür;DB 13;Gate\r\n2;c;DB 14;x\r\n");
    WriteBytes(Path("a.awl"), Source("   Stoer_0001 : BOOL ; //Tür\r\n"));
    WriteBytes(Path("b.awl"), "DATA_BLOCK DB14\r\n  STRUCT\r\n   Stoer_0002 : BOOL ; //c\r\n  END_STRUCT ;\r\n");
    ASSERT_EQ(Run({"export", "--format", "xlsx", Path("a.awl"), Path("b.awl"), "-o", Path("m.xlsx")}).code, 0);
    const struct {
        std::vector<std::string> args;
        int code;
        std::string out;
        std::string err;
    } cases[] = {
        {{Path("a.csv"), Path("b.csv")}, 2, "",
         Path("a.csv") + ": 2 Bausteine in der Tabelle: „DB 13“, „DB 14“; einen davon wählen (--tag)\n"},
        {{Path("a.csv"), Path("b.csv"), "--tag", "DB 14"}, 1, "~ 2 \"b\" -> \"c\"\n0 hinzugefügt, 0 entfernt, 1 geändert, 0 gleich\n", ""},
        {{Path("a.csv"), Path("b.csv"), "--tag", "DB 13"}, 1,
         "~ 1 [en-US] \"Door\" -> \"Gate\"\nKeine Textänderung, 1 Meldungen gleich, 1 Übersetzung geändert\n", ""},
        {{Path("a.csv"), Path("b.csv"), "--tag", "DB 13", "--language", "en-US"}, 1,
         "~ 1 \"Door\" -> \"Gate\"\n0 hinzugefügt, 0 entfernt, 1 geändert, 0 gleich\n", ""},
        {{Path("m.xlsx"), Path("b.awl"), "--sheet", "b"}, 0, "Keine Unterschiede, 1 Meldungen gleich\n", ""},
        {{Path("m.xlsx"), Path("a.awl"), "--sheet", "a"}, 0, "Keine Unterschiede, 1 Meldungen gleich\n", ""},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"diff"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(args.back());
        const Result r = Run(args);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, c.err);
    }
}

// An import file in UTF-8 reads as generate --texts reads it, the same
// messages as the source in code page 1252 and as a CSV in code page 1252;
// tables in encodings generate refuses are refused with its reasons.
TEST_F(DiffCommandTest, EncodingsAsGenerateHasThem)
{
    WriteBytes(Path("a.awl"), Source("   Stoer_0001 : BOOL ; //\xD6ldruck\r\n   Stoer_0002 : BOOL ; //L\xFC" "fter\r\n"));
    WriteBytes(Path("utf8.txt"), ":N: 0001\r\n:T: \"Öldruck\"\r\n:N: 0002\r\n:T: \"Lüfter\"\r\n");
    WriteBytes(Path("cp1252.csv"), "Nummer;Text\r\n1;\xD6ldruck\r\n2;L\xFC" "fter\r\n");
    std::string utf16 = "\xFF\xFE";  // little-endian, each character below U+0100
    for (char c : std::string("1;\xD6l\r\n2;L\xFC" "fter")) {
        utf16 += c;
        utf16 += '\0';
    }
    WriteBytes(Path("utf16.csv"), utf16);
    for (const char* name : {"utf8.txt", "cp1252.csv", "utf16.csv"}) {
        const Result r = Run({"diff", Path("a.awl"), Path(name)});
        SCOPED_TRACE(name);
        if (std::string(name) == "utf16.csv") {
            EXPECT_EQ(r.code, 1);
            EXPECT_EQ(r.out, "~ 1 \"Öldruck\" -> \"Öl\"\n"
                             "0 hinzugefügt, 0 entfernt, 1 geändert, 1 gleich\n");
        } else {
            EXPECT_EQ(r.code, 0) << r.err;
            EXPECT_EQ(r.out, "Keine Unterschiede, 2 Meldungen gleich\n");
        }
    }

    WriteBytes(Path("gemischt.csv"), "1;Öldruck\r\n2;L\xFC" "fter\r\n");
    WriteBytes(Path("dos.csv"), "1;\x99ldruck\r\n2;L\x81" "fter\r\n");
    WriteBytes(Path("gemischt.txt"), ":N: 0001\r\n:T: \"Öldruck\"\r\n:N: 0002\r\n:T: \"L\xFC" "fter\"\r\n");
    for (const char* name : {"gemischt.csv", "dos.csv", "gemischt.txt"}) {
        SCOPED_TRACE(name);
        const Result generate = Run({"generate", "--force", "--name", "DB1", "--texts", Path(name), Path("db.awl")});
        const Result diff = Run({"diff", Path("a.awl"), Path(name)});
        EXPECT_EQ(diff.code, 2);
        EXPECT_EQ(diff.out, "");
        ASSERT_EQ(generate.code, 1);
        EXPECT_EQ(diff.err, generate.err);
    }
}

// What is no list of messages is refused, never taken for an empty one.
TEST_F(DiffCommandTest, WhatIsNoMessageListIsRefused)
{
    WriteBytes(Path("a.awl"), Source("   Stoer_0001 : BOOL ; //a\r\n"));
    WriteBytes(Path("ohne.awl"), "DATA_BLOCK DB13\r\nTITLE =\r\n   Stoer_0001 : BOOL ; //a\r\nBEGIN\r\nEND_DATA_BLOCK\r\n");
    WriteBytes(Path("bom.awl"), "\xEF\xBB\xBF" "DATA_BLOCK DB13\r\n   Stoer_0001 : BOOL ; //a\r\nBEGIN\r\n");
    WriteBytes(Path("brief.txt"), "Sehr geehrte Damen und Herren,\r\nanbei die Liste.\r\n");
    WriteBytes(Path("kopf.csv"), "Nummer;Zeile\r\n1;12\r\n");
    WriteBytes(Path("leer.txt"), "");
    WriteBytes(Path("leer.csv"), " \r\n\r\n");
    const std::string expected =
        "erwartet wird die Kopfzeile Nummer;Text (auch Nr, Meldung, Meldetext; Baustein wahlweise) oder ohne "
        "Kopfzeile Nummer und Text in den ersten beiden Spalten, getrennt durch ; , oder Tabulator\n";
    const struct {
        std::string name;
        std::string err;
    } cases[] = {
        {"ohne.awl", Path("ohne.awl") + ": AWL-Quelle ohne Zeile mit STRUCT; ihre Meldungen sind nicht zu lesen, "
                                        "die Umwandlung schriebe keine\n"},
        {"bom.awl", Path("bom.awl") + ": AWL-Quelle ohne Zeile mit STRUCT; ihre Meldungen sind nicht zu lesen, "
                                      "die Umwandlung schriebe keine\n"},
        {"brief.txt", Path("brief.txt") + ": Zeile 1: keine Spalte Text; " + expected},
        {"kopf.csv", Path("kopf.csv") + ": Zeile 1: Kopfzeile ohne Spalte Text; " + expected},
        {"leer.txt", Path("leer.txt") + ": Datei ist leer, weder AWL-Quelle noch Importdatei noch Tabelle\n"},
        {"leer.csv", Path("leer.csv") + ": Datei ist leer, weder AWL-Quelle noch Importdatei noch Tabelle\n"},
    };
    for (const auto& c : cases)
        ExpectRefused(c.name, c.err);
    // generate --texts asks the same rule: a source is no table.
    const Result generate = Run({"generate", "--force", "--texts", Path("a.awl"), Path("db.awl")});
    EXPECT_EQ(generate.code, 1);
    EXPECT_EQ(generate.err, Path("a.awl") + " ist eine AWL-Quelle, keine Tabelle; export schreibt ihre Meldungen als "
                                            "Tabelle\n");
}

// A table is read once, row by row, as a source is: however small the
// window, the changes are those of one window over everything.
TEST_F(DiffCommandTest, TablesAreReadOnceWhateverTheWindow)
{
    std::string older = "Nummer;Text\r\n";
    std::string newer = "Text,Nr\r\n";
    for (int n = 40; n >= 1; --n) {
        if (n % 3 != 0)
            older += IntToStr(n) + ";t" + IntToStr(n) + "\r\n";
        if (n % 7 != 0)
            newer += "t" + IntToStr(n % 11 == 0 ? 0 : n) + "," + IntToStr(n) + "\r\n";
    }
    WriteBytes(Path("alt.csv"), older);
    WriteBytes(Path("neu.csv"), newer);
    auto list = [](const std::string& path, int& reads) {
        return DiffList{path, [path, &reads](const MessageSink& sink) {
                            ++reads;
                            return ReadMessageFile(path, sink);
                        }};
    };
    std::vector<std::string> whole;
    for (std::size_t window : {kDiffWindow, std::size_t{1}, std::size_t{4}}) {
        SCOPED_TRACE(window);
        int oldReads = 0;
        int newReads = 0;
        std::vector<std::string> changes;
        const DiffSummary s = DiffMessages(
            list(Path("alt.csv"), oldReads), list(Path("neu.csv"), newReads),
            [&](const MessageChange& c) { changes.push_back(c.number + " " + c.oldText + " " + c.newText); },
            kAllChanges, window);
        EXPECT_EQ(IntToStr(s.added) + " " + IntToStr(s.removed) + " " + IntToStr(s.changed), "12 4 2");
        EXPECT_EQ(oldReads, 1);
        EXPECT_EQ(newReads, 1);
        if (whole.empty())
            whole = changes;
        EXPECT_EQ(changes, whole);
    }
}
// diff and generate --texts read no line over 1 MiB (kListLineLimit) whole:
// a longer one is refused with the file and the line, nothing written. A
// table with LF line ends, one line to the source reader, is still read.
TEST_F(DiffCommandTest, LinesOverTheBoundAreRefused)
{
    const std::string longText((2 << 20), 'x');
    WriteBytes(Path("a.awl"), Source("   Stoer_0001 : BOOL ; //a\r\n"));
    WriteBytes(Path("lang.txt"), ":N: 0001\r\n:T: \"a\"\r\n:N: 0002\r\n:T: \"" + longText + "\"\r\n");
    WriteBytes(Path("lang.awl"), Source("   Stoer_0001 : BOOL ; //a\r\n   Stoer_0002 : BOOL ; //" + longText + "\r\n"));
    WriteBytes(Path("titel.awl"), "DATA_BLOCK DB13\r\nTITLE = " + longText + "\r\n  STRUCT\r\n  END_STRUCT ;\r\n");
    const struct {
        std::string name;
        std::string err;
    } cases[] = {
        {"lang.txt", Path("lang.txt") + ": Zeile 4: Zeile länger als 1 MiB\n"},
        {"lang.awl", Path("lang.awl") + ": Zeile 4: Zeile länger als 1 MiB\n"},
        {"titel.awl", Path("titel.awl") + ": Zeile 2: Zeile länger als 1 MiB\n"},
    };
    for (const auto& c : cases)
        ExpectRefused(c.name, c.err);
    const Result generate = Run({"generate", "--force", "--texts", Path("lang.txt"), "--name", "DB13", Path("db.awl")});
    EXPECT_EQ(generate.code, 1);
    EXPECT_EQ(generate.out, "");
    EXPECT_EQ(generate.err, Path("lang.txt") + ": Zeile 4: Zeile länger als 1 MiB\n");
    EXPECT_FALSE(std::filesystem::exists(Path("db.awl")));

    // Over 1 MiB of rows with LF line ends, and the same with CR LF.
    std::string lf = "Nummer;Text\n";
    std::string crlf = "Nummer;Text\r\n";
    for (int n = 1; n <= 9000; ++n) {
        const std::string row = IntToStr(n) + ";Motorschutz Hydraulikpumpe " + IntToStr(n) + std::string(100, '.');
        lf += row + "\n";
        crlf += row + "\r\n";
    }
    ASSERT_GT(lf.size(), std::size_t{1} << 20);
    WriteBytes(Path("lf.csv"), lf);
    WriteBytes(Path("crlf.csv"), crlf);
    const Result same = Run({"diff", Path("lf.csv"), Path("crlf.csv")});
    EXPECT_EQ(same.code, 0) << same.err;
    EXPECT_EQ(same.out, "Keine Unterschiede, 9000 Meldungen gleich\n");
    const Result lfTexts = Run({"generate", "--force", "--texts", Path("lf.csv"), "--name", "DB13", Path("db.awl")});
    EXPECT_EQ(lfTexts.code, 0) << lfTexts.err;
}

// Hostile lists: each refused with the file and its line by every command
// that reads a list (diff exit 2, generate and export exit 1), never an
// abort, a library's text, or an empty list.
TEST_F(DiffCommandTest, HostileListsAreRefusedWithTheirLine)
{
    WriteBytes(Path("a.awl"), Source("   Stoer_0001 : BOOL ; //a\r\n"));
    const std::string json = "erwartet wird eine Meldungsliste, wie Velmar sie als JSON schreibt";
    // A header of 17,000 tab-separated columns in UTF-16: one long field
    // under the other separators, too many columns under its own.
    std::string wide = "Nummer\tText";
    for (int i = 0; i < 17000; ++i)
        wide += "\tText [l" + IntToStr(i) + "-XX]";
    std::string wide16 = "\xFF\xFE";
    for (char c : wide + "\r\n1\tMotor\r\n")
        wide16 += std::string{c, '\0'};
    // An alarm file of 12,000 languages, none of them the one asked for.
    std::string alarms = "//Alarm type\tAlarm number\tTrigger tag\tTrigger bit number";
    std::string named;
    for (int i = 0; i < 12000; ++i) {
        alarms += "\tText[l" + IntToStr(i) + "-XX]";
        if (i < 20)
            named += (i ? ", [l" : "[l") + IntToStr(i) + "-XX]";
    }
    std::string alarms16 = "\xFF\xFE";
    for (char c : alarms + "\r\nDiscrete\t1\tDB 13\t0\r\n")
        alarms16 += std::string{c, '\0'};
    const std::string deep = std::string(40, '[') + std::string(40, ']');
    const struct {
        std::string name;
        std::string bytes;
        std::string err;  // after the path
    } cases[] = {
        {"feld.csv", std::string(131069, 'x') + "\n", ": Zeile 1: Feld länger als 32767 Zeichen"},
        {"klammern.csv", std::string(65536, '[') + std::string(65536, ']'), ": Zeile 1: Feld länger als 32767 Zeichen"},
        {"spalten.txt", wide16, ": Zeile 1: mehr als 16384 Spalten"},
        {"sprachen.txt", alarms16,
         ": Zeile 1: keine Spalte Text[de-DE], nur " + named + " und 11980 weitere; die Sprache wählen (--language)"},
        {"zahl.json", "{\"\":9e999", ": Zeile 1: Zahl außerhalb des Bereichs, den Velmar liest; " + json},
        {"leer.json", "{}", ": keine Meldungsliste, „sources“ fehlt; " + json},
        {"fremd.json", "{\"x\": 1, \"y\": {\"sources\": []}}", ": keine Meldungsliste, „sources“ fehlt; " + json},
        {"zahlen.json", "{\"sources\":[0,0]}", ": Zeile 1: ein Eintrag in „sources“ ist kein Objekt; " + json},
        {"text.json", "{\"sources\": \"DB 1\"}", ": Zeile 1: „sources“ ist keine Liste; " + json},
        {"meldung.json", "{\"sources\": [{\"messages\": [\n1]}]}", ": Zeile 2: eine Meldung ist kein Objekt; " + json},
        {"tief.json", "{\"sources\": [{\"messages\": [{\"number\": \"1\",\n\"x\": " + deep + "}]}]}",
         ": Zeile 2: JSON tiefer als 32 Ebenen verschachtelt; " + json},
        {"kaputt.json", "{\"sources\": [\n{]}", ": Zeile 2: kein gültiges JSON (Byte 16); " + json},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Path(c.name);
        WriteBytes(path, c.bytes);
        const Result runs[] = {
            Run({"diff", path, Path("a.awl")}),
            Run({"diff", Path("a.awl"), path}),
            Run({"generate", "--force", "--texts", path, "--name", "DB13", Path("db.awl")}),
            Run({"export", "--texts", path, Path("a.awl"), "-o", Path("liste.csv")}),
        };
        for (std::size_t i = 0; i < std::size(runs); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(runs[i].code, i < 2 ? 2 : 1);
            EXPECT_EQ(runs[i].out, "");
            ASSERT_FALSE(runs[i].err.empty());
            EXPECT_EQ(Lines(runs[i].err)[0], path + c.err);
        }
        EXPECT_FALSE(std::filesystem::exists(Path("db.awl")));
        EXPECT_FALSE(std::filesystem::exists(Path("liste.csv")));
    }
}

#endif

}  // namespace
}  // namespace velmar::testing
