// generate --texts: a block whose comments come from a table, and the round
// trip through convert and export.

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

#include "base/cp1252.h"
#include "cli_fixture.h"
#include "engine/conversion.h"
#include "engine/import_file.h"
#include "engine/message_list.h"
#include "export/text_protection.h"

namespace velmar::testing {
namespace {

using GenerateTextsTest = CliTest;

// number -> text (UTF-8) of a message list, read as the conversion reads it.
std::map<int, std::string> Messages(const std::string& path)
{
    // Keyed by the number as int, so "0012" and "12" share one entry: std::stoi reads base ten and
    // leading zeros don't matter. If a number is listed twice, the later text replaces the earlier
    // one and size() doesn't show it; a test that looks for duplicates has to count for itself, as
    // the one on the highest numbers does.
    std::map<int, std::string> messages;
    ReadMessages(path, [&](const ListedMessage& m) {
        messages[std::stoi(std::string(m.number))] = Cp1252ToUtf8(m.text);
    });
    return messages;
}

// Runs a whole conversion in one call. The result is an error text, empty on success, so
// ASSERT_EQ(Convert(...), "") prints the reason when opening fails. Trouble in a later step isn't
// reported here; it shows when the caller reads the import file back.
std::string Convert(const std::string& source, const std::string& import)
{
    Conversion conversion;
    if (conversion.OpenConversion(source, import) != 0)
        return "open failed";
    // Each call does one piece of the work, and the loop ends when the object says that nothing is
    // left. The object is destroyed on return, before a caller opens the import file.
    while (conversion.Converting())
        conversion.ConvertStep();
    return "";
}

// Rows stand as 17, 0012, 3 with a blank line between them, so the test covers order, leading
// zeros and skipped lines at once. The comma in "Halle 2" is inside quotes and must not split the
// field.
TEST_F(GenerateTextsTest, FromACsvTableInAnyOrderWithCommasAndWithoutHeader)
{
    // Code page 1252 bytes (not UTF-8), "," as separator, no header.
    WriteBytes(Path("t.csv"), "17,\"T\xFCr offen, Halle 2\"\r\n0012,\xD6ldruck\r\n\r\n3,\r\n");

    const Result r = Run({"generate", "--texts", Path("t.csv"), "--name", "DB7", Path("db.awl")});

    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, Path("db.awl") + "  Datei wurde erzeugt\n");
    const std::string block = ReadBytes(Path("db.awl"));
    EXPECT_TRUE(block.starts_with("DATA_BLOCK DB7\r\n")) << block;
    // 17 rounded up to 32 fields, in the order MessageNumber gives: 0024 last.
    EXPECT_NE(block.find("   Stoer_0012 : BOOL ; //\xD6ldruck\r\n   Stoer_0013 : BOOL ; //res 0013\r\n"),
              std::string::npos);
    // Number 3 has a row with an empty text, so its comment stays empty. That differs from a
    // number without a row, such as 13 above, which gets the filler "res 0013".
    EXPECT_NE(block.find("   Stoer_0003 : BOOL ; //\r\n"), std::string::npos);
    EXPECT_NE(block.find("   Stoer_0017 : BOOL ; //T\xFCr offen, Halle 2\r\n"), std::string::npos);
    // The initial values follow the same order as the fields, so the last one before
    // END_DATA_BLOCK is 0024 and not 0032.
    EXPECT_NE(block.find("   Stoer_0024 := FALSE;\r\nEND_DATA_BLOCK\r\n"), std::string::npos);
    // The fillers count as messages too: three rows in the table, 32 entries in the block.
    EXPECT_EQ(Messages(Path("db.awl")).size(), 32u);
}

// A ";" inside quotes is text: the separator is still ",".
TEST_F(GenerateTextsTest, SeparatorsInsideQuotesDoNotCount)
{
    // The first line holds one ";" inside quotes and one "," outside. Counting both alike could
    // pick ";" and cut the text after "Motor.
    WriteBytes(Path("t.csv"), "1,\"Motor; links\"\r\n2,Pumpe\r\n");

    const Result r = Run({"generate", "--name", "DB1", "--texts", Path("t.csv"), Path("out.awl")});

    ASSERT_EQ(r.code, 0) << r.err;
    const std::string block = ReadBytes(Path("out.awl"));
    EXPECT_NE(block.find("   Stoer_0001 : BOOL ; //Motor; links\r\n   Stoer_0002 : BOOL ; //Pumpe\r\n"),
              std::string::npos)
        << block;
}

// The columns stand in an unusual order, and the row's first field is also a plausible number.
// Reading by position would take 8 as the number and "Stoer Halle" as its text; by header it is
// number 9 with the text "Öl". No --name is given, so the block name has to come from the column
// Baustein.
TEST_F(GenerateTextsTest, TheBlockNameFromTheTableAndItsHeaderColumnsByName)
{
    WriteBytes(Path("t.csv"), "\xEF\xBB\xBFZeile;Baustein;Text;Nummer\r\n8;Stoer Halle;Öl;9\r\n");

    const Result r = Run({"generate", "--texts", Path("t.csv"), "--length", "16", Path("db.awl")});

    ASSERT_EQ(r.code, 0) << r.err;
    const std::string block = ReadBytes(Path("db.awl"));
    EXPECT_TRUE(block.starts_with("DATA_BLOCK Stoer Halle\r\n")) << block;
    EXPECT_NE(block.find("   Stoer_0009 : BOOL ; //\xD6l\r\n"), std::string::npos);
}

// The table may also be an import file with its :N: and :T: lines, here in code page 1252 and not
// in number order. The leading blank and the "//" in the second text belong to the text and must
// survive both the writing of the block and its reading back.
TEST_F(GenerateTextsTest, FromAnImportFile)
{
    WriteBytes(Path("alt.txt"), ":N: 0010\r\n:T: \"Pumpe \xFC\"\r\n:N: 0002\r\n:T: \" Leer // x\"\r\n");

    const Result r = Run({"generate", "--texts", Path("alt.txt"), "--name", "DB1", Path("db.awl")});

    ASSERT_EQ(r.code, 0) << r.err;
    const std::map<int, std::string> messages = Messages(Path("db.awl"));
    // The highest number, 10, is rounded up to a block of 16 fields; the 14 without a text read
    // back as fillers such as "res 0001".
    EXPECT_EQ(messages.size(), 16u);
    EXPECT_EQ(messages.at(10), "Pumpe ü");
    EXPECT_EQ(messages.at(2), " Leer // x");
    EXPECT_EQ(messages.at(1), "res 0001");
}

// Each refused table is aimed at a file that exists already, with --force. The file must keep its
// old bytes, which shows that the table is checked before the target is touched.
TEST_F(GenerateTextsTest, RefusalsWriteNothing)
{
    WriteBytes(Path("alt.awl"), "Meldetexte des Anwenders\r\n");
    // `extra` holds options for a single case, `err` the expected message without the closing line
    // that the loop adds.
    const struct {
        std::string table;
        std::vector<std::string> extra;
        std::string err;
    } cases[] = {
        {"Nummer;Text\r\n5;Pfeil → da\r\n", {},
         "t.csv: Zeile 2: Zeichen „→“ (U+2192) gibt es in Codepage 1252 nicht\n"},
        {"5;\"zwei\r\nZeilen\"\r\n", {}, "t.csv: Zeile 1: Text enthält einen Zeilenumbruch\n"},
        {"5;a\r\n5;b\r\n", {}, "t.csv: Zeile 2: Nummer 0005 steht schon in Zeile 1 mit anderem Text\n"},
        {"17;a\r\n", {"--length", "16"}, "t.csv: Zeile 1: Nummer 0017 passt nicht in einen DB mit 16 Meldungen\n"},
        {"0;a\r\n", {}, "t.csv: Zeile 1: Nummer „0“ ist keine Zahl von 1 bis 9999\n"},
        {"5;\"Motor \"\"M1\"\"\"\r\n", {},
         "t.csv: Zeile 1: Text enthält ein doppeltes Anführungszeichen, das die Importdatei nicht tragen kann\n"},
        {"Nummer;Text\r\n", {}, "t.csv: keine Meldung in der Tabelle; die Länge mit --length angeben\n"},
        {"5\r\n", {}, "t.csv: Zeile 1: keine Spalte Text; erwartet wird die Kopfzeile Nummer;Text (auch Nr, "
                       "Meldung, Meldetext; Baustein wahlweise) oder ohne Kopfzeile Nummer und Text in den "
                       "ersten beiden Spalten, getrennt durch ; , oder Tabulator\n"},
    };
    // Paths are relative from here on, so the expected messages can begin with plain "t.csv" and
    // don't depend on where the test folder lies.
    EnterFolder();
    for (const auto& c : cases) {
        WriteBytes("t.csv", c.table);
        // --force keeps the existing alt.awl from being the reason for the refusal; what is left
        // is the table.
        std::vector<std::string> args = {"generate", "--texts", "t.csv", "--name", "DB1", "--force", "alt.awl"};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const Result r = Run(args);
        EXPECT_EQ(r.code, 1) << c.table;
        // A table whose columns can't be found at all is reported without "Nichts geschrieben.";
        // the other cases end with that line. The last case is the one that contains "keine
        // Spalte".
        const bool readable = c.err.find("keine Spalte") == std::string::npos;
        EXPECT_EQ(r.err, readable ? c.err + "Nichts geschrieben.\n" : c.err);
        EXPECT_EQ(ReadBytes("alt.awl"), "Meldetexte des Anwenders\r\n");
    }
    // A table that doesn't exist is reported by name alone, with neither a line number nor the
    // closing line.
    const Result missing = Run({"generate", "--texts", "fehlt.csv", "--name", "DB1", "neu.awl"});
    EXPECT_EQ(missing.code, 1);
    EXPECT_EQ(missing.err, "Tabelle fehlt.csv existiert nicht!\n");
    const Result noName = Run({"generate", "--texts", "t.csv", "--length", "16", "neu.awl"});
    EXPECT_EQ(noName.code, 1);
    EXPECT_FALSE(Exists("neu.awl"));
    // Without --texts there is nothing to derive the length from, so --length is required. That is
    // wrong usage and gives exit code 2, while a refused table gives 1.
    const Result noLength = Run({"generate", "--name", "DB1", "neu.awl"});
    EXPECT_EQ(noLength.code, 2);
    EXPECT_NE(noLength.err.find("--length"), std::string::npos) << noLength.err;
}

// A table of several blocks gives none of them unless one is chosen; the
// choices want a table and a name.
TEST_F(GenerateTextsTest, SeveralBlocksOnlyByChoice)
{
    EnterFolder();
    // Three rows name two different blocks, since DB 13 occurs twice; the message counts blocks,
    // not rows. In CSV, """P3""" is a quoted field whose value is "P3" with its quotes, and so the
    // message shows it.
    WriteBytes("t.csv", "Nummer;Text;Baustein\r\n9;a;DB 13\r\n10;b;\"\"\"P3\"\"\"\r\n11;c;DB 13\r\n");
    const Result both = Run({"generate", "--texts", "t.csv", "neu.awl"});
    EXPECT_EQ(both.code, 1);
    EXPECT_EQ(both.err, "t.csv: 2 Bausteine in der Tabelle: „DB 13“, „\"P3\"“; einen davon wählen (--tag)\n");
    EXPECT_FALSE(Exists("neu.awl"));

    // A symbolic name chosen with or without its quotes keeps them.
    for (const std::string tag : {"P3", "\"P3\""}) {
        // --force is needed because the second pass finds the neu.awl of the first.
        const Result one = Run({"generate", "--texts", "t.csv", "--tag", tag, "--force", "neu.awl"});
        EXPECT_EQ(one.code, 0) << one.err;
        const std::string block = ReadBytes("neu.awl");
        EXPECT_TRUE(block.starts_with("DATA_BLOCK \"P3\"\r\n")) << block;
        EXPECT_NE(block.find("   Stoer_0010 : BOOL ; //b\r\n"), std::string::npos);
        // Row 9 belongs to DB 13. With P3 chosen it is left out, and field 9 gets the filler
        // instead of the text "a".
        EXPECT_NE(block.find("   Stoer_0009 : BOOL ; //res 0009\r\n"), std::string::npos);
    }

    // Options that contradict each other or are empty are refused as wrong usage, with code 2,
    // before any block is written. All three cases share the target x.awl, so one check after the
    // loop covers them.
    const struct {
        std::vector<std::string> args;
        std::string says;
    } usage[] = {
        {{"generate", "--texts", "t.csv", "--tag", "", "x.awl"}, "--tag: darf nicht leer sein"},
        {{"generate", "--texts", "t.csv", "--language", "", "x.awl"}, "--language: darf nicht leer sein"},
        {{"generate", "--name", "DB1", "--length", "16", "--tag", "DB 13", "x.awl"}, "--tag: gilt nur mit --texts"},
    };
    for (const auto& c : usage) {
        const Result r = Run(c.args);
        EXPECT_EQ(r.code, 2) << c.says;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
    EXPECT_FALSE(Exists("x.awl"));
}

// Random tables of texts from characters the block can carry: code page
// 1252 letters, blanks at either end, "//", ";" and "," that the CSV must
// quote, leading "=", "+", "-", "@" that a spreadsheet would make
// formulas of, texts that look like numbers, empty texts.
std::map<int, std::string> RandomTable(std::mt19937& random)
{
    // Every piece has a code page 1252 form, and none holds a double quote or a line break, which
    // generate refuses. A new piece must keep to this, or the round trip fails for the table and
    // not for the code under test. The strings are UTF-8, like the texts that Messages returns.
    static const std::vector<std::string> pieces = {
        "Motor", " ", "Ölstand", "Tür", "€", "ß", ";", ",", "//", "Stoer_", "STRUCT", "'",
        "\t", "é", "Ä", "0", "‰", "…", "Lüfter", "x", "=", "+", "-", "@", "=A1+B2-Q1", "1.000"};
    // At most six pieces of at most nine characters give 54 characters, well below the 255 that a
    // text may have.
    std::uniform_int_distribution<int> count(0, 40);
    std::uniform_int_distribution<int> number(1, 300);
    std::uniform_int_distribution<int> length(0, 6);
    // uniform_int_distribution includes both bounds, hence size() - 1.
    std::uniform_int_distribution<std::size_t> piece(0, pieces.size() - 1);
    std::map<int, std::string> table;
    for (int i = count(random); i > 0; --i) {
        std::string text;
        for (int j = length(random); j > 0; --j)
            text += pieces[piece(random)];
        // A number drawn twice overwrites its earlier text. The table can therefore be smaller
        // than the count drawn, but it never holds one number with two texts, which generate would
        // refuse.
        table[number(random)] = text;
    }
    return table;
}

// Each round builds a table, writes it as CSV, generates a block and checks it in three ways:
// through the conversion, through export and a second generate, and by listing the block itself.
// The rounds vary the header, the byte-order mark and the leading zeros.
TEST_F(GenerateTextsTest, RoundTripOverRandomTables)
{
    // A fixed seed makes a failing round repeatable. The engine's numbers are set by the standard,
    // but the distributions and std::shuffle are not, so another standard library may build other
    // tables.
    std::mt19937 random(20261215);
    for (int round = 0; round < 60; ++round) {
        std::map<int, std::string> table = RandomTable(random);
        // Rows in a shuffled order, numbers with and without leading zeros.
        std::vector<std::pair<int, std::string>> rows(table.begin(), table.end());
        std::shuffle(rows.begin(), rows.end(), random);
        // Export's header carries the marks (with or without byte-order
        // mark); a header of one's own carries none, and a text there that
        // begins with what could be a mark is refused (tested below).
        const bool marks = round % 3 != 2;
        // Rounds 2, 5, 8 and so on use a header of one's own; of the rest, odd rounds get the
        // byte-order mark: round 0 without, round 1 with, round 3 without. The rows below fill two
        // of the four columns, so rows shorter than the header must be accepted.
        std::string csv = !marks ? "Nr;Meldetext\r\n" : round % 2 ? "\xEF\xBB\xBFNummer;Text;Zeile;Baustein\r\n"
                                                               : "Nummer;Text;Zeile;Baustein\r\n";
        if (!marks)
            std::erase_if(table, [](const auto& row) { return HasTextMark(Utf8ToCp1252(row.second)); });
        // `rows` was copied before the table was thinned out, so the same numbers must go here
        // too. Otherwise the CSV would hold a text that is refused under this header.
        std::erase_if(rows, [&](const auto& row) { return !table.contains(row.first); });
        for (const auto& [n, text] : rows) {
            // A table as a user keeps it: what the spreadsheet would change
            // carries the apostrophe that it shows and keeps.
            const bool mark = marks && NeedsTextMark(text);
            // Every field is quoted, which covers ";", "," and blanks at either end. Inner quotes
            // need no doubling because no piece contains one.
            std::string quoted = "\"" + std::string(mark ? "'" : "") + text + "\"";
            // Rounds divisible by three put "000" in front whatever the number's length: 7 becomes
            // 0007 and 300 becomes 000300.
            csv += (round % 3 ? std::to_string(n) : "000" + std::to_string(n)) + ";" + quoted + "\r\n";
        }
        WriteBytes(Path("t.csv"), csv);
        std::vector<std::string> args = {"generate", "--texts", Path("t.csv"), "--name", "DB9", "--force", Path("db.awl")};
        // An empty table has no highest number to round up, and generate refuses it without
        // --length. The table can be empty because the count drawn was 0 or because its texts were
        // removed above.
        if (table.empty()) {
            args.push_back("--length");
            args.push_back("16");
        }
        const Result generated = Run(args);
        // The CSV goes into the failure message, since the random table can't be seen in the
        // source.
        ASSERT_EQ(generated.code, 0) << generated.err << csv;

        // convert(generate --texts T) gives T's text for every number of T.
        ASSERT_EQ(Convert(Path("db.awl"), Path("db.txt")), "");
        // The import file also lists the fillers, so the loop goes over the table's numbers and
        // doesn't compare the two maps as a whole.
        const std::map<int, std::string> converted = Messages(Path("db.txt"));
        for (const auto& [n, text] : table)
            ASSERT_EQ(converted.at(n), text) << "round " << round << " number " << n;

        // export(generate --texts T) gives T back: read as a table again, it
        // builds the same block.
        const Result exported = Run({"export", Path("db.awl"), "-o", Path("back.csv")});
        ASSERT_EQ(exported.code, 0) << exported.err;
        // Neither --name nor --length is given: name and length must both come out of back.csv.
        // The byte comparison below would show a loss of either.
        const Result again = Run({"generate", "--texts", Path("back.csv"), "--force", Path("again.awl")});
        ASSERT_EQ(again.code, 0) << again.err;
        ASSERT_EQ(ReadBytes(Path("again.awl")), ReadBytes(Path("db.awl"))) << "round " << round;
        const std::map<int, std::string> listed = Messages(Path("db.awl"));
        for (const auto& [n, text] : table)
            ASSERT_EQ(listed.at(n), text);
    }
}

// At the top of the number range the block ends before the field
// Stoer_10000, which the conversion would read as a second 1000.
TEST_F(GenerateTextsTest, HighestNumbersReadBackWithoutASecondThousand)
{
    // The highest number, 9999, would round up to 10000 fields. 1000 has a text of its own, so a
    // second 1000 in the import file would be a clash and not just a repeat.
    WriteBytes(Path("t.csv"), "1000;tausend\r\n9984;a\r\n9993;b\r\n9999;c\r\n");
    const Result r = Run({"generate", "--texts", Path("t.csv"), "--name", "DB9", Path("db.awl")});
    ASSERT_EQ(r.code, 0) << r.err;

    ASSERT_EQ(Convert(Path("db.awl"), Path("db.txt")), "");
    // Counted by the number as written and not through Messages, whose map would hide a duplicate.
    std::map<std::string, int> seen;
    ReadMessages(Path("db.txt"), [&](const ListedMessage& m) { ++seen[std::string(m.number)]; });
    // Of the last sixteen fields the upper eight come first, as 0024 comes last among 32. After
    // 9984 full fields follow 9993 to 9999, then 10000 would be next and the block ends: 9984 + 7
    // = 9991. The fields 9985 to 9992 are not reached.
    EXPECT_EQ(seen.size(), 9991u);
    for (const auto& [number, count] : seen)
        EXPECT_EQ(count, 1) << number;
    const std::map<int, std::string> converted = Messages(Path("db.txt"));
    EXPECT_EQ(converted.at(1000), "tausend");
    EXPECT_EQ(converted.at(9984), "a");
    EXPECT_EQ(converted.at(9993), "b");
    EXPECT_EQ(converted.at(9999), "c");
}

}  // namespace
}  // namespace velmar::testing

namespace velmar::testing {
namespace {

// The tables users keep, each with the texts it must give or the reason it
// is refused for.
TEST_F(GenerateTextsTest, ReadsTheTablesUsersHave)
{
    // In the block below, "\xB0" and "C" are separate literals because a hex escape takes in every
    // hex digit that follows; "\xB0C" would be one escape too large for a char.
    EnterFolder();
    // Two workbooks from the export: one sheet, and two sheets.
    WriteBytes("DB13.awl", "DATA_BLOCK \"Stoermeldungen_P3\"\r\n  STRUCT\r\n   Stoer_0001 : BOOL ; //=A1+B2-Q1 "
                           "Motorschutz ausgel\xF6st\r\n   Stoer_0002 : BOOL ; //\xD6l 80 \xB0" "C\r\n  END_STRUCT ;\r\n");
    WriteBytes("Halle.awl", "DATA_BLOCK DB 7\r\n  STRUCT\r\n   Stoer_0001 : BOOL ; //Tor offen\r\n  END_STRUCT ;\r\n");
    // These three exports make eins.xlsx, zwei.xlsx and velmar.csv, which the cases with empty
    // `bytes` read. They must succeed before the loop, hence ASSERT.
    ASSERT_EQ(Run({"export", "--format", "xlsx", "DB13.awl", "-o", "eins.xlsx"}).code, 0);
    // The sheets are named after the files, DB13 and Halle, not after the block DB 7; the cases
    // with --sheet rely on it.
    ASSERT_EQ(Run({"export", "--format", "xlsx", "DB13.awl", "Halle.awl", "-o", "zwei.xlsx"}).code, 0);
    ASSERT_EQ(Run({"export", "DB13.awl", "-o", "velmar.csv"}).code, 0);

    // Writes each code unit as it stands, with the byte-order mark in front. Nothing is checked,
    // so a lone surrogate such as 0xDC00 gets into the file, as the cases for broken UTF-16 need.
    auto utf16 = [](std::u16string text, bool bigEndian) {
        std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
        for (char16_t c : text) {
            const char hi = static_cast<char>(c >> 8), lo = static_cast<char>(c & 0xFF);
            bytes += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
        }
        return bytes;
    };
    const std::string motor = "=A1+B2-Q1 Motorschutz ausgelöst";
    std::u16string manyLines;  // 540 KB in UTF-16, over two of the reader's pieces
    for (int i = 0; i < 30000; ++i)
        manyLines += u"1\tMotor\r\n";
    const std::string expected =
        "erwartet wird die Kopfzeile Nummer;Text (auch Nr, Meldung, Meldetext; Baustein wahlweise) oder ohne "
        "Kopfzeile Nummer und Text in den ersten beiden Spalten, getrennt durch ; , oder Tabulator";
    // For bytes that are characters in both code pages: the reader goes by the letters around
    // them, and `where` names that position.
    auto cp850 = [](const std::string& where) {
        return where + ": Codepage 1252 oder 850 („CSV (MS-DOS)“) ist nicht zu unterscheiden. Bitte als „CSV "
                       "UTF-8“ speichern\n";
    };
    // Byte 0x81 has no character in code page 1252, so no look at its neighbours is needed and the
    // message differs from the one above.
    auto undefined = [](const std::string& where) {
        return where + ": Byte 0x81 gibt es in Codepage 1252 nicht; die Kodierung ist nicht zu erkennen "
                       "(Codepage 850, „CSV (MS-DOS)“?). Bitte als „CSV UTF-8“ speichern\n";
    };
    const struct Case {
        std::string name;
        // Contents with null bytes are built with an explicit length, because a plain literal
        // would end at the first one. The length must be changed together with the bytes. For the
        // long fields, 4 * 32767 + 1 = 131069 bytes is more than 32767 characters can fill in
        // UTF-8, at four bytes each at most.
        std::string bytes;  // empty: the file is there already
        // "--sheet halle" finds the sheet Halle, so case doesn't matter in the choice.
        std::vector<std::string> extra;
        // The texts to find, not the whole block; fillers are not compared. The same field '5 €
        // gives "5 €" under export's header in marken.csv but is refused under the header of
        // eigen.csv, where nothing says what the apostrophe means.
        std::map<int, std::string> texts;  // empty: refused with `err`
        std::string err;
    } cases[] = {
        {"velmar.csv", "", {}, {{1, motor}, {2, "Öl 80 °C"}}, ""},
        {"komma.csv", "1,\"T\xFCr, Halle 2\"\r\n2,-Q1\r\n", {}, {{1, "Tür, Halle 2"}, {2, "-Q1"}}, ""},
        {"tab.txt", "Nr\tMeldetext\n1\tHydraulik\xC3\xB6l; hei\xC3\x9F\n", {}, {{1, "Hydrauliköl; heiß"}}, ""},
        {"bom.csv", "\xEF\xBB\xBFNummer;Meldung\r\n0002;\xC3\x84rger, gro\xC3\x9F\r\n", {}, {{2, "Ärger, groß"}}, ""},
        {"unicode.txt", utf16(u"Nummer\tText\tZeile\tBaustein\r\n1\tÖl \u20AC 5\r\n2\t'-Q1\r\n", false), {},
         {{1, "Öl € 5"}, {2, "-Q1"}}, ""},
        {"unicode-be.txt", utf16(u"Nr\tText\r\n3\tT\u00FCr\r\n", true), {}, {{3, "Tür"}}, ""},
        {"unicode-cr.txt", utf16(u"Nr\tText\r1\ta\r2\t\xDC00" u"b\r", false), {}, {},
         "unicode-cr.txt: Zeile 3: kein gültiges UTF-16\n"},
        {"alt.txt", ":N: 0001\r\n:T: \"Hydraulik\xF6l\"\r\n", {}, {{1, "Hydrauliköl"}}, ""},
        {"alt-utf8.txt", ":N: 0001\r\n:T: \"Hydraulik\xC3\xB6l\"\r\n", {}, {{1, "Hydrauliköl"}}, ""},
        {"eins.xlsx", "", {}, {{1, motor}, {2, "Öl 80 °C"}}, ""},
        {"zwei.xlsx", "", {"--sheet", "halle"}, {{1, "Tor offen"}}, ""},
        // Export's header: marks come off where the rule sets them, an
        // apostrophe typed in front of a plain text stays.
        {"marken.csv", "Nummer;Text;Zeile;Baustein\r\n1;'5 €;;\r\n2;'Apostroph vorne;;\r\n3;''Zitat;;\r\n"
                       "4;'wahr;;\r\n5;'Jan 2024;;\r\n",
         {}, {{1, "5 €"}, {2, "'Apostroph vorne"}, {3, "'Zitat"}, {4, "wahr"}, {5, "Jan 2024"}}, ""},
        {"eigene.csv", "Nr;Text\r\n1;'Apostroph vorne\r\n2;=A1\r\n", {}, {{1, "'Apostroph vorne"}, {2, "=A1"}}, ""},
        // "Text" and "Text [de-DE]" both the default language's: taken where
        // they agree, refused where not; another language chosen is its own.
        {"de-gleich.csv", "Nummer;Text;Text [de-DE]\r\n1;Motor;Motor\r\n2;;\r\n", {}, {{1, "Motor"}, {2, ""}}, ""},
        {"de-anders.csv", "Nummer;Text;Text [de-DE]\r\n1;Motor;Motor\r\n2;Motor;Pumpe\r\n", {}, {},
         "de-anders.csv: Zeile 3: Spalte Text „Motor“ und Spalte Text [de-DE] „Pumpe“ verschieden; welche gilt, "
         "ist nicht zu sagen: eine der beiden Spalten entfernen\n"},
        {"de-leer.csv", "Nummer;Text;Text [de-DE]\r\n1;Motor;\r\n", {}, {},
         "de-leer.csv: Zeile 2: Spalte Text „Motor“ und Spalte Text [de-DE] „“ verschieden; welche gilt, "
         "ist nicht zu sagen: eine der beiden Spalten entfernen\n"},
        {"en.csv", "Nummer;Text;Text [en-US]\r\n1;Motor;Engine\r\n", {"--language", "en-US"}, {{1, "Engine"}}, ""},
        {"meldung.csv", "1;Meldung\r\n2;Text\r\n", {}, {{1, "Meldung"}, {2, "Text"}}, ""},
        // Refusals: the reason, nothing written.
        {"gemischt.csv", "1;hei\xC3\x9F\r\n2;Stra\xDF" "e\r\n", {}, {},
         "gemischt.csv: Zeile 2: Byte 0xDF ist kein UTF-8, die Datei mischt UTF-8 mit einer anderen Kodierung; "
         "bitte ganz als UTF-8 speichern\n"},
        {"dos.csv", "1;Hydraulik\x94l\r\n", {}, {}, cp850("dos.csv: Zeile 1: Byte 0x94 zwischen zwei Buchstaben")},
        {"dos2.csv", "1;\x81" "ber\r\n", {}, {}, undefined("dos2.csv: Zeile 1")},
        {"dos-gross.csv", "1;\x99ldruck\r\n", {}, {},
         cp850("dos-gross.csv: Zeile 1: Byte 0x99 am Wortanfang vor einem Buchstaben")},
        {"dos-ue.csv", "1;Motor\r\n2;\x9A" "bertemperatur\r\n", {}, {},
         cp850("dos-ue.csv: Zeile 2: Byte 0x9A am Wortanfang vor einem Buchstaben")},
        {"dos-sz.csv", "1;Fu\xE1\r\n", {}, {}, cp850("dos-sz.csv: Zeile 1: Byte 0xE1 hinter einem Buchstaben")},
        {"dos-cr.csv", "1;a\r2;b\r\r\n3;\x81" "ber\r", {}, {}, undefined("dos-cr.csv: Zeile 4")},
        {"cr.csv", "Nummer;Text\r1;Motor\r\r2;Err:509\r", {}, {},
         "cr.csv: Zeile 4: Text „Err:509“ ist ein Fehlerwert einer Tabellenkalkulation, die ihn als Formel "
         "gelesen hat, nicht der Meldetext\nNichts geschrieben.\n"},
        {"utf16.txt", std::string("N\0r\0\t\0T\0e\0x\0t\0\r\0\n\0", 18), {}, {},
         "utf16.txt: Zeile 1: Nullbyte, die Datei ist wohl UTF-16 ohne Byte-Order-Mark; bitte als „CSV UTF-8“ "
         "oder als „Unicode-Text“ mit Byte-Order-Mark speichern\n"},
        {"eigen.csv", "Nr;Text\r\n1;Motor\r\n2;'5 €\r\n", {}, {},
         "eigen.csv: Zeile 3: „'5 €“ beginnt mit einem Apostroph; ob er ein Schutzzeichen oder Teil des Texts "
         "ist, sagt nur die Kopfzeile Nummer;Text;Zeile;Baustein, wie export sie schreibt. Bitte diese Kopfzeile "
         "einsetzen (dann ist ein Apostroph vorne Schutzzeichen, ein verdoppelter ein Apostroph des Texts) oder "
         "den Apostroph entfernen\n"},
        // Without the header a doubled apostrophe is as unclear: the advice
        // does not offer it.
        {"ohne.csv", "1;''5\r\n", {}, {},
         "ohne.csv: Zeile 1: „''5“ beginnt mit einem Apostroph; ob er ein Schutzzeichen oder Teil des Texts "
         "ist, sagt nur die Kopfzeile Nummer;Text;Zeile;Baustein, wie export sie schreibt. Bitte diese Kopfzeile "
         "einsetzen (dann ist ein Apostroph vorne Schutzzeichen, ein verdoppelter ein Apostroph des Texts) oder "
         "den Apostroph entfernen\n"},
        {"blatt.csv", "1;a\r\n", {"--sheet", "DB13"}, {},
         "blatt.csv: nur in einer Excel-Arbeitsmappe (.xlsx) ist ein Tabellenblatt zu wählen (--sheet)\n"},
        {"alt.xls", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\0\0\0\0", 12), {}, {},
         "alt.xls: eine Arbeitsmappe im alten Format .xls (Excel 97-2003) kann Velmar nicht lesen; bitte als "
         "„Excel-Arbeitsmappe (.xlsx)“ oder „CSV UTF-8“ speichern\n"},
        {"geheim.xlsx", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\0\0", 10) +
                            std::string("E\0n\0c\0r\0y\0p\0t\0e\0d\0P\0a\0c\0k\0a\0g\0e\0", 32),
         {}, {},
         "geheim.xlsx: die Arbeitsmappe ist mit einem Kennwort verschlüsselt; bitte ohne Kennwort als "
         "„Excel-Arbeitsmappe (.xlsx)“ speichern\n"},
        {"tabelle.ods", std::string("PK\x03\x04", 4) + std::string(26, '\0') +
                            "mimetypeapplication/vnd.oasis.opendocument.spreadsheet",
         {}, {},
         "tabelle.ods: eine OpenDocument-Tabelle (.ods) kann Velmar nicht lesen; bitte als „Excel 2007-365 "
         "(.xlsx)“ oder als „Text CSV (.csv)“ in UTF-8 speichern\n"},
        {"kopf.csv", "Nr;Beschreibung\r\n1;a\r\n", {}, {}, "kopf.csv: Zeile 1: Kopfzeile ohne Spalte Text; " + expected + "\n"},
        {"leer.csv", "Motor\r\n", {}, {}, "leer.csv: Zeile 1: keine Spalte Text; " + expected + "\n"},
        {"err.csv", "Nummer;Text\r\n1;Motor\r\n2;Err:509\r\n3; #WERT!\r\n", {}, {},
         "err.csv: Zeile 3: Text „Err:509“ ist ein Fehlerwert einer Tabellenkalkulation, die ihn als Formel "
         "gelesen hat, nicht der Meldetext\nerr.csv: Zeile 4: Text „#WERT!“ ist ein Fehlerwert einer "
         "Tabellenkalkulation, die ihn als Formel gelesen hat, nicht der Meldetext\nNichts geschrieben.\n"},
        {"blatt.xlsx", "", {"--sheet", "Meldungen"}, {},
         "zwei.xlsx: kein Tabellenblatt „Meldungen“; es gibt „DB13“, „Halle“\n"},
        // Lines counted in UTF-16 too, across the reader's pieces.
        {"bruch16.txt", utf16(u"Nr\tText\r\n" + manyLines + u"2\tb\xDC00\r\n", false), {}, {},
         "bruch16.txt: Zeile 30002: kein gültiges UTF-16\n"},
        {"ende16.txt", utf16(u"Nr\tText\r\n1\ta\r\n", false) + "x", {}, {},
         "ende16.txt: Zeile 3: UTF-16 endet mitten in einem Zeichen\n"},
        // Bounds: a field longer than a cell, the text a panel shows, a
        // refusal that quotes the start of a long field only, an import
        // file in UTF-8 whose number is not.
        {"feld.csv", "Nummer;Text\r\n1;" + std::string(4 * 32767 + 1, 'x') + "\r\n", {}, {},
         "feld.csv: Zeile 2: Feld länger als 32767 Zeichen\n"},
        {"feld2.csv", "Nummer;Text\r\n1;\"" + std::string(600000, 'x') + "\"\r\n", {}, {},
         "feld2.csv: Zeile 2: Feld länger als 32767 Zeichen\n"},
        // The first field: the separator's probe stops at it, the reading
        // refuses it.
        {"feld3.csv", std::string(4 * 32767 + 1, 'x') + ";Text\r\n1;a\r\n", {}, {},
         "feld3.csv: Zeile 1: Feld länger als 32767 Zeichen\n"},
        {"breit.csv", "Nummer;Text\r\n1;a" + std::string(16384, ';') + "\r\n", {}, {},
         "breit.csv: Zeile 2: mehr als 16384 Spalten\n"},
        {"panel.csv", "Nummer;Text\r\n1;" + std::string(255, 'x') + "\r\n2;" + std::string(256, 'y') + "\r\n", {}, {},
         "panel.csv: Zeile 3: Text länger als 255 Zeichen, mehr zeigt ein Bediengerät in einer Meldung nicht\n"
         "Nichts geschrieben.\n"},
        {"nummer.csv", "Nummer;Text\r\n" + std::string(38, '1') + "\xC3\xA4x" + std::string(100000, '2') + ";a\r\n", {}, {},
         "nummer.csv: Zeile 2: Nummer „" + std::string(38, '1') + "ä…“ ist keine Zahl von 1 bis 9999\n"
         "Nichts geschrieben.\n"},
        {"import-utf8.txt", ":N: 0001\r\n:T: \"Hydraulik\xC3\xB6l\"\r\n:N: 00\xF6" "2\r\n:T: \"a\"\r\n", {}, {},
         "import-utf8.txt: Zeile 3: Nummer ist kein UTF-8, die Datei mischt UTF-8 mit einer anderen Kodierung; "
         "bitte ganz als UTF-8 speichern\n"},
        {"kaputt.xlsx", "PK\x03\x04kaputt", {}, {},
         "kaputt.xlsx: keine Excel-Arbeitsmappe (.xlsx), die Datei ist kein ZIP-Archiv\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string table = c.name;
        // blatt.xlsx is the name of a case, not of a file. It asks zwei.xlsx for a sheet that
        // isn't there, and so the expected message names zwei.xlsx.
        if (c.name == "blatt.xlsx")
            table = "zwei.xlsx";
        else if (!c.bytes.empty())
            WriteBytes(table, c.bytes);
        // No --force is given, and a refusal is checked by the file's absence, so the block of an
        // earlier case must go first. remove() just returns false if there is none.
        std::filesystem::remove("neu.awl");
        std::vector<std::string> args = {"generate", "--texts", table, "--name", "DB1", "neu.awl"};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const Result r = Run(args);
        // No expected texts means a refusal. A new case that should succeed must list at least one
        // text, or it is checked as a refusal.
        if (c.texts.empty()) {
            EXPECT_EQ(r.code, 1);
            EXPECT_EQ(r.err, c.err);
            EXPECT_FALSE(Exists("neu.awl"));
            continue;
        }
        ASSERT_EQ(r.code, 0) << r.err;
        // at() throws for a number that the block lacks, which fails the test instead of comparing
        // with an empty text.
        const std::map<int, std::string> messages = Messages("neu.awl");
        for (const auto& [n, text] : c.texts)
            EXPECT_EQ(messages.at(n), text) << n;
    }
}

// Without a header the block stands in the fourth column as export writes
// it; a remark there is no block name.
TEST_F(GenerateTextsTest, TheFourthColumnWithoutHeaderIsTheBlockOrARemark)
{
    EnterFolder();
    // The third case has a block name in the third column, where export writes the line, and it
    // isn't taken. The fourth has words in the right column that don't form a block name, so the
    // name is still missing.
    const struct {
        std::string table;
        std::string err;  // empty: written with `first` as its first line
        std::string first;
    } cases[] = {
        {"1;Motor;12;DB 13\r\n", "", "DATA_BLOCK DB 13\r\n"},
        {"1;Motor;;\"\"\"Stoermeldungen_P3\"\"\"\r\n", "", "DATA_BLOCK \"Stoermeldungen_P3\"\r\n"},
        {"1;Motor;DB 13;\r\n", "t.csv: --name fehlt, und die Tabelle nennt keinen Baustein\nNichts geschrieben.\n", ""},
        {"1;Motor;;Pumpe prüfen\r\n", "t.csv: --name fehlt, und die Tabelle nennt keinen Baustein\nNichts geschrieben.\n",
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        WriteBytes("t.csv", c.table);
        std::filesystem::remove("neu.awl");
        const Result r = Run({"generate", "--texts", "t.csv", "neu.awl"});
        // Compared in the good cases as well: with `err` empty, nothing may stand on the error
        // output.
        EXPECT_EQ(r.err, c.err);
        if (c.err.empty())
            EXPECT_TRUE(ReadBytes("neu.awl").starts_with(c.first)) << ReadBytes("neu.awl");
        else
            EXPECT_FALSE(Exists("neu.awl"));
    }
}

// A symbolic name must come back with its quotes from both table formats, where CSV doubles them
// and a workbook doesn't. Names that the DATA_BLOCK line couldn't hold are refused, with the
// column named instead of a line.
TEST_F(GenerateTextsTest, TheBlockNameIsCheckedLikeATextAndKeepsItsQuotes)
{
    EnterFolder();
    WriteBytes("DB13.awl", "DATA_BLOCK \"Stoermeldungen_P3\"\r\n  STRUCT\r\n   Stoer_0001 : BOOL ; //a\r\n  END_STRUCT ;\r\n");
    for (const char* format : {"csv", "xlsx"}) {
        SCOPED_TRACE(format);
        const std::string table = std::string("t.") + format;
        ASSERT_EQ(Run({"export", "--format", format, "DB13.awl", "-o", table}).code, 0);
        const Result r = Run({"generate", "--texts", table, "--force", "neu.awl"});
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_TRUE(ReadBytes("neu.awl").starts_with("DATA_BLOCK \"Stoermeldungen_P3\"\r\n"));
    }
    // `block` is the raw CSV field. """A""B""" has the value "A"B": the outer pair is the name's
    // own, while the inner quote would end the name early.
    const struct {
        std::string block;
        std::string err;
    } refused[] = {
        {"\"DB 7\r\nSTRUCT\"", "t.csv: Spalte Baustein: Bausteinname enthält einen Zeilenumbruch\n"},
        {"DB\x01", "t.csv: Spalte Baustein: Bausteinname enthält das Steuerzeichen U+0001\n"},
        {"\"\"\"A\"\"B\"\"\"", "t.csv: Spalte Baustein: Bausteinname enthält ein doppeltes Anführungszeichen, das ihn "
                             "auf der Zeile DATA_BLOCK beendete\n"},
        {"DB \xCE\xA9", "t.csv: Spalte Baustein: Bausteinname: Zeichen „Ω“ (U+03A9) gibt es in Codepage 1252 nicht\n"},
    };
    for (const auto& c : refused) {
        WriteBytes("t.csv", "Nummer;Text;Baustein\r\n1;a;" + c.block + "\r\n");
        const Result r = Run({"generate", "--texts", "t.csv", "neu2.awl"});
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.err, c.err + "Nichts geschrieben.\n");
        // neu2.awl is a name of its own because neu.awl exists from the loop above.
        EXPECT_FALSE(Exists("neu2.awl"));
    }
}

// The panels' files carry texts as they are, marks or not: what export
// writes there, generate --texts and diff read back unchanged.
TEST_F(GenerateTextsTest, PanelFilesReadBackTextsThatCsvWouldMark)
{
    EnterFolder();
    // Texts that CSV would mark or that look marked already: an amount, a formula, and one or two
    // apostrophes in front. If reading took a mark off, "'5 €" would come back as "5 €".
    const std::map<int, std::string> texts = {
        {9, "'5 €"}, {10, "=A1+B2-Q1 Motorschutz"}, {11, "'Apostroph vorne"}, {12, "''Zitat"}, {13, "12,50 €"}};
    std::string source = "DATA_BLOCK DB 13\r\n  STRUCT\r\n";
    // The padding gives four digits for numbers from 1 to 99: 9 becomes 0009 and 10 becomes 0010.
    // The block is written in code page 1252, so the UTF-8 texts are converted first.
    for (const auto& [number, text] : texts)
        source += "   Stoer_" + std::string(number < 10 ? "000" : "00") + std::to_string(number) + " : BOOL ; //" +
                  Utf8ToCp1252(text) + "\r\n";
    WriteBytes("DB13.awl", source + "  END_STRUCT ;\r\nBEGIN\r\nEND_DATA_BLOCK\r\n");
    for (const std::string format : {"hmi-alarms", "alarms-csv"}) {
        SCOPED_TRACE(format);
        const std::string file = format == "hmi-alarms" ? "a.xlsx" : "a.csv";
        ASSERT_EQ(Run({"export", "--format", format, "DB13.awl", "-o", file}).code, 0);
        // The block name must come from the panel file, since no --name is given.
        const Result back = Run({"generate", "--texts", file, "--force", "neu.awl"});
        ASSERT_EQ(back.code, 0) << back.err;
        std::map<int, std::string> read = Messages("neu.awl");
        // 13 is rounded up to 16 fields, so 11 fillers are dropped here. That works as long as no
        // expected text begins with "res ".
        std::erase_if(read, [](const auto& m) { return m.second.starts_with("res "); });
        EXPECT_EQ(read, texts);
        const Result diff = Run({"diff", "DB13.awl", file});
        EXPECT_EQ(diff.code, 0) << diff.err;
        // The source has exactly these five fields and no fillers, so diff counts 5 and not 16.
        EXPECT_EQ(diff.out, "Keine Unterschiede, 5 Meldungen gleich\n");
    }
}

// The target is compared as a file and not as a string: a path with a detour and a link lead to
// the table too. --force must not get past this check, or the user's texts would be overwritten
// with the block.
TEST_F(GenerateTextsTest, NeverWritesOntoItsOwnTable)
{
    EnterFolder();
    const std::string table = "Nummer;Text\r\n1;a\r\n";
    WriteBytes("t.csv", table);
    // The directory has to exist for "sub/.." to lead back to this folder.
    std::filesystem::create_directory("sub");
#ifdef _WIN32  // links need rights that users rarely have; another spelling instead
    const char* const spellings[] = {"t.csv", ".\\sub\\..\\t.csv", "T.CSV"};
#else
    std::filesystem::create_symlink("t.csv", "link.csv");
    const char* const spellings[] = {"t.csv", "./sub/../t.csv", "link.csv"};
#endif
    for (const std::string target : spellings) {
        const Result r = Run({"generate", "--texts", "t.csv", "--name", "DB1", "--force", target});
        EXPECT_EQ(r.code, 1) << target;
        // The message repeats the target as it was typed, not the path it leads to.
        EXPECT_EQ(r.err, target + " ist die Tabelle, aus der die Texte kommen; der DB braucht eine eigene Datei.\n");
        EXPECT_EQ(ReadBytes("t.csv"), table);
    }
}

// Tables longer than the pieces they are read in: characters and reasons
// across the pieces' borders keep their lines.
TEST_F(GenerateTextsTest, LongTablesReadPieceByPiece)
{
    EnterFolder();
    // Blanks at both ends: where n % 7 is 0 nothing follows, so the text ends in a blank that must
    // be kept.
    const std::string motor = " Motorschutz Hydraulikpumpe ausgel\xC3\xB6st, Halle 2, Tor 3 ";
    std::string utf8 = "Nummer;Text\r\n";
    std::u16string utf16 = u"\uFEFFNr\tText\r\n";
    // 9984 is 624 * 16, a full block below the range where fields are cut off at the top, so every
    // row can be checked.
    for (int n = 1; n <= 9984; ++n) {
        // The changing count of "x" keeps the rows from having equal lengths, so the borders
        // between pieces don't fall at the same place in a row.
        utf8 += std::to_string(n) + ";Hydraulik\xC3\xB6l " + std::to_string(n) + motor + std::string(n % 7, 'x') + "\r\n";
        for (char c : std::to_string(n))
            utf16 += static_cast<char16_t>(c);
        utf16 += u"\tT\u00FCr \u20AC Motorschutz Hydraulikpumpe ausgel\u00F6st\r\n";
    }
    // An "ö" across the first border.
    const std::size_t border = 256 * 1024;
    // Adds a third header column whose length pushes the last ö before the border onto it. With
    // its first byte at p, ";" and border - 2 - p times "x" insert border - 1 - p bytes, so it
    // lands on border - 1 and its second byte opens the next piece. p must be below border - 1, or
    // the unsigned count wraps; the assertion below checks the result.
    utf8.insert(std::string("Nummer;Text").size(), ";" + std::string(border - 1 - utf8.rfind('\xC3', border - 1) - 1, 'x'));
    ASSERT_EQ(utf8.substr(border - 1, 2), "ö");
    WriteBytes("lang.csv", utf8);
    // Low byte first; the U+FEFF at the start of the string becomes the byte-order mark FF FE.
    std::string bytes;
    for (char16_t c : utf16)
        bytes += std::string{static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
    WriteBytes("lang16.txt", bytes);
    // More than two pieces each, so at least two borders are crossed in both encodings.
    ASSERT_GT(utf8.size(), 2u * 256 * 1024);
    ASSERT_GT(bytes.size(), 2u * 256 * 1024);

    const Result r = Run({"generate", "--texts", "lang.csv", "--name", "DB1", "neu.awl"});
    ASSERT_EQ(r.code, 0) << r.err;
    const std::map<int, std::string> messages = Messages("neu.awl");
    for (int n = 1; n <= 9984; ++n)
        ASSERT_EQ(messages.at(n), "Hydrauliköl " + std::to_string(n) + motor + std::string(n % 7, 'x'));
    const Result r16 = Run({"generate", "--texts", "lang16.txt", "--name", "DB1", "--force", "neu.awl"});
    ASSERT_EQ(r16.code, 0) << r16.err;
    EXPECT_EQ(Messages("neu.awl").at(7777), "Tür € Motorschutz Hydraulikpumpe ausgelöst");

    WriteBytes("lang.csv", utf8 + "9985;Stra\xDF" "e\r\n");
    const Result mixed = Run({"generate", "--texts", "lang.csv", "--name", "DB1", "--force", "neu.awl"});
    EXPECT_EQ(mixed.code, 1);
    EXPECT_EQ(mixed.err, "lang.csv: Zeile 9986: Byte 0xDF ist kein UTF-8, die Datei mischt UTF-8 mit einer "
                         "anderen Kodierung; bitte ganz als UTF-8 speichern\n");
}

}  // namespace
}  // namespace velmar::testing
