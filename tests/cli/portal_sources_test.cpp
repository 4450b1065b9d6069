// The portal's block sources through export: the list with names, the
// numbers, an earlier list matched by name, the panel files, the refusals.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>
#include <string>
#include <vector>

#include "cli_fixture.h"
#include "table/xlsx/workbook.h"
#include "portal_blocks.h"

namespace velmar::testing {
namespace {

using PortalSourcesTest = CliTest;

// The rows of a sheet by its header's names.
std::vector<std::map<std::string, std::string>> Sheet(const std::string& path, std::size_t index = 0)
{
    // Row 0 serves as the header. On an empty sheet the loop below does not run, so rows[0] is not
    // touched and the result is empty.
    const std::vector<XlsxRow> rows = XlsxWorkbook(path).ReadSheet(index);
    std::vector<std::map<std::string, std::string>> out;
    for (std::size_t r = 1; r < rows.size(); ++r) {
        // A row shorter than the header gets no entry for the missing columns, so at() in a test
        // throws there instead of comparing an empty text. Cells beyond the header are dropped,
        // and of two columns with the same name the right one wins.
        std::map<std::string, std::string> row;
        for (std::size_t c = 0; c < rows[0].cells.size() && c < rows[r].cells.size(); ++c)
            row[rows[0].cells[c]] = rows[r].cells[c];
        out.push_back(std::move(row));
    }
    return out;
}

std::vector<std::string> Header(const std::string& path)
{
    // at(0) throws on an empty sheet, which fails the test; plain indexing would read past the
    // end.
    return XlsxWorkbook(path).ReadSheet(0).at(0).cells;
}

// Follows one standard and one optimized block through CSV, workbook and JSON. The blocks come
// from portal_blocks.h, so a member added there changes the counts, line numbers and message
// numbers expected here.
TEST_F(PortalSourcesTest, MessageListCarriesNamesInEveryFormat)
{
    WriteBytes(Path("std.db"), StandardPortalBlock());
    const Result csv = Run({"export", Path("std.db"), "-o", Path("s.csv")});
    ASSERT_EQ(csv.code, 0) << csv.err;
    EXPECT_EQ(csv.out, "Export beendet, 13 Meldungen geschrieben.\n");
    // Notes go to the error stream while the exit code stays 0. The whole stream is compared, so
    // one more note, or the two in another order, fails here.
    EXPECT_EQ(csv.err, Path("std.db") + ": Hinweis: 1 BOOL ohne Kommentar zeigt als Text den Namen\n" + Path("std.db") +
                           ": Hinweis: 2 Variablen sind keine BOOLs und keine Meldung\n");
    const std::vector<std::string> lines = Lines(ReadBytes(Path("s.csv")));
    // 13 messages and the header line.
    ASSERT_EQ(lines.size(), 14u);
    // Lines leaves the CR of each CRLF in place, so the expected lines end in \r. The byte order
    // mark stands once, in front of the header.
    EXPECT_EQ(lines[0], "\xEF\xBB\xBFNummer;Text;Zeile;Baustein;Name\r");
    // The quotes belong to the block's name. CSV doubles each of them and puts the field in quotes
    // of its own, which makes three on either side.
    EXPECT_EQ(lines[1], "0001;Not-Halt betätigt;6;\"\"\"Stoerungen_Anlage\"\"\";Stoer_0001\r");
    // A member of a structure is named by its path with dots; an array element, as in the next
    // check, by its indices in brackets.
    EXPECT_EQ(lines[3], "0025;Pumpe 1 Motorschutz ausgelöst;9;\"\"\"Stoerungen_Anlage\"\"\";Pumpen.Motorschutz_1\r");
    EXPECT_EQ(lines[9], "0073;Achse gestört;14;\"\"\"Stoerungen_Anlage\"\"\";Achse[1,0]\r");
    EXPECT_EQ(lines[13], "0265;Reserve;16;\"\"\"Stoerungen_Anlage\"\"\";Reserve\r");

    WriteBytes(Path("opt.db"), OptimizedPortalBlock());
    const Result xlsx = Run({"export", Path("opt.db"), "-o", Path("o.xlsx")});
    ASSERT_EQ(xlsx.code, 0) << xlsx.err;
    EXPECT_EQ(Header(Path("o.xlsx")), (std::vector<std::string>{"Nummer", "Text", "Zeile", "Baustein", "Name"}));
    const auto rows = Sheet(Path("o.xlsx"));
    // Sheet has already taken the header off, so five rows are five messages, unlike the line
    // count of the CSV above.
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[1].at("Name"), "Tuer.Offen");
    EXPECT_EQ(rows[1].at("Text"), "Tür offen");
    // The cell has to hold text: a numeric cell would lose the leading zeros of 0002.
    EXPECT_EQ(rows[1].at("Nummer"), "0002");

    const Result json = Run({"export", "--format", "json", Path("opt.db"), "-o", Path("o.json")});
    ASSERT_EQ(json.code, 0) << json.err;
    const auto doc = nlohmann::json::parse(ReadBytes(Path("o.json")));
    const nlohmann::json& messages = doc["sources"][0]["messages"];
    ASSERT_EQ(messages.size(), 5u);
    // The whole object is compared, so an additional key fails too. The number is a string, the
    // line an integer. The list is not sorted by number: 0004 stands at index 3 here, while the
    // unified tags, ordered by number, have the same Ventile[1] at index 2.
    EXPECT_EQ(messages[3], (nlohmann::json{{"number", "0004"}, {"text", "Ventil klemmt"}, {"line", 12},
                                           {"name", "Ventile[1]"}}));
    // JSON keeps the quotes as part of the block's name, just as the CSV does.
    EXPECT_EQ(doc["sources"][0]["block"], "\"Meldungen_Opt\"");

    // A classic source beside a portal block: its rows with an empty name.
    WriteBytes(Path("DB13.AWL"), "DATA_BLOCK DB13\r\n  STRUCT\r\n   Stoer_0009 : BOOL ; //Motor\r\n  END_STRUCT ;\r\n");
    const Result both = Run({"export", Path("DB13.AWL"), Path("opt.db"), "-o", Path("b.csv")});
    ASSERT_EQ(both.code, 0) << both.err;
    EXPECT_EQ(Lines(ReadBytes(Path("b.csv"))).at(1), "0009;Motor;3;DB13;\r");
}

// An optimized block numbers by position: a member put in front moves
// every number, and the list's translations follow the names.
TEST_F(PortalSourcesTest, NumbersAndAnEarlierListMatchedByName)
{
    const auto block = [](bool optimized, std::initializer_list<std::string_view> members) {
        std::string text = PortalText({"DATA_BLOCK \"B\"",
                                       optimized ? "{ S7_Optimized_Access := 'TRUE' }" : "{ S7_Optimized_Access := 'FALSE' }",
                                       "VERSION : 0.1", optimized ? "VAR" : "STRUCT"});
        for (std::string_view m : members)
            text.append(m).append("\r\n");
        return text + PortalText({optimized ? "END_VAR" : "END_STRUCT;", "BEGIN", "END_DATA_BLOCK"}, false);
    };
    const std::string list = "Nummer;Text;Zeile;Baustein;Name;Text [en-US];Klasse;Zu prüfen\r\n"
                             "0001;Tür offen;5;\"B\";Tuer;Door open;Errors;\r\n"
                             "0002;Druck;6;\"B\";Druck;Pressure;Warnings;\r\n";
    // How the numbers come about: in an optimized block the second Bool is 0002, even with an Int
    // between. In a standard block the high byte of a word comes first, so the Bool at 0.0 is bit
    // 8 and gets 0009; behind a Word, b lies at 4.0, word 2, bit 2 * 16 + 8 = 40, and gets 0041.
    // With an earlier list three columns follow the name: the translation, the class, and the
    // language whose translation needs checking because the text differs.
    const struct {
        const char* name;
        std::string source;
        std::string texts;                    // the earlier list; empty: none
        std::vector<std::string> rows;        // Nummer;Text;...;Name[;Text [en-US];Klasse]
        std::string err;                      // behind the notes of the block
    } cases[] = {
        {"optimized: position among the Bools",
         block(true, {"Tuer : Bool; // Tür offen", "Wert : Int;", "Druck : Bool; // Druck"}), "",
         {"0001;Tür offen;5;\"\"\"B\"\"\";Tuer", "0002;Druck;7;\"\"\"B\"\"\";Druck"}, ""},
        {"Stoer_ keeps its number anywhere",
         block(true, {"Stoer_0042 : Bool; // a", "x : Bool; // b"}), "",
         {"0042;a;5;\"\"\"B\"\"\";Stoer_0042", "0002;b;6;\"\"\"B\"\"\";x"}, ""},
        {"standard: trigger bit + 1 from the address",
         block(false, {"a : Bool; // a", "w : Word;", "b : Bool; // b"}), "",
         {"0009;a;5;\"\"\"B\"\"\";a", "0041;b;7;\"\"\"B\"\"\";b"}, ""},
        {"optimized, a member inserted: translations stay with the names",
         block(true, {"Neu : Bool; // Neu", "Tuer : Bool; // Tür offen", "Druck : Bool; // Druck"}), list,
         {"0001;Neu;5;\"\"\"B\"\"\";Neu;;;", "0002;Tür offen;6;\"\"\"B\"\"\";Tuer;Door open;Errors;",
          "0003;Druck;7;\"\"\"B\"\"\";Druck;Pressure;Warnings;"},
         ""},
        {"standard, a member inserted: the addresses move, the names hold",
         block(false, {"Neu : Bool; // Neu", "Tuer : Bool; // Tür offen", "Druck : Bool; // Druck geändert"}), list,
         {"0009;Neu;5;\"\"\"B\"\"\";Neu;;;", "0010;Tür offen;6;\"\"\"B\"\"\";Tuer;Door open;Errors;",
          "0011;Druck geändert;7;\"\"\"B\"\"\";Druck;Pressure;Warnings;en-US"},
         "Meldung Druck: Übersetzung en-US zu prüfen, der Text hat sich geändert\n"},
        {"a list without names matches by number",
         block(true, {"Neu : Bool; // Neu", "Tuer : Bool; // Tür offen"}),
         "Nummer;Text;Text [en-US]\r\n1;Tür offen;Door open\r\n",
         {"0001;Neu;5;\"\"\"B\"\"\";Neu;Door open;;en-US", "0002;Tür offen;6;\"\"\"B\"\"\";Tuer;;;"},
         "Meldung 1: Übersetzung en-US zu prüfen, der Text hat sich geändert\n"},
        {"a name the source has no more",
         block(true, {"Tuer : Bool; // Tür offen"}), list,
         {"0001;Tür offen;5;\"\"\"B\"\"\";Tuer;Door open;Errors;"},
         "LIST: Zeile 3: Meldung Druck steht nicht mehr in der Quelle, ihre Übersetzungen entfallen\n"},
    };
    for (const auto& c : cases) {
        WriteBytes(Path("b.db"), c.source);
        std::vector<std::string> args = {"export", Path("b.db"), "-o", Path("b.csv")};
        // Without --texts the output has no columns behind Name, which is why the first three
        // cases expect shorter rows.
        if (!c.texts.empty()) {
            WriteBytes(Path("list.csv"), c.texts);
            args.insert(args.end(), {"--texts", Path("list.csv")});
        }
        const Result r = Run(args);
        ASSERT_EQ(r.code, 0) << c.name << ": " << r.err;
        // The block's notes, such as the one on variables that are no BOOLs, are cut out line by
        // line, so that a case states just the messages about the earlier list.
        std::string err = r.err;
        for (std::size_t at = err.find(Path("b.db") + ": Hinweis"); at != std::string::npos;
             at = err.find(Path("b.db") + ": Hinweis"))
            err.erase(at, err.find('\n', at) + 1 - at);
        std::string expectedErr = c.err;
        // The folder's path is not known where the table is written, so LIST stands in for it
        // there; 4 is the length of that word.
        if (const auto at = expectedErr.find("LIST"); at != std::string::npos)
            expectedErr.replace(at, 4, Path("list.csv"));
        EXPECT_EQ(err, expectedErr) << c.name;
        std::vector<std::string> lines = Lines(ReadBytes(Path("b.csv")));
        // The header goes first, then the CR of each remaining line, so the rows in the table can
        // be written without either.
        lines.erase(lines.begin());
        for (std::string& line : lines)
            line.pop_back();  // CR
        EXPECT_EQ(lines, c.rows) << c.name;
    }
}

// A standard block has addresses, so its alarms can point at bits of words and its tag can cover
// the block as an array. An optimized block has none and is refused for each of the four formats
// that need them.
TEST_F(PortalSourcesTest, PanelFilesFromAStandardBlockOnlyByAddress)
{
    WriteBytes(Path("std.db"), StandardPortalBlock());
    const Result r = Run({"export", "--format", "hmi-alarms", Path("std.db"), "-o", Path("a.xlsx")});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "Export beendet, 13 Alarme geschrieben.\n");
    const auto rows = Sheet(Path("a.xlsx"));
    ASSERT_EQ(rows.size(), 13u);
    // ID and trigger bit have different origins. Stoer_0001 takes its ID from its name but its bit
    // from its address, hence 1 and 8. The other three have no such number, and their ID is the
    // bit plus 1, as with 25 and 24.
    const struct {
        std::size_t row;
        std::string id, name, text, bit;
    } expected[] = {
        {0, "1", "Stoerungen_Anlage_0001", "Not-Halt betätigt", "8"},
        {2, "25", "Stoerungen_Anlage_0025", "Pumpe 1 Motorschutz ausgelöst", "24"},
        {8, "73", "Stoerungen_Anlage_0073", "Achse gestört", "72"},
        {12, "265", "Stoerungen_Anlage_0265", "Reserve", "264"},
    };
    for (const auto& e : expected) {
        EXPECT_EQ(rows[e.row].at("ID"), e.id);
        EXPECT_EQ(rows[e.row].at("Name"), e.name);
        EXPECT_EQ(rows[e.row].at("Alarm text [de-DE], Alarm text"), e.text);
        // All alarms share one trigger tag named after the block; the bit alone tells them apart.
        EXPECT_EQ(rows[e.row].at("Trigger tag"), "Stoerungen_Anlage");
        EXPECT_EQ(rows[e.row].at("Trigger bit"), e.bit);
    }
    // The 7 given with --db returns in the tag's address, %DB7.
    const Result tags = Run({"export", "--format", "hmi-tags", "--db", "7", Path("std.db"), "-o", Path("t.xlsx")});
    ASSERT_EQ(tags.code, 0) << tags.err;
    const auto tagRows = Sheet(Path("t.xlsx"));
    ASSERT_EQ(tagRows.size(), 1u);
    // The array has to reach the last alarm: bit 264 lies in word 264 / 16 = 16, so the words 0 to
    // 16 are needed, 17 of 2 bytes each.
    EXPECT_EQ(tagRows[0].at("DataType"), "Array [0..16] of Word");  // 34 bytes
    EXPECT_EQ(tagRows[0].at("Address"), "%DB7.DBX0.0");

    WriteBytes(Path("opt.db"), OptimizedPortalBlock());
    for (const char* format : {"hmi-alarms", "hmi-tags", "alarms-csv", "tags-csv"}) {
        // The file is filled anew for each format, so the comparison below shows that this very
        // call left it alone.
        WriteBytes(Path("old.out"), "alt");
        const Result refused = Run({"export", "--format", format, Path("opt.db"), "-o", Path("old.out")});
        // A refused block gives 1 here, while a source without messages gives 2 in
        // NoMessageIsNoSuccess.
        EXPECT_EQ(refused.code, 1) << format;
        EXPECT_EQ(refused.err, Path("opt.db") +
                                   ": der Baustein hat optimierten Zugriff und damit keine Adressen; die "
                                   "Triggervariablen dieser Panels sind Worte an absoluter Adresse. Nichts "
                                   "geschrieben. Den Baustein auf Standardzugriff stellen oder für die "
                                   "Unified-Panels die Formate unified-alarms und unified-tags wählen (--format)\n")
            << format;
        EXPECT_EQ(ReadBytes(Path("old.out")), "alt") << format;
    }
}

// What the panels that address absolute words refuse, the Unified panels
// take: one BOOL tag per member, symbolic, and the workbook reads back.
TEST_F(PortalSourcesTest, AnOptimizedBlockGoesToTheUnifiedPanels)
{
    WriteBytes(Path("opt.db"), OptimizedPortalBlock());
    const Result alarms = Run({"export", "--format", "unified-alarms", Path("opt.db"), "-o", Path("ua.xlsx")});
    ASSERT_EQ(alarms.code, 0) << alarms.err;
    EXPECT_EQ(alarms.out, "Export beendet, 5 Alarme geschrieben.\n");
    const auto rows = Sheet(Path("ua.xlsx"));
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[1].at("ID"), "2");
    // The dot of Tuer.Offen becomes an underscore. The same text is the trigger tag, so it has to
    // agree with the name that unified-tags gives the member; otherwise the alarm would refer to a
    // tag that does not exist.
    EXPECT_EQ(rows[1].at("Name"), "Meldungen_Opt_Tuer_Offen");
    EXPECT_EQ(rows[1].at("Alarm text [de-DE], Alarm text 1"), "Tür offen");
    EXPECT_EQ(rows[1].at("Trigger tag"), "Meldungen_Opt_Tuer_Offen");
    // The trigger is a tag of a single BOOL, so the bit is 0 whatever the message's number.
    EXPECT_EQ(rows[1].at("Trigger bit"), "0");

    const Result tags = Run({"export", "--format", "unified-tags", Path("opt.db"), "-o", Path("ut.xlsx")});
    ASSERT_EQ(tags.code, 0) << tags.err;
    const auto tagRows = Sheet(Path("ut.xlsx"));
    ASSERT_EQ(tagRows.size(), 5u);
    EXPECT_EQ(tagRows[2].at("Name"), "Meldungen_Opt_Ventile_1_");  // by number: 1, 2, 4, 5, 10
    // The tag's own name has both brackets replaced, Ventile_1_, but the path into the controller
    // keeps the member's real spelling and the quoted block name.
    EXPECT_EQ(tagRows[2].at("PLC tag"), "\"Meldungen_Opt\".Ventile[1]");
    EXPECT_EQ(tagRows[2].at("Access Method"), "Symbolic access");

    // Read back, the workbook's messages are the block's.
    const Result diff = Run({"diff", Path("opt.db"), Path("ua.xlsx")});
    EXPECT_EQ(diff.code, 0) << diff.out << diff.err;
    EXPECT_EQ(diff.out, "Keine Unterschiede, 5 Meldungen gleich\n");
}

// The same block is exported without and with the source of its type. Without it the BOOLs inside
// V1 would be missing from the list unnoticed, so the export stops and leaves the earlier file as
// it was.
TEST_F(PortalSourcesTest, TypesExpandedWhereGivenRefusedWhereNot)
{
    WriteBytes(Path("v.db"), PortalText({
        "DATA_BLOCK \"Ventile\"",
        "{ S7_Optimized_Access := 'FALSE' }",
        "VERSION : 0.1",
        "   STRUCT ",
        "      Hinweg : Bool;   // Hinweg frei",
        "      V1 : \"Ventil\";",
        "   END_STRUCT;",
        "BEGIN",
        "END_DATA_BLOCK",
    }));
    WriteBytes(Path("Ventil.udt"), PortalText({
        "TYPE \"Ventil\"",
        "VERSION : 0.1",
        "   STRUCT",
        "      Stellung : Int;",
        "      Fehler : Bool;   // Ventil gestört",
        "   END_STRUCT;",
        "",
        "END_TYPE",
    }));
    WriteBytes(Path("v.csv"), "alt");
    const Result refused = Run({"export", Path("v.db"), "-o", Path("v.csv")});
    EXPECT_EQ(refused.code, 1);
    EXPECT_EQ(refused.err, Path("v.db") + ": Zeile 6: Typ „Ventil“ der Variablen V1 ist nicht gegeben; seine Quelle "
                                          "(.udt) oder sein XML fehlt, seine BOOLs wären keine Meldungen; nichts geschrieben\n");
    EXPECT_EQ(ReadBytes(Path("v.csv")), "alt");

    const Result given = Run({"export", "--types", Path("Ventil.udt"), Path("v.db"), "-o", Path("v.csv")});
    ASSERT_EQ(given.code, 0) << given.err;
    const std::vector<std::string> lines = Lines(ReadBytes(Path("v.csv")));
    // The header, Hinweg and V1.Fehler; the type's Int is no message.
    ASSERT_EQ(lines.size(), 3u);
    // The type's Int at 2, its Bool at 4.0: trigger bit 40.
    // Its line is that of the block's member of the type.
    EXPECT_EQ(lines[2], "0041;Ventil gestört;6;\"\"\"Ventile\"\"\";V1.Fehler\r");
    // 17 bytes cover the number, the text and both semicolons. Hinweg lies at 0.0, bit 8, so it is
    // 0009.
    EXPECT_EQ(lines[1].substr(0, 17), "0009;Hinweg frei;");
}

// An export that finds no message must not look like an empty success: it ends with 2, gives the
// reason and leaves an existing file untouched, for a list as well as for a panel's workbook.
TEST_F(PortalSourcesTest, NoMessageIsNoSuccess)
{
    // Each source is written as q.db, yet three of the four get the reasons of an AWL source: the
    // content decides which kind it is, not the extension.
    const struct {
        const char* name;
        std::string text;
        std::string why;
    } cases[] = {
        {"portal block without Bool",
         PortalText({"DATA_BLOCK \"A\"", "STRUCT", "  w : Word; // Wort", "END_STRUCT;", "BEGIN", "END_DATA_BLOCK"}),
         "der Baustein hat keine Variable vom Typ Bool, keine Meldung"},
        {"source without STRUCT", "DATA_BLOCK DB 3\r\nBEGIN\r\nEND_DATA_BLOCK\r\n",
         "keine Zeile enthält STRUCT, die Datei ist keine AWL-Quelle eines Meldungs-DBs"},
        {"declaration without comment", "DATA_BLOCK DB 3\r\n STRUCT\r\n  a : BOOL ;\r\n END_STRUCT ;\r\n",
         "keine Zeile der Deklaration hat einen Kommentar mit //, jede Meldung ist einer"},
        {"no source at all", "irgendein Text ohne Sinn\r\n",
         "keine Zeile enthält STRUCT, die Datei ist keine AWL-Quelle eines Meldungs-DBs"},
    };
    for (const auto& c : cases) {
        WriteBytes(Path("q.db"), c.text);
        WriteBytes(Path("q.csv"), "alt");
        const Result r = Run({"export", Path("q.db"), "-o", Path("q.csv")});
        EXPECT_EQ(r.code, 2) << c.name;
        EXPECT_EQ(LastLine(r.err), "Nichts geschrieben.") << c.name;
        // The reason is the last line but one. Notes may come before it, so the lines are counted
        // from the end.
        EXPECT_EQ(Lines(r.err).rbegin()[1], Path("q.db") + ": keine Meldung: " + c.why) << c.name;
        EXPECT_EQ(ReadBytes(Path("q.csv")), "alt") << c.name;
        // Beside the source, no table appears; nor a panel's file.
        const Result beside = Run({"export", "--format", "json", Path("q.db")});
        EXPECT_EQ(beside.code, 2) << c.name;
        EXPECT_FALSE(Exists(Path("q.json"))) << c.name;
        // The target still holds "alt" from above, so the comparison at the end covers this call
        // as well.
        const Result alarms = Run({"export", "--format", "hmi-alarms", Path("q.db"), "-o", Path("q.csv")});
        EXPECT_EQ(alarms.code, 2) << c.name;
        EXPECT_EQ(LastLine(alarms.err), "Nichts geschrieben.") << c.name;
        EXPECT_EQ(ReadBytes(Path("q.csv")), "alt") << c.name;
    }
}

}  // namespace
}  // namespace velmar::testing

namespace velmar::testing {
namespace {

TEST_F(PortalSourcesTest, CheckNamesWhatThePanelsWouldShowWrong)
{
    WriteBytes(Path("c.db"), PortalText({
        "DATA_BLOCK \"C\"",
        "{ S7_Optimized_Access := 'FALSE' }",
        "VERSION : 0.1",
        "   STRUCT ",
        "      Stoer_0002 : Bool;   // Ω-Sensor gestört",
        "      Ohne : Bool;",
        "      Zahl : Int;   // Zähler",
        "      Lang : Bool;   // " + std::string(256, 'x'),
        "      V : \"Ventil\";",
        "      S : Struct",
        "         A : Bool;   // a",
        "      END_STRUCT;",
        "      s : Struct",
        "         a : Bool;   // zweimal",
        "      END_STRUCT;",
        "   END_STRUCT;",
        "BEGIN",
        "END_DATA_BLOCK",
    }));
    const Result r = Run({"check", Path("c.db")});
    // Findings alone give exit code 1, although each is a warning.
    EXPECT_EQ(r.code, 1) << r.err;
    // With a type missing the numbers follow the positions: Ohne is 2.
    const std::string at = Path("c.db") + ":";
    EXPECT_EQ(Lines(r.out),
              (std::vector<std::string>{
                  at + "5: warning: Stoer_0002: „Ω“ gibt es in Codepage 1252 nicht; das alte Panel zeigte „?“",
                  at + "6: warning: Ohne: BOOL ohne Kommentar; die Meldung zeigt ihren Namen",
                  at + "6: warning: Ohne: Nummer 0002 hat schon Stoer_0002 (Zeile 5); beide Alarme hätten dieselbe ID",
                  at + "7: warning: Zahl ist vom Typ Int, kein BOOL, hat aber einen Kommentar; keine Meldung",
                  at + "8: warning: Lang: Text hat 256 Zeichen, ein Panel zeigt höchstens 255",
                  at + "9: warning: Typ „Ventil“ der Variablen V ist nicht gegeben; seine Quelle (.udt) oder sein XML "
                       "fehlt, seine BOOLs wären keine Meldungen",
                  at + "14: warning: s.a ist schon deklariert; zwei Meldungen desselben Namens",
                  Path("c.db") + ": 5 Meldungen, 7 Befunde",
              }));

    // The semicolon is missing behind Bool. The line has 10 characters, so the error is reported
    // at column 11, right behind the type.
    WriteBytes(Path("bad.db"), PortalText({"DATA_BLOCK \"C\"", "VAR", "  a : Bool", "END_VAR"}));
    const Result bad = Run({"check", "--format", "json", Path("bad.db")});
    EXPECT_EQ(bad.code, 1);
    EXPECT_EQ(bad.err, Path("bad.db") + ": Zeile 3, Spalte 11: hier erwartet: „;“ hinter dem Typ Bool\n");
    // As text: the refusal once, no summary, and the source counts as failed.
    const Result asText = Run({"check", Path("bad.db"), Path("c.db")});
    EXPECT_EQ(asText.code, 1);
    // The text is the same as with JSON output, and c.db adds nothing to this stream: its findings
    // go to the standard output.
    EXPECT_EQ(asText.err, bad.err);
    EXPECT_EQ(asText.out.find(Path("bad.db") + ": "), std::string::npos) << asText.out;
    // A source that cannot be read does not end the call; the next one is still checked and summed
    // up.
    EXPECT_EQ(LastLine(asText.out), Path("c.db") + ": 5 Meldungen, 7 Befunde");
}

}  // namespace
}  // namespace velmar::testing

namespace velmar::testing {
namespace {

// The old import file is not meant for blocks of the portal. Both kinds are refused with 2 and a
// hint at the export formats that fit, whether the target is a file, the standard output or the
// default beside the source.
TEST_F(PortalSourcesTest, ConvertRefusesPortalBlocksAndWritesNothing)
{
    WriteBytes(Path("std.db"), StandardPortalBlock());
    WriteBytes(Path("b.xml"), "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<Document>\r\n"
                              "  <SW.Blocks.GlobalDB ID=\"0\">\r\n  </SW.Blocks.GlobalDB>\r\n</Document>\r\n");
    const struct {
        std::string source;
        std::string what;
    } cases[] = {
        {Path("std.db"), "die Quelle eines Bausteins (.db)"},
        {Path("b.xml"), "der XML-Export eines Bausteins"},
    };
    for (const auto& c : cases) {
        // Written once for both outputs, so the check behind the inner loop covers the two calls
        // together.
        WriteBytes(Path("alt.txt"), "alt");
        for (const std::string& output : {Path("alt.txt"), std::string("-")}) {
            const Result r = Run({"convert", c.source, "-o", output});
            EXPECT_EQ(r.code, 2) << c.source;
            // With - as output any converted text would show up here, so the empty stream is the
            // counterpart of the untouched file.
            EXPECT_EQ(r.out, "") << c.source;
            EXPECT_EQ(r.err, c.source + ": Quelle des Portals: " + c.what +
                                 "; die alte Importdatei nimmt Quellen von STEP 7 V5; für die Panels des Portals: "
                                 "export --format hmi-alarms (Standardzugriff) oder --format unified-alarms. "
                                 "Nichts geschrieben.\n");
        }
        EXPECT_EQ(ReadBytes(Path("alt.txt")), "alt");
    }
    const Result beside = Run({"convert", Path("std.db")});
    EXPECT_EQ(beside.code, 2);
    // Without -o the import would take the source's name with .txt, beside it.
    EXPECT_FALSE(Exists(Path("std.txt")));
    // Refused before it is checked: no findings of a check that does not apply.
    const Result checked = Run({"convert", "--check", Path("std.db")});
    EXPECT_EQ(checked.code, 2);
    EXPECT_EQ(checked.out, "");
    // Just the beginning is compared; the full wording is covered by the loop above.
    EXPECT_TRUE(checked.err.starts_with(Path("std.db") + ": Quelle des Portals: ")) << checked.err;
}

}  // namespace
}  // namespace velmar::testing

namespace velmar::testing {
namespace {

// diff ends with 0 for equal and 1 for different sources. Messages are paired by name where both
// sides have names, otherwise by number.
TEST_F(PortalSourcesTest, DiffComparesByName)
{
    WriteBytes(Path("opt.db"), OptimizedPortalBlock());
    // The list is both the partner of the first comparison and the old side of the second, so the
    // test stops if it cannot be written.
    ASSERT_EQ(Run({"export", Path("opt.db"), "-o", Path("opt.csv")}).code, 0);
    const Result same = Run({"diff", Path("opt.db"), Path("opt.csv")});
    EXPECT_EQ(same.code, 0) << same.err;
    EXPECT_EQ(same.out, "Keine Unterschiede, 5 Meldungen gleich\n");

    // A member in front moves every number of an optimized block, no name.
    std::string inserted = OptimizedPortalBlock();
    const std::string first = "      Luefter_Stoerung";
    // If the fixture no longer contained this text, find would give npos and insert would throw,
    // so the test cannot go on with an unchanged block.
    inserted.insert(inserted.find(first), "      Neu : Bool;   // Neue Meldung\r\n");
    // The length is taken from the string because the source is UTF-8: "Tür offen" has 9
    // characters but 10 bytes.
    inserted.replace(inserted.find("Tür offen"), std::string("Tür offen").size(), "Tür nicht zu");
    WriteBytes(Path("neu.db"), inserted);
    const Result moved = Run({"diff", Path("opt.csv"), Path("neu.db")});
    EXPECT_EQ(moved.code, 1) << moved.err;
    // The new message and the changed text are reported. The other four count as equal although
    // their numbers may have moved; paired by number, the inserted member would have been compared
    // with the old first message.
    EXPECT_EQ(moved.out, "+ Neu \"Neue Meldung\"\n"
                         "~ Tuer.Offen \"Tür offen\" -> \"Tür nicht zu\"\n"
                         "1 hinzugefügt, 0 entfernt, 1 geändert, 4 gleich\n");

    // A list without names still compares by number.
    WriteBytes(Path("alt.csv"), "Nummer;Text\r\n1;Lüfter gestört\r\n");
    // The list writes 1 where the block has 0001, and they still pair, so numbers are compared by
    // value. The block's other four messages are new against it.
    const Result numbers = Run({"diff", Path("alt.csv"), Path("opt.db")});
    EXPECT_EQ(numbers.code, 1);
    EXPECT_EQ(LastLine(numbers.out), "4 hinzugefügt, 0 entfernt, 0 geändert, 1 gleich");

    // Translations of two lists with names, by name.
    WriteBytes(Path("de.csv"), "Nummer;Text;Zeile;Baustein;Name;Text [en-US];Klasse;Zu prüfen\r\n"
                               "0001;Tür offen;6;\"B\";Tuer;Door open;;\r\n");
    // Number and line differ from the first list and the German text is the same, so the pair can
    // be found by name and differs in its translation alone.
    WriteBytes(Path("en.csv"), "Nummer;Text;Zeile;Baustein;Name;Text [en-US];Klasse;Zu prüfen\r\n"
                               "0002;Tür offen;7;\"B\";Tuer;Door is open;;\r\n");
    const Result translated = Run({"diff", Path("de.csv"), Path("en.csv")});
    EXPECT_EQ(translated.code, 1) << translated.err;
    // A changed translation is counted apart from the texts: the message is equal, yet the exit
    // code is 1.
    EXPECT_EQ(translated.out, "~ Tuer [en-US] \"Door open\" -> \"Door is open\"\n"
                              "Keine Textänderung, 1 Meldungen gleich, 1 Übersetzung geändert\n");
}

}  // namespace
}  // namespace velmar::testing
