/*
 * Runs the export command on small AWL sources written into the test's folder and compares exit
 * code, standard output, standard error and the bytes of the tables. Many tests share kSource and
 * its expected table kCsv, so a change to one needs the same change in the other and in the tests
 * that count its 3 messages or compute with its highest number, 0011. In these tests a call that
 * cannot be carried out as given exits with 2, and trouble with files or messages exits with 1.
 * Refusals are checked twice: by their text, and by the table that must be absent or unchanged
 * afterwards.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "cli_fixture.h"
#include "table/xlsx/workbook.h"

namespace velmar::testing {
namespace {

using ExportCommandTest = CliTest;

// Code page 1252 bytes: ä = E4, ö = F6, € = 80.
const std::string kSource =
    "DATA_BLOCK DB13\r\n"
    "  STRUCT\r\n"
    "   Stoer_0009 : BOOL ; //Motor \"M1\"; gest\xF6rt\r\n"
    "   Stoer_0010 : BOOL ; // f\xFChrendes Leerzeichen \x80\r\n"
    "   Stoer_0011 : BOOL ; //\r\n"
    "  END_STRUCT ;\r\n";

const std::string kCsv =
    "\xEF\xBB\xBFNummer;Text;Zeile;Baustein\r\n"
    "0009;\"Motor \"\"M1\"\"; gestört\";3;DB13\r\n"
    "0010; führendes Leerzeichen €;4;DB13\r\n"
    "0011;;5;DB13\r\n";

TEST_F(ExportCommandTest, CsvBesideTheSourceForAGermanSpreadsheet)
{
    const std::string source = Path("DB13.AWL");
    WriteBytes(source, kSource);

    // Neither --format nor -o is given, so this call covers both defaults: CSV as the format, and
    // the source's path with its extension replaced, DB13.AWL to DB13.csv.
    const Result r = Run({"export", source});

    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "Export beendet, 3 Meldungen geschrieben.\n");
    EXPECT_EQ(ReadBytes(Path("DB13.csv")), kCsv);
}

// The languages of the list's columns: the source text's own language
// stands in "Text", never again as a column of its own.
TEST_F(ExportCommandTest, TheSourceLanguageIsTextNotAFurtherColumn)
{
    WriteBytes(Path("m.awl"), kSource);
    // Without --language the source counts as de-DE, so the first case leaves only en-US as a
    // further column. In the third, pl-PL is the source language and drops out from between the
    // other two, which keep the order of --languages. Klasse and Zu prüfen come at the end in all
    // three headers, though kCsv, exported without --languages, has neither.
    const struct {
        std::vector<std::string> options;
        std::string header;
    } cases[] = {
        {{"--languages", "de-DE,en-US"}, "Nummer;Text;Zeile;Baustein;Text [en-US];Klasse;Zu prüfen"},
        {{"--language", "en-US", "--languages", "en-US,de-DE"},
         "Nummer;Text;Zeile;Baustein;Text [de-DE];Klasse;Zu prüfen"},
        {{"--language", "pl-PL", "--languages", "de-DE,pl-PL,en-US"},
         "Nummer;Text;Zeile;Baustein;Text [de-DE];Text [en-US];Klasse;Zu prüfen"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header);
        std::vector<std::string> args = {"export", Path("m.awl"), "-o", Path("l.csv")};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const Result r = Run(args);
        ASSERT_EQ(r.code, 0) << r.err;
        const std::string table = ReadBytes(Path("l.csv"));
        // Only the first row is compared, cut at the first CR LF, with the byte-order mark in
        // front of the expected header.
        EXPECT_EQ(table.substr(0, table.find("\r\n")), "\xEF\xBB\xBF" + c.header);
    }
}

// A source line over 1 MiB is not held: export and check refuse it with
// its line and write nothing, while convert writes it whole.
TEST_F(ExportCommandTest, SourceLineOverTheBoundIsRefusedNotHeld)
{
    // 1048576 + 10 characters put the text alone past the bound, whatever the declaration in front
    // of it adds.
    const std::string text((1 << 20) + 10, 'x');
    const std::string source = Path("lang.awl");
    WriteBytes(source, "DATA_BLOCK DB13\r\n  STRUCT\r\n   Stoer_0009 : BOOL ; //" + text + "\r\n  END_STRUCT ;\r\n");
    const std::string refusal = source + ": Zeile 3: Zeile länger als 1 MiB\n";
    // The first entry spells out its type because the element type of the braced list is deduced
    // from it; the bare braces after it could not supply one.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"export", source}, {"export", "--format", "json", source, "-o", Path("l.json")},
          {"check", source}, {"check", "--format=json", source}}) {
        SCOPED_TRACE(args[0] + " " + args[1]);
        const Result r = Run(args);
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.err, refusal);
    }
    EXPECT_FALSE(std::filesystem::exists(Path("lang.csv")));
    EXPECT_FALSE(std::filesystem::exists(Path("l.json")));
    // The same source goes through convert, which shows that the refusal belongs to export and
    // check and not to the file. The output is compared in full, so a text cut at the bound would
    // fail.
    const Result converted = Run({"convert", source, "-o", Path("lang.txt")});
    EXPECT_EQ(converted.code, 0) << converted.err;
    EXPECT_EQ(ReadBytes(Path("lang.txt")), ":N: 0009\r\n:T: \"" + text + "\"\r\n");
}

// Without -o every format lands beside the source under a name of its own,
// so that no export replaces another's file.
TEST_F(ExportCommandTest, EachFormatHasADefaultNameOfItsOwn)
{
    const std::string source = Path("DB13.AWL");
    WriteBytes(source, kSource);
    const std::vector<std::pair<std::string, std::string>> formats = {
        {"csv", "DB13.csv"},          {"xlsx", "DB13.xlsx"},         {"json", "DB13.json"},
        {"hmi-alarms", "DB13_Alarme.xlsx"}, {"hmi-tags", "DB13_Tags.xlsx"}, {"alarms-csv", "DB13.alarms.csv"},
        {"tags-csv", "DB13.tags.csv"}, {"unified-alarms", "DB13_Unified_Alarme.xlsx"},
        {"unified-tags", "DB13_Unified_Variablen.xlsx"},
    };
    // All formats are written before the first check, so a later export that replaced or removed
    // an earlier table has already done so when the second loop and the sheet names are looked at.
    for (const auto& [format, name] : formats) {
        const Result r = Run({"export", "--format", format, source});
        EXPECT_EQ(r.code, 0) << format << ": " << r.err;
    }
    for (const auto& [format, name] : formats)
        EXPECT_TRUE(Exists(Path(name))) << format;
    // The message list is still the list, not the alarm workbook written after it.
    EXPECT_EQ(XlsxWorkbook(Path("DB13.xlsx")).SheetNames(), std::vector<std::string>{"DB13"});
    // The sheet names tell the two workbooks apart: the message list has a sheet DB13 for its
    // source, the alarm workbook a sheet DiscreteAlarms.
    EXPECT_EQ(XlsxWorkbook(Path("DB13_Alarme.xlsx")).SheetNames(), std::vector<std::string>{"DiscreteAlarms"});
}

// The mark in front of what a spreadsheet would turn into a formula,
// number, date, time or truth value; plain texts stay as they are.
TEST_F(ExportCommandTest, CsvMarksWhatASpreadsheetWouldChange)
{
    // The mark is one apostrophe in front. It depends on the whole text and not on its beginning:
    // "5 €" is marked but "Preis 5 €" is not, "wahr" but not "Wahrheit", "Jan-24" but not
    // "Mai-Baum". A trailing space does not hide a truth value, and a text that begins with an
    // apostrophe gets a second one. "\x80" "5" is split because a hex escape would otherwise take
    // in the digit 5.
    const std::pair<std::string, std::string> cases[] = {
        {"@Leitstand Alarm", "'@Leitstand Alarm"}, {"=A1", "'=A1"}, {"-Q1", "'-Q1"}, {"+49 170", "'+49 170"},
        {"0009", "'0009"}, {"(5)", "'(5)"}, {"5 \x80", "'5 €"}, {"\x80" "5", "'€5"}, {"12,50 \x80", "'12,50 €"},
        {"$5", "'$5"}, {"Jan 2024", "'Jan 2024"}, {"5. Mai", "'5. Mai"}, {"M\xE4rz 2024", "'März 2024"},
        {"Jan-24", "'Jan-24"}, {"10:30 PM", "'10:30 PM"}, {"wahr", "'wahr"}, {"TRUE ", "'TRUE "},
        {"Falsch", "'Falsch"}, {"'Zitat", "''Zitat"},
        {"Motor 5 l\xE4uft", "Motor 5 läuft"}, {"Preis 5 \x80", "Preis 5 €"}, {"Wahrheit", "Wahrheit"},
        {"Mai-Baum", "Mai-Baum"}, {"P1 Pumpe", "P1 Pumpe"}, {"", ""},
    };
    std::string source = "DATA_BLOCK DB13\r\n  STRUCT\r\n";
    std::string csv = "\xEF\xBB\xBFNummer;Text;Zeile;Baustein\r\n";
    int n = 0;
    for (const auto& [text, field] : cases) {
        ++n;
        // Numbers are padded to four digits, which holds up to 99 cases. Two lines precede the
        // first message, so case n is on line n + 2. The field goes into the expected CSV as it
        // stands, so a new case with a quote or a semicolon has to be given already quoted.
        source += "   Stoer_" + std::string(n < 10 ? "000" : "00") + std::to_string(n) + " : BOOL ; //" + text + "\r\n";
        csv += std::string(n < 10 ? "000" : "00") + std::to_string(n) + ";" + field + ";" + std::to_string(n + 2) +
               ";DB13\r\n";
    }
    WriteBytes(Path("DB13.AWL"), source + "  END_STRUCT ;\r\n");

    const Result r = Run({"export", Path("DB13.AWL"), "-o", Path("t.csv")});

    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(ReadBytes(Path("t.csv")), csv);
}

TEST_F(ExportCommandTest, JsonDocumentToStandardOutput)
{
    const std::string source = Path("db.awl");
    WriteBytes(source, kSource);

    const Result r = Run({"export", "--format=json", source, "-o", "-"});

    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "Export beendet, 3 Meldungen geschrieben.\n");  // stdout holds the table alone
    const auto doc = nlohmann::json::parse(r.out);
    // The size is asserted before the index is used, since operator[] on a const json array does
    // not check its range.
    ASSERT_EQ(doc["sources"].size(), 1u);
    const auto& entry = doc["sources"][0];
    EXPECT_EQ(entry["source"], source);
    EXPECT_EQ(entry["block"], "DB13");
    EXPECT_EQ(entry["count"], 3);
    // Braces whose entries are all pairs led by a string become a JSON object, so each row is an
    // object. The outer list holds objects rather than such pairs and becomes an array.
    const nlohmann::json messages = {
        {{"number", "0009"}, {"text", "Motor \"M1\"; gestört"}, {"line", 3}},
        {{"number", "0010"}, {"text", " führendes Leerzeichen €"}, {"line", 4}},
        {{"number", "0011"}, {"text", ""}, {"line", 5}},
    };
    EXPECT_EQ(entry["messages"], messages);
}

TEST_F(ExportCommandTest, SeveralSourcesIntoOneTable)
{
    WriteBytes(Path("a.awl"), kSource);
    // This source declares a block without messages. It adds no row to the CSV, which stays equal
    // to kCsv, but it is counted with 0 on standard output and keeps its own entry with an empty
    // list in the JSON.
    WriteBytes(Path("b.awl"), "DATA_BLOCK DB14\r\n  STRUCT\r\n  END_STRUCT ;\r\n");

    const Result csv = Run({"export", Path("a.awl"), Path("b.awl"), "-o", Path("alle.csv")});
    const Result json = Run({"export", "--format", "json", Path("a.awl"), Path("b.awl"), "-o", Path("alle.json")});

    EXPECT_EQ(csv.code, 0) << csv.err;
    EXPECT_EQ(csv.out, Path("a.awl") + ": 3 Meldungen\n" + Path("b.awl") + ": 0 Meldungen\n"
                       "Export beendet, 3 Meldungen geschrieben.\n");
    EXPECT_EQ(ReadBytes(Path("alle.csv")), kCsv);
    ASSERT_EQ(json.code, 0) << json.err;
    const auto doc = nlohmann::json::parse(ReadBytes(Path("alle.json")));
    ASSERT_EQ(doc["sources"].size(), 2u);
    EXPECT_EQ(doc["sources"][1]["block"], "DB14");
    EXPECT_EQ(doc["sources"][1]["messages"], nlohmann::json::array());
}

TEST_F(ExportCommandTest, EachSourceItsOwnTableAndFailuresDoNotStopTheRest)
{
    WriteBytes(Path("a.awl"), kSource);
    WriteBytes(Path("c.awl"), kSource);

    // The missing source stands between two good ones, so c.json can exist only if the run went on
    // after the failure. The exit code is 1 even though two tables were written.
    const Result r = Run({"export", "--format", "json", Path("a.awl"), Path("fehlt.awl"), Path("c.awl")});

    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "Quelldatei " + Path("fehlt.awl") + " existiert nicht!\n");
    EXPECT_TRUE(Exists(Path("a.json")));
    EXPECT_FALSE(Exists(Path("fehlt.json")));
    EXPECT_TRUE(Exists(Path("c.json")));
    EXPECT_EQ(Lines(r.out)[0], Path("a.awl") + " --> " + Path("a.json"));
}

TEST_F(ExportCommandTest, RefusedBeforeAnythingIsWritten)
{
    // Closes the two refusals that concern default table names. They are found for all sources
    // together before the first is exported, so m.csv does not exist afterwards even though m.awl
    // on its own would be fine.
    const std::string kNothing =
        "Nichts exportiert: jede Quelle braucht eine eigene Tabelle, die keine andere Quelle ist "
        "(gemeinsam mit -o exportieren).\n";
    WriteBytes(Path("m.awl"), kSource);
    WriteBytes(Path("m.AWL"), kSource);
    WriteBytes(Path("n.awl"), kSource);
    WriteBytes(Path("n.csv"), kSource);  // a source that is also n.awl's table
    // In the second case n.csv is a source, n.awl's table and its own default table at once, so
    // both complaints appear, one after the other. The last three cases give -o a source, a path
    // in a folder that does not exist, and a folder; these exit with 1 and without the closing
    // line.
    const struct {
        std::vector<std::string> args;
        int code;
        std::string err;
    } cases[] = {
        {{"export", Path("m.awl"), Path("m.AWL")}, 2,
         "velmar-cli: " + Path("m.awl") + " und " + Path("m.AWL") + " ergeben dieselbe Tabelle " + Path("m.csv") +
             "\n" + kNothing},
        {{"export", Path("n.awl"), Path("n.csv")}, 2,
         "velmar-cli: Die Tabelle " + Path("n.csv") + " von " + Path("n.awl") + " ist zugleich die Quelle " +
             Path("n.csv") + "\nvelmar-cli: " + Path("n.awl") + " und " + Path("n.csv") +
             " ergeben dieselbe Tabelle " + Path("n.csv") + "\n" + kNothing},
        {{"export", Path("m.awl"), Path("n.awl"), "-o", Path("n.awl")}, 1,
         Path("n.awl") + " ist eine Quelle und wird nicht überschrieben\n"},
        {{"export", Path("m.awl"), "-o", Path("fehlt/m.csv")}, 1,
         "Der Ordner von " + Path("fehlt/m.csv") + " existiert nicht\n"},
        {{"export", Path("m.awl"), "-o", folder_.Path()}, 1, folder_.Path() + " ist ein Ordner\n"},
    };
    for (const auto& c : cases) {
        const Result r = Run(c.args);
        EXPECT_EQ(r.code, c.code) << c.err;
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, "");
    }
    EXPECT_FALSE(Exists(Path("m.csv")));
    // Both files were named as a source and as a target, so their unchanged bytes show that the
    // refusal came before the target was opened for writing.
    EXPECT_EQ(ReadBytes(Path("n.csv")), kSource);
    EXPECT_EQ(ReadBytes(Path("n.awl")), kSource);
}

TEST_F(ExportCommandTest, ReadOnlyTableStaysAsItWas)
{
    WriteBytes(Path("m.awl"), kSource);
    // The table exists beforehand with contents of its own, so the test sees both the refusal and
    // that the old bytes survive it.
    WriteBytes(Path("m.csv"), "alt");
    ASSERT_EQ(chmod(Path("m.csv").c_str(), 0444), 0);

    const Result r = Run({"export", Path("m.awl")});

    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, Path("m.csv") + " ist schreibgeschützt\n");
    EXPECT_EQ(ReadBytes(Path("m.csv")), "alt");
}

TEST_F(ExportCommandTest, AFailedExportLeavesThePreviousTable)
{
    // A text longer than an Excel cell holds fails the workbook midway.
    WriteBytes(Path("lang.awl"), "  STRUCT\r\n   Stoer_0009 : BOOL ; //kurz\r\n   Stoer_0010 : BOOL ; //" +
                                    std::string(40000, 'x') + "\r\n  END_STRUCT ;\r\n");
    WriteBytes(Path("lang.xlsx"), "vorige Mappe");

    const Result r = Run({"export", "--format", "xlsx", Path("lang.awl")});

    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "Zeile 3: Text länger als 32767 Zeichen, mehr fasst eine Zelle nicht\n");
    EXPECT_EQ(ReadBytes(Path("lang.xlsx")), "vorige Mappe");
    // Counts what is in the folder: the source and the old workbook make 2, and a temporary file
    // left by the failed export would make 3.
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder_.Path()))
        ++entries;
    EXPECT_EQ(entries, 2u);  // no temporary file left beside them
}

TEST_F(ExportCommandTest, StandardOutputByItsName)
{
    WriteBytes(Path("m.awl"), kSource);

    // The device path has to be treated like "-o -": the closing message moves to standard error,
    // because on standard output it would end up inside the table.
    const Result r = Run({"export", Path("m.awl"), "-o", "/dev/stdout"});

    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, kCsv);
    EXPECT_EQ(r.err, "Export beendet, 3 Meldungen geschrieben.\n");
}

TEST_F(ExportCommandTest, XlsxOnlyIntoAFile)
{
    WriteBytes(Path("m.awl"), kSource);

    // Two calls refused as wrong usage: a workbook on standard output, and a format that does not
    // exist. Both leave the folder without the file that a default name would have given.
    const Result r = Run({"export", "--format", "xlsx", Path("m.awl"), "-o", "-"});
    const Result bad = Run({"export", "--format", "ods", Path("m.awl")});

    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("xlsx nur in eine Datei"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(bad.code, 2);
    EXPECT_FALSE(Exists(Path("m.xlsx")));
    EXPECT_FALSE(Exists(Path("m.ods")));
}

TEST_F(ExportCommandTest, AlarmWorkbookRefusedWhenAMessageHasNoBitOfItsOwn)
{
    // DB14's messages carry no number: 24 refusals, the first 20 shown.
    const Result db14 = Run({"export", "--format", "hmi-alarms", VELMAR_EXAMPLES_DIR "/DB14.AWL", "-o", Path("a.xlsx")});
    WriteBytes(Path("m.awl"), kSource);
    WriteBytes(Path("twice.awl"), "DATA_BLOCK DB5\r\n  STRUCT\r\n   Stoer_0009 : BOOL ; //a\r\n"
                                  "   Stoer_0009 : BOOL ; //b\r\n  END_STRUCT ;\r\n");
    const Result twice = Run({"export", "--format", "hmi-alarms", Path("m.awl"), Path("twice.awl"), "-o", Path("b.xlsx")});

    EXPECT_EQ(db14.code, 1);
    const auto lines = Lines(db14.err);
    // 20 refusals, one line for the rest and the closing sentence make 22, so index 20 holds "...
    // und 4 weitere" (24 - 20) and index 21 the closing sentence. The exact count is asserted
    // first because both indexes depend on it.
    ASSERT_EQ(lines.size(), 22u) << db14.err;
    EXPECT_EQ(lines[0], VELMAR_EXAMPLES_DIR "/DB14.AWL: Zeile 11: Meldung ohne Stoer_-Nummer; ihre Nummer 0009 gibt "
                        "nur die Reihenfolge, ID und Name des Alarms hängen an ihr");
    EXPECT_EQ(lines[20], "... und 4 weitere");
    EXPECT_EQ(lines[21], "Keine Alarme geschrieben: jede Meldung braucht ihren BOOL und ihre eigene Stoer_-Nummer.");
    EXPECT_EQ(twice.code, 1);
    EXPECT_EQ(twice.err, Path("twice.awl") + ": Zeile 4: Nummer 0009 steht schon in Zeile 3, beide Alarme hätten "
                                             "dieselbe ID\n"
                         "Keine Alarme geschrieben: jede Meldung braucht ihren BOOL und ihre eigene Stoer_-Nummer.\n");
    EXPECT_FALSE(Exists(Path("a.xlsx")));
    EXPECT_FALSE(Exists(Path("b.xlsx")));
}

TEST_F(ExportCommandTest, AlarmOptionsOnlyWhereTheyMeanSomething)
{
    WriteBytes(Path("m.awl"), kSource);
    // Has to exist so that the calls with two sources are refused for their option and not for a
    // missing file.
    WriteBytes(Path("n.awl"), kSource);
    const struct {
        std::vector<std::string> args;
        std::string says;
    } cases[] = {
        {{"export", "--class", "Warnings", Path("m.awl")}, "--class: gilt nur mit --format hmi-alarms"},
        {{"export", "--format", "xlsx", "--template", Path("t.xlsx"), Path("m.awl")},
         "--template: gilt nur mit --format hmi-alarms, hmi-tags, alarms-csv, unified-alarms oder unified-tags"},
        // The tag file has no alarms, the alarm file no tag line.
        {{"export", "--format", "tags-csv", "--class", "Warnings", Path("m.awl")},
         "--class: gilt nur mit --format hmi-alarms, alarms-csv oder unified-alarms"},
        {{"export", "--format", "tags-csv", "--template", Path("t.csv"), Path("m.awl")},
         "--template: gilt nur mit --format hmi-alarms, hmi-tags, alarms-csv, unified-alarms oder unified-tags"},
        {{"export", "--format", "alarms-csv", "--db", "13", Path("m.awl")},
         "--db: gilt nur mit --format hmi-alarms, hmi-tags, tags-csv oder unified-tags"},
        // One BOOL tag per message: the alarm workbook has no tag, the tag workbook no alarms.
        {{"export", "--format", "unified-alarms", "--connection", "PLC_1", Path("m.awl")},
         "--connection: gilt nur mit --format hmi-alarms, hmi-tags, tags-csv oder unified-tags"},
        {{"export", "--format", "unified-tags", "--first-id", "5", Path("m.awl")},
         "--first-id: gilt nur mit --format hmi-alarms, alarms-csv oder unified-alarms"},
        {{"export", "--format", "unified-tags", "--tag", "T", Path("m.awl"), Path("n.awl"), "-o", Path("x.xlsx")},
         "nur mit einer Quelle"},
        {{"export", "--format", "alarms-csv", Path("m.awl"), "-o", "-"}, "-o -: alarms-csv nur in eine Datei, nicht auf die Standardausgabe"},
        {{"export", "--format", "hmi-tags", "--class", "Warnings", Path("m.awl")},
         "--class: gilt nur mit --format hmi-alarms"},
        {{"export", "--format", "hmi-tags", "--first-id", "5", Path("m.awl")},
         "--first-id: gilt nur mit --format hmi-alarms"},
        {{"export", "--format", "hmi-alarms", "--tag", "T", Path("m.awl"), Path("n.awl"), "-o", Path("x.xlsx")},
         "nur mit einer Quelle"},
        {{"export", "--format", "hmi-tags", "--tag", "T", Path("m.awl"), Path("n.awl"), "-o", Path("x.xlsx")},
         "nur mit einer Quelle"},
        {{"export", "--format", "hmi-tags", "--db", "13", Path("m.awl"), Path("n.awl")}, "nur mit einer Quelle"},
        {{"export", "--format", "hmi-tags", "--db", "0", Path("m.awl")}, "--db"},
        {{"export", "--format", "hmi-tags", Path("m.awl"), "-o", "-"}, "-o -: hmi-tags nur in eine Datei, nicht auf die Standardausgabe"},
        {{"export", "--format", "hmi-tags", "--connection", "", Path("m.awl")}, "--connection: darf nicht leer sein"},
        {{"export", "--format", "hmi-alarms", Path("m.awl"), "-o", "-"}, "-o -: hmi-alarms nur in eine Datei, nicht auf die Standardausgabe"},
        {{"export", "--format", "hmi-alarms", "--class", "", Path("m.awl")}, "--class: darf nicht leer sein"},
        {{"export", "--format", "hmi-alarms", "--language", " ", Path("m.awl")}, "--language: darf nicht leer sein"},
        {{"export", "--format", "hmi-alarms", "--first-id", "0", Path("m.awl")}, "--first-id"},
        {{"export", "--format", "hmi-alarms", "--first-id", "2147483648", Path("m.awl")}, "--first-id"},
    };
    // Only the part that names the option is searched for, so the text around it may change. The
    // two --first-id values lie just outside the accepted range, 1 to 2147483647; 2147483647
    // itself passes here and fails later on the computed IDs, with exit 1.
    for (const auto& c : cases) {
        const Result r = Run(c.args);
        EXPECT_EQ(r.code, 2) << c.says;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
    EXPECT_FALSE(Exists(Path("m.xlsx")));
    EXPECT_FALSE(Exists(Path("x.xlsx")));
}

// What would put two alarms on one ID or bit, or the workbook over its own
// source, writes nothing.
// The tag sheet left the alarm workbook for hmi-tags; a call that still
// names its options is carried out as before and told where the tag went.
TEST_F(ExportCommandTest, TagOptionsOfTheAlarmWorkbookStillTaken)
{
    WriteBytes(Path("m.awl"), kSource);

    const Result r = Run({"export", "--format", "hmi-alarms", "--db", "13", "--connection", "C", Path("m.awl"), "-o",
                          Path("a.xlsx")});

    EXPECT_EQ(r.code, 0) << r.err;
    // The hint goes to standard output ahead of the closing line, and the exit code stays 0. The
    // closing line counts Alarme here, where the list formats count Meldungen.
    EXPECT_EQ(r.out, "Hinweis: die Triggervariable (--connection, --db) steht nicht mehr in der Alarm-Arbeitsmappe, "
                     "sie schreibt --format hmi-tags.\n"
                     "Export beendet, 3 Alarme geschrieben.\n");
    EXPECT_TRUE(Exists(Path("a.xlsx")));
}

// Without --format, a table named .xlsx or .json is one; any other name
// gets CSV, as before.
TEST_F(ExportCommandTest, FormatFollowsTheTablesExtensionWithoutFormat)
{
    WriteBytes(Path("m.awl"), kSource);
    // The first bytes identify the format: PK 03 04 opens a ZIP archive, which an .xlsx file is, a
    // brace opens the JSON document, and the byte-order mark with the header opens the CSV. T.XLSX
    // shows that the case of the extension does not matter, and t.txt.tab that an unknown one
    // falls back to CSV.
    const struct {
        std::string name;
        std::string begins;
    } cases[] = {{"t.xlsx", "PK\x03\x04"}, {"T.XLSX", "PK\x03\x04"}, {"t.json", "{"},
                 {"t.csv", "\xEF\xBB\xBFNummer;"}, {"t.txt.tab", "\xEF\xBB\xBFNummer;"}};
    for (const auto& c : cases) {
        const Result r = Run({"export", Path("m.awl"), "-o", Path(c.name)});
        EXPECT_EQ(r.code, 0) << c.name << r.err;
        EXPECT_EQ(ReadBytes(Path(c.name)).substr(0, c.begins.size()), c.begins) << c.name;
    }
    // --format given wins over the name.
    const Result csv = Run({"export", "--format", "csv", Path("m.awl"), "-o", Path("c.xlsx")});
    EXPECT_EQ(csv.code, 0);
    EXPECT_EQ(ReadBytes(Path("c.xlsx")), kCsv);
}

TEST_F(ExportCommandTest, AlarmWorkbookRefusals)
{
    WriteBytes(Path("m.awl"), kSource);
    WriteBytes(Path("n.awl"), kSource);  // the same block, DB13
    // Written "DB 13" with a space, so its trigger tag differs in name from m.awl's "DB13" while
    // the block number is the same. That leads to the second message, which compares the number
    // and not the tag's name.
    WriteBytes(Path("o.awl"), "DATA_BLOCK DB 13\r\n  STRUCT\r\n   Stoer_0009 : BOOL ; //x\r\n  END_STRUCT ;\r\n");
    WriteBytes(Path("struct.awl"), "DATA_BLOCK DB 9\r\n  STRUCT\r\n   Stoer_0009 : BOOL ; //x\r\n"
                                   "   Motor : STRUCT\r\n    An : BOOL ;\r\n   END_STRUCT ;\r\n  END_STRUCT ;\r\n");
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{Path("m.awl"), Path("n.awl"), "-o", Path("x.xlsx")},
         Path("m.awl") + " und " + Path("n.awl") + ": dieselbe Triggervariable „DB13“, ihre Alarme lägen auf denselben "
                                                   "Bits; die Quellen einzeln exportieren\n"},
        {{Path("m.awl"), Path("o.awl"), "-o", Path("x.xlsx")},
         Path("m.awl") + " und " + Path("o.awl") + ": derselbe DB 13, ihre Alarme lägen auf denselben Bits; die "
                                                   "Quellen einzeln exportieren\n"},
        // 2147483647 - 1 + 9 is past the highest ID; 2147483639 - 1 + 11 is it.
        {{"--first-id", "2147483647", Path("m.awl"), "-o", Path("x.xlsx")},
         "Die ID der Meldung 0011 von " + Path("m.awl") + " wäre 2147483657, höher als 2147483647; eine kleinere "
                                                          "erste ID wählen (--first-id)\n"},
        {{"--first-id", "2147483638", Path("m.awl"), "-o", Path("x.xlsx")},
         "Die ID der Meldung 0011 von " + Path("m.awl") + " wäre 2147483648, höher als 2147483647; eine kleinere "
                                                          "erste ID wählen (--first-id)\n"},
        {{Path("m.awl"), "-o", Path("m.awl")}, Path("m.awl") + " ist eine Quelle und wird nicht überschrieben\n"},
        {{Path("struct.awl"), "-o", Path("x.xlsx")},
         Path("struct.awl") + ": Zeile 4: STRUCT in der Deklaration; die Konvertierung endet an dessen END_STRUCT; "
                              "die Adressen der BOOLs sind nicht zu bestimmen\n"
                              "Keine Alarme geschrieben: jede Meldung braucht ihren BOOL und ihre eigene Stoer_-Nummer.\n"},
    };
    // Each case holds only what follows the format. x.xlsx is checked after every run, so the call
    // that does write it has to stay behind this loop.
    for (const auto& c : cases) {
        std::vector<std::string> args{"export", "--format", "hmi-alarms"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Result r = Run(args);
        EXPECT_EQ(r.code, 1) << c.err;
        EXPECT_EQ(r.err, c.err);
        EXPECT_FALSE(Exists(Path("x.xlsx")));
    }
    EXPECT_EQ(ReadBytes(Path("m.awl")), kSource);
    // An alarm's ID is the first ID - 1 + the message number, and 0011 is the highest number in
    // kSource. 2147483637 - 1 + 11 = 2147483647 just fits, while 2147483638 in the refusals above
    // gives 2147483648, one too many.
    const Result fits = Run({"export", "--format", "hmi-alarms", "--first-id", "2147483637", Path("m.awl"), "-o",
                             Path("x.xlsx")});
    EXPECT_EQ(fits.code, 0) << fits.err;
}

TEST_F(ExportCommandTest, AFurtherSourceContinuesBehindTheHighestIdInBothAlarmFormats)
{
    WriteBytes(Path("m.awl"), kSource);  // DB13, up to 0011
    WriteBytes(Path("p.awl"), "DATA_BLOCK DB 14\r\n  STRUCT\r\n   Stoer_0009 : BOOL ; //x\r\n  END_STRUCT ;\r\n");
    // m.awl's 0011 gets 2147483647, the highest; p.awl's 0009 would lie 9 behind it.
    const struct {
        // Each source starts behind the highest ID used so far: 2147483647 + 9 = 2147483656 for
        // p.awl. The two formats differ only in the opening words, ID or Alarmnummer, so err holds
        // that part and the rest is appended at the comparison.
        std::string format, output, err;
    } cases[] = {
        {"hmi-alarms", "x.xlsx", "Die ID der Meldung 0009 von " + Path("p.awl") + " wäre 2147483656"},
        {"alarms-csv", "x.alarms.csv", "Die Alarmnummer der Meldung 0009 von " + Path("p.awl") + " wäre 2147483656"},
    };
    for (const auto& c : cases) {
        const Result r = Run({"export", "--format", c.format, "--first-id", "2147483637", Path("m.awl"), Path("p.awl"),
                              "-o", Path(c.output)});
        EXPECT_EQ(r.code, 1) << c.format;
        EXPECT_EQ(r.err, c.err + ", höher als 2147483647; eine kleinere erste ID wählen (--first-id)\n");
        EXPECT_FALSE(Exists(Path(c.output)));
        // The same first ID with m.awl alone succeeds, so the refusal above was caused by the
        // second source. This call writes the very file whose absence was just checked and must
        // therefore come after that check.
        const Result alone = Run({"export", "--format", c.format, "--first-id", "2147483637", Path("m.awl"), "-o",
                                  Path(c.output)});
        EXPECT_EQ(alone.code, 0) << alone.err;
    }
}

TEST_F(ExportCommandTest, AnImportFileGivesItsMessagesWithTheirRecordLines)
{
    // A record takes two lines, so the :N: lines are 1 and 3, and these are what Zeile shows. The
    // quotes around M1 belong to the text, which runs on to the last quote of its line. Baustein
    // stays empty because an import file names no block. The second text begins with "=", so it
    // gets the apostrophe just as a source's text would.
    WriteBytes(Path("DB13.txt"), ":N: 0009\r\n:T: \"Motor \"M1\"; gest\xF6rt\"\r\n:N: 0010\r\n:T: \"=A1 \x80\"\r\n");
    WriteBytes(Path("kaputt.txt"), ":N: 0001\r\n:N: 0002\r\n");

    const Result r = Run({"export", Path("DB13.txt"), "-o", "-"});
    const Result broken = Run({"export", Path("kaputt.txt"), "-o", "-"});

    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "\xEF\xBB\xBFNummer;Text;Zeile;Baustein\r\n"
                     "0009;\"Motor \"\"M1\"\"; gestört\";1;\r\n"
                     "0010;'=A1 €;3;\r\n");
    EXPECT_EQ(r.err, "Export beendet, 2 Meldungen geschrieben.\n");
    EXPECT_EQ(broken.code, 1);
    EXPECT_EQ(broken.err, Path("kaputt.txt") +
                              ": Zeile 2: Textsatz \":T: \" mit Text in doppelten Anführungszeichen erwartet\n");
}

#ifndef _WIN32  // Windows names are caseless: Öl_1_.awl and öl_1_.awl would be one file
// What libxlsxwriter and the file system would say in English is said in
// German; a NUL byte does not end its cell; sheet names differ the way Excel
// tells them apart.
TEST_F(ExportCommandTest, WorkbookTroubleInGermanAndNothingCut)
{
    WriteBytes(Path("\xC3\x96l_1_.awl"), kSource);  // Öl_1_ and öl_1_, one name for Excel
    // The length is passed because the literal holds a NUL byte, at which the constructor without
    // a length would stop. 77 counts every byte of the literal, the NUL included, and has to be
    // changed along with the text.
    WriteBytes(Path("\xC3\xB6l_1_.awl"),
               std::string("DATA_BLOCK DB1\r\n  STRUCT\r\n   Stoer_0001 : BOOL ; //vor\0nach\r\n  END_STRUCT ;\r\n",
                           77));
    const Result r = Run({"export", "--format", "xlsx", Path("\xC3\x96l_1_.awl"), Path("\xC3\xB6l_1_.awl"), "-o",
                          Path("m.xlsx")});
    ASSERT_EQ(r.code, 0) << r.err;
    const XlsxWorkbook book(Path("m.xlsx"));
    EXPECT_EQ(book.SheetNames(), (std::vector<std::string>{"Öl_1_", "öl_1_ (2)"}));
    const std::vector<XlsxRow> rows = book.ReadSheet(1);
    ASSERT_EQ(rows.size(), 2u);
    // Row 0 is the header and column 1 the text. The expected string needs its length as well: 3 +
    // 1 + 4 = 8 bytes with the NUL in the middle.
    EXPECT_EQ(rows[1].cells.at(1), std::string("vor\0nach", 8));

    const char* const former = std::getenv("TMPDIR");
    // The value is copied because the pointer from getenv may no longer be valid once setenv has
    // changed the variable.
    const std::string kept = former ? former : "";
    ::setenv("TMPDIR", Path("fehlt").c_str(), 1);
    const Result noTemp = Run({"export", "--format", "xlsx", Path("\xC3\x96l_1_.awl"), "-o", Path("n.xlsx")});
    // Put back before the checks, so that later tests in this process do not run with a folder
    // that does not exist. A variable that was unset is unset again, since an empty value is not
    // the same as none.
    former ? ::setenv("TMPDIR", kept.c_str(), 1) : ::unsetenv("TMPDIR");
    EXPECT_EQ(noTemp.code, 1);
    EXPECT_EQ(noTemp.err, "Der temporäre Ordner " + Path("fehlt") + " für die Arbeitsmappe fehlt oder ist kein Ordner\n");
    EXPECT_FALSE(Exists(Path("n.xlsx")));
}
#endif

}  // namespace
}  // namespace velmar::testing
