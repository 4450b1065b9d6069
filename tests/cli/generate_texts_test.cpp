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

namespace velmar::testing {
namespace {

using GenerateTextsTest = CliTest;

// number -> text (UTF-8) of a message list, read as the conversion reads it.
std::map<int, std::string> Messages(const std::string& path)
{
    std::map<int, std::string> messages;
    ReadMessages(path, [&](const ListedMessage& m) {
        messages[std::stoi(std::string(m.number))] = Cp1252ToUtf8(m.text);
    });
    return messages;
}

std::string Convert(const std::string& source, const std::string& import)
{
    Conversion conversion;
    if (conversion.OpenConversion(source, import) != 0)
        return "open failed";
    while (conversion.Converting())
        conversion.ConvertStep();
    return "";
}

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
    EXPECT_NE(block.find("   Stoer_0003 : BOOL ; //\r\n"), std::string::npos);
    EXPECT_NE(block.find("   Stoer_0017 : BOOL ; //T\xFCr offen, Halle 2\r\n"), std::string::npos);
    EXPECT_NE(block.find("   Stoer_0024 := FALSE;\r\nEND_DATA_BLOCK\r\n"), std::string::npos);
    EXPECT_EQ(Messages(Path("db.awl")).size(), 32u);
}

TEST_F(GenerateTextsTest, TheBlockNameFromTheTableAndItsHeaderColumnsByName)
{
    WriteBytes(Path("t.csv"), "\xEF\xBB\xBFZeile;Baustein;Text;Nummer\r\n8;Stoer Halle;Öl;9\r\n");

    const Result r = Run({"generate", "--texts", Path("t.csv"), "--length", "16", Path("db.awl")});

    ASSERT_EQ(r.code, 0) << r.err;
    const std::string block = ReadBytes(Path("db.awl"));
    EXPECT_TRUE(block.starts_with("DATA_BLOCK Stoer Halle\r\n")) << block;
    EXPECT_NE(block.find("   Stoer_0009 : BOOL ; //\xD6l\r\n"), std::string::npos);
}

TEST_F(GenerateTextsTest, FromAnImportFile)
{
    WriteBytes(Path("alt.txt"), ":N: 0010\r\n:T: \"Pumpe \xFC\"\r\n:N: 0002\r\n:T: \" Leer // x\"\r\n");

    const Result r = Run({"generate", "--texts", Path("alt.txt"), "--name", "DB1", Path("db.awl")});

    ASSERT_EQ(r.code, 0) << r.err;
    const std::map<int, std::string> messages = Messages(Path("db.awl"));
    EXPECT_EQ(messages.size(), 16u);
    EXPECT_EQ(messages.at(10), "Pumpe ü");
    EXPECT_EQ(messages.at(2), " Leer // x");
    EXPECT_EQ(messages.at(1), "res 0001");
}

TEST_F(GenerateTextsTest, RefusalsWriteNothing)
{
    WriteBytes(Path("alt.awl"), "Meldetexte des Anwenders\r\n");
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
    EnterFolder();
    for (const auto& c : cases) {
        WriteBytes("t.csv", c.table);
        std::vector<std::string> args = {"generate", "--texts", "t.csv", "--name", "DB1", "--force", "alt.awl"};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const Result r = Run(args);
        EXPECT_EQ(r.code, 1) << c.table;
        const bool readable = c.err.find("keine Spalte") == std::string::npos;
        EXPECT_EQ(r.err, readable ? c.err + "Nichts geschrieben.\n" : c.err);
        EXPECT_EQ(ReadBytes("alt.awl"), "Meldetexte des Anwenders\r\n");
    }
    const Result missing = Run({"generate", "--texts", "fehlt.csv", "--name", "DB1", "neu.awl"});
    EXPECT_EQ(missing.code, 1);
    EXPECT_EQ(missing.err, "Tabelle fehlt.csv existiert nicht!\n");
    const Result noName = Run({"generate", "--texts", "t.csv", "--length", "16", "neu.awl"});
    EXPECT_EQ(noName.code, 1);
    EXPECT_FALSE(Exists("neu.awl"));
    const Result noLength = Run({"generate", "--name", "DB1", "neu.awl"});
    EXPECT_EQ(noLength.code, 2);
    EXPECT_NE(noLength.err.find("--length"), std::string::npos) << noLength.err;
}

// Random tables of texts from characters the block can carry: code page
// 1252 letters, blanks at either end, "//", ";" and "," that the CSV must
// quote, leading "=", "+", "-", "@" that a spreadsheet would make
// formulas of, texts that look like numbers, empty texts.
std::map<int, std::string> RandomTable(std::mt19937& random)
{
    static const std::vector<std::string> pieces = {
        "Motor", " ", "Ölstand", "Tür", "€", "ß", ";", ",", "//", "Stoer_", "STRUCT", "'",
        "\t", "é", "Ä", "0", "‰", "…", "Lüfter", "x", "=", "+", "-", "@", "=A1+B2-Q1", "1.000"};
    std::uniform_int_distribution<int> count(0, 40);
    std::uniform_int_distribution<int> number(1, 300);
    std::uniform_int_distribution<int> length(0, 6);
    std::uniform_int_distribution<std::size_t> piece(0, pieces.size() - 1);
    std::map<int, std::string> table;
    for (int i = count(random); i > 0; --i) {
        std::string text;
        for (int j = length(random); j > 0; --j)
            text += pieces[piece(random)];
        table[number(random)] = text;
    }
    return table;
}

TEST_F(GenerateTextsTest, RoundTripOverRandomTables)
{
    std::mt19937 random(20261215);
    for (int round = 0; round < 60; ++round) {
        const std::map<int, std::string> table = RandomTable(random);
        // Rows in a shuffled order, numbers with and without leading zeros.
        std::vector<std::pair<int, std::string>> rows(table.begin(), table.end());
        std::shuffle(rows.begin(), rows.end(), random);
        std::string csv = round % 2 ? "\xEF\xBB\xBFNummer;Text;Zeile;Baustein\r\n" : "";
        for (const auto& [n, text] : rows) {
            // A table as a user keeps it: what the spreadsheet would change
            // carries the apostrophe that it shows and keeps.
            const bool mark = !text.empty() && (std::string_view("=+-@\t'").find(text[0]) != std::string_view::npos ||
                                                text.find_first_not_of("0123456789+-.,eE%/: ") == std::string::npos);
            std::string quoted = "\"" + std::string(mark ? "'" : "") + text + "\"";
            csv += (round % 3 ? std::to_string(n) : "000" + std::to_string(n)) + ";" + quoted + "\r\n";
        }
        WriteBytes(Path("t.csv"), csv);
        std::vector<std::string> args = {"generate", "--texts", Path("t.csv"), "--name", "DB9", "--force", Path("db.awl")};
        if (table.empty()) {
            args.push_back("--length");
            args.push_back("16");
        }
        const Result generated = Run(args);
        ASSERT_EQ(generated.code, 0) << generated.err << csv;

        // convert(generate --texts T) gives T's text for every number of T.
        ASSERT_EQ(Convert(Path("db.awl"), Path("db.txt")), "");
        const std::map<int, std::string> converted = Messages(Path("db.txt"));
        for (const auto& [n, text] : table)
            ASSERT_EQ(converted.at(n), text) << "round " << round << " number " << n;

        // export(generate --texts T) gives T back: read as a table again, it
        // builds the same block.
        const Result exported = Run({"export", Path("db.awl"), "-o", Path("back.csv")});
        ASSERT_EQ(exported.code, 0) << exported.err;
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
    WriteBytes(Path("t.csv"), "1000;tausend\r\n9984;a\r\n9993;b\r\n9999;c\r\n");
    const Result r = Run({"generate", "--texts", Path("t.csv"), "--name", "DB9", Path("db.awl")});
    ASSERT_EQ(r.code, 0) << r.err;

    ASSERT_EQ(Convert(Path("db.awl"), Path("db.txt")), "");
    std::map<std::string, int> seen;
    ReadMessages(Path("db.txt"), [&](const ListedMessage& m) { ++seen[std::string(m.number)]; });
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
