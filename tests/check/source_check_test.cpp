/*
 * Runs CheckSource over AWL sources and compares the findings, by line, code and order, with the
 * expected ones. The sources come from a table, from long lists built in loops, from WriteFaultDb
 * and from the example exports. For each table row the real conversion runs on the same file too,
 * so that the check cannot drift away from the conversion in which lines it takes as messages. The
 * wording has a test of its own, on sources that give a single finding. Sources are byte strings
 * in code page 1252, while finding texts are UTF-8.
 */
#include "check/source_check.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/io_error.h"
#include "source_block.h"
#include "temp_dir.h"
#include "engine/conversion.h"
#include "engine/message_line.h"
#include "generator/fault_db.h"

namespace velmar {
namespace {

using testing::Block;
using testing::ReadBytes;
using testing::TempDir;

using LineCode = std::pair<std::int64_t, std::string>;

// Leaves out the texts but keeps the order, so comparing the result also checks that findings are
// reported in the expected sequence.
std::vector<LineCode> LinesAndCodes(const SourceCheck& check)
{
    std::vector<LineCode> out;
    for (const CheckFinding& f : check.findings) {
        out.emplace_back(f.line, f.code);
    }
    return out;
}

// What the real conversion makes of the source: the number of messages and
// how many number lines repeat an earlier one.
struct Converted {
    std::int32_t messages = 0;
    int repeatedNumbers = 0;
};

// Steps the conversion until it stops, keeping the count that the last step returned, and then
// reads the numbers back from the import file it wrote. If Converting() is false from the start,
// the count stays 0.
Converted Convert(const std::string& source, const std::string& importName)
{
    Conversion conversion;
    Converted result;
    EXPECT_EQ(conversion.OpenConversion(source, importName), 0);
    while (conversion.Converting()) {
        result.messages = conversion.ConvertStep();
    }
    const std::string records = ReadBytes(importName);
    std::set<std::string> seen;
    // Each number is the text between ":N: " (four characters, hence pos + 4) and the next CR LF.
    // A failed insert means the number stood earlier, so one used three times counts twice, just
    // as it gives two duplicate-number findings. Without a closing CR LF, pos becomes npos and the
    // next search ends the loop.
    for (std::size_t pos = 0; (pos = records.find(":N: ", pos)) != std::string::npos;) {
        const std::size_t end = records.find("\r\n", pos);
        if (!seen.insert(records.substr(pos + 4, end - pos - 4)).second) {
            ++result.repeatedNumbers;
        }
        pos = end;
    }
    return result;
}

// One row of the table. The message count is held against both CheckSource and the conversion; of
// the findings, only the number of duplicates can be held against the conversion.
struct Case {
    const char* name;
    std::string source;
    std::int32_t messages;
    std::vector<LineCode> findings;  // in the order they are found
};

// A hex escape takes in every hex digit behind it, so these literals are split: unsplit, DC and
// the "be" of the word would be read as one escape. The numbers fit the first two places of a
// block: DBX0.0 is bit (0 xor 1) * 8 + 0 = 8, message 9, and DBX0.1 is bit 9, message 10. Used in
// this order, the two lines give no finding.
const std::string kMotor9 = "   Stoer_0009 : BOOL ; //Motor 1 \xDC" "berlast";  // cp1252 "Ü"
const std::string kMotor10 = "   Stoer_0010 : BOOL ; //Not-Aus gedr\xFC" "ckt";  // cp1252 "ü"

std::vector<Case> Cases()
{
    using namespace std::string_literals;
    return {
        {"clean", Block({kMotor9, kMotor10}), 2, {}},
        {"duplicate named at every repetition",
         Block({kMotor9, kMotor10, "   Stoer_0009 : BOOL ; //c", "   Stoer_0009 : BOOL ; //d"}),
         4, {{9, "duplicate-number"}, {10, "duplicate-number"}}},
        {"number shorter than four digits", Block({"   Stoer_12 : BOOL ; //Motor"}), 1,
         {{7, "number-format"}}},
        {"number with a letter", Block({"   Stoer_A001 : BOOL ; //Motor"}), 1,
         {{7, "number-format"}}},
        {"fifth digit cut off", Block({"   Stoer_10000 : BOOL ; //Motor"}), 1,
         {{7, "number-format"}}},
        {"cut number meets its four-digit twin",
         Block({"   Stoer_1000 : BOOL ; //a", "   Stoer_10000 : BOOL ; //b"}), 2,
         {{7, "number-position"}, {8, "number-format"}, {8, "duplicate-number"}}},
        {"tab right behind the number", Block({"   Stoer_0009\t: BOOL ; //Motor"}), 1, {}},
        {"Stoer_ only in the comment",
         Block({kMotor9, "   Motor : BOOL ; //Stoer_0012 Motor"}), 2,
         {{8, "number-in-comment"}}},
        {"Stoer_ ending the comment", Block({"   Motor : BOOL ; //Stoer_"}), 1,
         {{7, "number-in-comment"}}},
        {"Stoer_ in name and comment", Block({"   Stoer_0009 : BOOL ; //wie Stoer_0010"}), 1,
         {}},
        {"positional line after Stoer_ lines", Block({kMotor9, "   Motor : BOOL ; //b"}), 2,
         {{8, "positional-number"}}},
        {"positional lines before the first Stoer_ line",
         Block({"   Motor : BOOL ; //a", "   Pumpe : BOOL ; //b", "   Stoer_0011 : BOOL ; //c"}),
         3, {{7, "positional-number"}, {8, "positional-number"}}},
        {"positional number taken by a Stoer_ line",
         Block({"   Stoer_0010 : BOOL ; //a", "   Motor : BOOL ; //b"}), 2,
         {{7, "number-position"}, {8, "positional-number"}, {8, "duplicate-number"}}},
        // Message n on trigger bit n - 1, the BOOL at DBX b.k on bit (b xor 1) * 8 + k.
        {"numbered in name order by hand",
         Block({"   Stoer_0001 : BOOL ; //a", "   Stoer_0002 : BOOL ; //b"}), 2,
         {{7, "number-position"}, {8, "number-position"}}},
        {"one below and one above its bit",
         Block({"   Stoer_0008 : BOOL ; //a", "   Stoer_0011 : BOOL ; //b"}), 2,
         {{7, "number-position"}, {8, "number-position"}}},
        {"a BOOL without comment takes its bit",
         Block({"   Stoer_0009 : BOOL ; //a", "   Reserve : BOOL ;", "   Stoer_0011 : BOOL ; //c"}), 2, {}},
        {"BOOLs behind other types, each on its address",
         Block({"   Stoer_0009 : BOOL ; //a", "   Wert : INT := 5;", "   Stoer_0041 : BOOL ; //b",
                "   Zeichen : CHAR ;", "   Stoer_0057 : BOOL ; //c", "   Stoer_0042 : BOOL ; //d"}),
         4, {{12, "number-position"}}},
        {"a type of unknown length ends the addresses, not the check",
         Block({"   Stoer_0009 : BOOL ; //a", "   Motor : UDT 5 ;", "   Stoer_0001 : BOOL ; //b"}), 2, {}},
        {"lower-case stoer_ is no mark",
         Block({kMotor9, "   stoer_0010 : BOOL ; //b"}), 2, {{8, "positional-number"}}},
        // Meant for the conversion, refused by the panel files: one finding.
        {"no line carries Stoer_: numbering by position is meant",
         Block({"   Motor : BOOL ; //a", "   Pumpe : BOOL ; //b"}), 2, {{7, "panel-without-number"}}},
        {"empty text", Block({"   Stoer_0009 : BOOL ; //", "   Stoer_0010 : BOOL ; // \t "}), 2,
         {{7, "empty-text"}, {8, "empty-text"}}},
        {"placeholder text",
         Block({"   Stoer_0009 : BOOL ; //res 0009", "   Stoer_0010 : BOOL ; //  res 0010  ",
                "   Stoer_0011 : BOOL ; //res 10000"}),
         3, {{7, "placeholder-text"}, {8, "placeholder-text"}, {9, "placeholder-text"}}},
        {"texts that merely resemble the placeholder",
         Block({"   Stoer_0009 : BOOL ; //res 0009 Motor", "   Stoer_0010 : BOOL ; //Presse 0010",
                "   Stoer_0011 : BOOL ; //res", "   Stoer_0012 : BOOL ; //resolver 1",
                "   Stoer_0013 : BOOL ; //res0013"}),
         5, {}},
        {"double quote in the text",
         Block({"   Stoer_0009 : BOOL ; //Motor \"links\"", "   Stoer_0010 : BOOL ; //\""}), 2,
         {{7, "quote-in-text"}, {8, "quote-in-text"}}},
        {"no STRUCT line", "DATA_BLOCK DB13\r\n   Stoer_0009 : BOOL ; //a\r\n", 0,
         {{1, "no-struct"}}},
        {"only a lower-case struct", "DATA_BLOCK DB13\r\n  struct\r\n   Stoer_0009 : BOOL ; //a\r\n",
         0, {{1, "no-struct"}}},
        {"empty source", "", 0, {{1, "no-struct"}}},
        {"no END_STRUCT line", "DATA_BLOCK DB13\r\n  STRUCT\r\n   Stoer_0009 : BOOL ; //a\r\n", 1,
         {{2, "no-end-struct"}}},
        {"LF line ends make one line",
         "DATA_BLOCK DB13\n  STRUCT\n   Stoer_0009 : BOOL ; //a\n  END_STRUCT ;\n", 0,
         {{1, "lf-line-ends"}}},
        {"LF line ends behind a CR LF header",
         "DATA_BLOCK DB13\r\n  STRUCT\n   Stoer_0009 : BOOL ; //a\n  END_STRUCT ;\n", 0,
         {{1, "lf-line-ends"}}},
        {"one bare LF in a source without CR", "STRUCT\nEND_STRUCT", 0, {{1, "lf-line-ends"}}},
        {"LF line ends without STRUCT", "DATA_BLOCK DB13\n   Stoer_0009 : BOOL ; //a\n", 0,
         {{1, "lf-line-ends"}}},
        {"bare LF inside a message line",
         Block({"   Stoer_0009 : BOOL ; //a\n   Stoer_0010 : BOOL ; //b", "   Stoer_0011 : BOOL ; //c"}),
         2, {{7, "lf-in-text"}}},
        {"bare LF before the comment is not copied",
         Block({"   Stoer_0009 : BOOL ;\n   x : BOOL ; //a"}), 1, {}},
        {"NUL in a text", Block({"   Stoer_0009 : BOOL ; //Mo\0tor"s, "   Stoer_0010 : BOOL ; //\0"s}),
         2, {{7, "nul-in-text"}, {8, "nul-in-text"}}},
        {"NUL before the comment is not copied", Block({"   Stoer_0009 : BOOL\0 ; //a"s}), 1, {}},
        {"LF and NUL in one text", Block({"   Stoer_0009 : BOOL ; //\"a\n\0"s}), 1,
         {{7, "quote-in-text"}, {7, "lf-in-text"}, {7, "nul-in-text"}}},
        {"nothing behind END_STRUCT is read",
         Block({kMotor9}) + "   Stoer_0009 : BOOL ; //\"res 0009\r\n", 1, {}},
        {"Ctrl-Z ends the input",
         "  STRUCT\r\n" + kMotor9 + "\x1A" + kMotor9 + "\r\n  END_STRUCT ;\r\n", 1,
         {{1, "no-end-struct"}}},
        {"lone CR counts a line, lone LF does not",
         "  STRUCT\r\n\n   Stoer_0009 : BOOL ; //a\r\n   Stoer_0009 : BOOL ; //b\r  END_STRUCT\r", 2,
         {{3, "duplicate-number"}}},
        {"the STRUCT line is no message", "  STRUCT //res 0001\r\n" + kMotor9 + "\r\nEND_STRUCT\r\n",
         1, {}},
        {"UTF-8 byte-order mark", "\xEF\xBB\xBF" + Block({kMotor9}), 1, {{1, "utf8-source"}}},
        {"UTF-8 umlaut in a text",
         Block({"   Stoer_0009 : BOOL ; //Motor 1 \xC3\x9C" "berlast", "   Stoer_0010 : BOOL ; //Not-Aus"}), 2,
         {{7, "utf8-source"}}},
        {"UTF-8 in the header counts too",
         "TITLE = St\xC3\xB6rmeldungen\r\n  STRUCT\r\n   Stoer_0009 : BOOL ; //a\r\n  END_STRUCT\r\n",
         1, {{1, "utf8-source"}}},
        {"four-byte UTF-8 sequence", Block({"   Stoer_0009 : BOOL ; //\xF0\x9F\x94\xA5"}), 1,
         {{7, "utf8-source"}}},
        {"cp1252 bytes that look like a UTF-8 lead",
         Block({"   Stoer_0009 : BOOL ; //\xC3 Motor", "   Stoer_0010 : BOOL ; //Gr\xFC\xDF"}), 2,
         {}},
        {"one valid sequence among cp1252 umlauts",
         Block({"   Stoer_0009 : BOOL ; //M\xC3\xBC", kMotor10}), 2, {}},
        // Behind a valid "\xC3\xBC" each of these alone decides: no UTF-8.
        {"C0 never leads", Block({"   Stoer_0009 : BOOL ; //\xC3\xBC \xC0\xAF"}), 1, {}},
        {"overlong three bytes (E0 below A0)", Block({"   Stoer_0009 : BOOL ; //\xC3\xBC \xE0\x9F\xBF"}), 1, {}},
        {"surrogate (ED above 9F)", Block({"   Stoer_0009 : BOOL ; //\xC3\xBC \xED\xA0\x80"}), 1, {}},
        {"last surrogate", Block({"   Stoer_0009 : BOOL ; //\xC3\xBC \xED\xBF\xBF"}), 1, {}},
        {"overlong four bytes (F0 below 90)", Block({"   Stoer_0009 : BOOL ; //\xC3\xBC \xF0\x8F\xBF\xBF"}), 1, {}},
        {"above U+10FFFF (F4 above 8F)", Block({"   Stoer_0009 : BOOL ; //\xC3\xBC \xF4\x90\x80\x80"}), 1, {}},
        {"the last forms inside the bounds are UTF-8",
         Block({"   Stoer_0009 : BOOL ; //\xC3\xBC \xE0\xA0\x80 \xED\x9F\xBF \xEE\x80\x80 \xF0\x90\x80\x80 \xF4\x8F\xBF\xBF"}),
         1, {{7, "utf8-source"}}},
    };
}

TEST(SourceCheck, EachFindingAtItsLine)
{
    TempDir folder;
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        const std::string source = folder.Write("quelle.awl", c.source);
        const SourceCheck check = CheckSource(source);
        // Holds for the empty source too: a file without content exists and gives no-struct,
        // unlike a missing one.
        EXPECT_TRUE(check.exists);
        EXPECT_EQ(check.messages, c.messages);
        EXPECT_EQ(LinesAndCodes(check), c.findings);

        // The line selection is the conversion's own.
        const Converted converted = Convert(source, folder.File("import.txt"));
        // A second yardstick beside the table: if a row expected the same wrong count as the check
        // gives, the conversion's own count would still differ.
        EXPECT_EQ(check.messages, converted.messages);
        int duplicates = 0;
        for (const CheckFinding& f : check.findings) {
            // The comparison adds 1 or 0, so the sum is the number of repetitions the check
            // reported.
            duplicates += f.code == "duplicate-number";
        }
        EXPECT_EQ(duplicates, converted.repeatedNumbers);
    }
}

std::string OnlyText(const std::string& source)
{
    TempDir folder;
    const SourceCheck check = CheckSource(folder.Write("quelle.awl", source));
    // A wrong count is reported, but the function goes on, because GoogleTest's ASSERT macros need
    // a function returning void. The guard in the return then keeps front() away from an empty
    // vector.
    EXPECT_EQ(check.findings.size(), 1u);
    return check.findings.empty() ? std::string() : check.findings.front().text;
}

TEST(SourceCheck, TextsNameWhatIsWrong)
{
    EXPECT_EQ(OnlyText(Block({kMotor9, kMotor10, "   Stoer_0009 : BOOL ; //c"})),
              "Meldungsnummer \"0009\" doppelt vergeben: Zeile 7 und Zeile 9");
    EXPECT_EQ(OnlyText(Block({"   Stoer_10000 : BOOL ; //a"})),
              "Meldungsnummer \"10000\" wird auf \"1000\" gekürzt");
    // The field here is the four bytes behind "Stoer_": C4, "0", "1" and the blank, which is why
    // the quoted number ends in a blank. The literal is split so that "01" does not become part of
    // the hex escape.
    EXPECT_EQ(OnlyText(Block({"   Stoer_\xC4" "01 : BOOL ; //a"})),
              "Meldungsnummer \"Ä01 \" ist keine vierstellige Zahl");
    // The line ends right behind "12", so the field has only two characters and is quoted without
    // padding.
    EXPECT_EQ(OnlyText(Block({kMotor9, "   Motor : BOOL ; //Stoer_12"})),
              "\"Stoer_\" steht nur im Kommentar: die Meldungsnummer \"12\" wird aus dem "
              "Meldetext genommen");
    // DBX0.0 lies on bit (0 xor 1) * 8 + 0 = 8 and so carries message 9, while 0065 would need bit
    // 64.
    EXPECT_EQ(OnlyText(Block({"   Stoer_0065 : BOOL ; //a"})),
              "Meldungsnummer \"0065\" passt nicht zur Adresse DBX0.0, deren Bit die Nummer 0009 trägt: im "
              "alten Panel zeigt dieses Feld den Text der Meldung 0009");
    EXPECT_EQ(OnlyText(Block({kMotor9, "   Motor : BOOL ; //b"})),
              "Zeile ohne \"Stoer_\": die Meldungsnummer 0010 ergibt sich nur aus der Position "
              "der Zeile");
    EXPECT_EQ(OnlyText(Block({"   Stoer_0009 : BOOL ; // res 0009 "})),
              "Meldetext ist noch der Platzhalter \"res 0009\"");
    EXPECT_EQ(OnlyText("  STRUCT\r\n" + kMotor9 + "\r\n" + kMotor10 + "\r\n"),
              "Keine Zeile nach \"STRUCT\" enthält \"END_STRUCT\": die Konvertierung liest bis "
              "zum Dateiende (Zeile 3)");
    // The LF lies in the number field, before the comment, so it is a format fault and no
    // lf-in-text; the text shows it as <0A> and stays on one line.
    EXPECT_EQ(OnlyText(Block({"   Stoer_00\n9 : BOOL ; //a"})),
              "Meldungsnummer \"00<0A>9\" ist keine vierstellige Zahl");
    EXPECT_EQ(OnlyText(Block({"   Stoer_0009 : BOOL ; //a\nb"})),
              "Meldetext enthält einen Zeilenvorschub (LF, 0A) ohne CR davor: die Konvertierung "
              "kopiert ihn, und in der Importdatei zerfällt der Datensatz dort in zwei Zeilen");
    // The length 27 is the 26 characters up to "a" plus the zero byte; without it the string would
    // end before that byte and the case would test nothing.
    EXPECT_EQ(OnlyText(Block({std::string("   Stoer_0009 : BOOL ; //a\0", 27)})),
              "Meldetext enthält ein Nullbyte (00): die Konvertierung kopiert es, und in der "
              "Importdatei zerbricht der Datensatz daran");
    EXPECT_EQ(OnlyText("DATA_BLOCK DB13\n  STRUCT\n  END_STRUCT\n"),
              "Die Zeilen der Quelle enden nur mit LF (Unix-Zeilenende): die Konvertierung trennt "
              "Zeilen nur bei CR und liest die ganze Quelle als eine einzige Zeile, es wird keine "
              "Meldung übernommen. Abhilfe: die Quelle mit CR LF als Zeilenende speichern (z. B. "
              "mit unix2dos)");
    // One CR and three LFs: split at both, the source has 4 lines; split at CR alone, it has 2,
    // and everything from STRUCT on is the second.
    EXPECT_EQ(OnlyText("DATA_BLOCK DB13\r  STRUCT\n   a : BOOL ; //a\n  END_STRUCT\n"),
              "Die Zeilen der Quelle enden nur mit LF (Unix-Zeilenende): die Konvertierung trennt "
              "Zeilen nur bei CR und liest 4 Zeilen als 2. Abhilfe: die Quelle mit CR LF als "
              "Zeilenende speichern (z. B. mit unix2dos)");
    // C3 9C decodes to 3 * 64 + 28 = 220, which is DC, the "Ü".
    EXPECT_EQ(OnlyText(Block({"   Stoer_0009 : BOOL ; //Motor 1 \xC3\x9C" "berlast"})),
              "Die Quelle ist offenbar UTF-8, nicht Codepage 1252 (erstes Zeichen \"Ü\" = C3 9C): "
              "Umlaute kämen verfälscht im Panel an");
}

// A folder's name is treated like that of a missing file: exists is false and there are no
// findings, not even no-struct.
TEST(SourceCheck, MissingSourceIsToldApart)
{
    TempDir folder;
    for (const std::string& name : {folder.File("fehlt.awl"), folder.Path()}) {
        const SourceCheck check = CheckSource(name);
        EXPECT_FALSE(check.exists) << name;
        EXPECT_EQ(check.messages, 0);
        EXPECT_TRUE(check.findings.empty());
    }
}

#ifndef _WIN32  // POSIX only: /proc/self/mem, a file whose read fails, has no Windows counterpart
// A source that is there but cannot be read is neither missing nor empty, so the failure leaves as
// an exception and not as a result that might pass for a clean check.
TEST(SourceCheck, ReadErrorThrows)
{
    // A regular file by its type whose first read fails (EIO).
    EXPECT_THROW(CheckSource("/proc/self/mem"), IoError);
}
#endif

// The overload with a callback hands each finding over and returns only counts: findings is a
// number here, where the other overload gives a list.
TEST(SourceCheck, SinkGetsFindingsWhileReading)
{
    TempDir folder;
    const std::string source =
        folder.Write("quelle.awl", Block({"   Stoer_0009 : BOOL ; //", kMotor10}));
    std::vector<std::string> seen;
    const SourceCheckCounts counts =
        CheckSource(source, [&](const CheckFinding& f) { seen.push_back(f.code); });
    EXPECT_TRUE(counts.exists);
    EXPECT_EQ(counts.messages, 2);
    EXPECT_EQ(counts.findings, 1);
    EXPECT_EQ(seen, std::vector<std::string>{"empty-text"});
}

// Lines without "Stoer_" wait until the first line with it; their line
// numbers are kept as bits, so irregular gaps, also across a 64-line word,
// must come back exactly.
TEST(SourceCheck, PositionalLinesBeforeTheFirstNumberedLine)
{
    std::vector<std::string> lines;
    std::vector<LineCode> expected;
    // Since 7 and 5 share no factor, a gap comes at every fifth i, and its length i % 3 + 1 runs
    // 1, 3, 2 (i = 0, 5, 10). The gap lines are BOOLs without a comment: they take a bit but are
    // no messages.
    for (int i = 0; i < 300; ++i) {
        const int gap = (i * 7) % 5 == 0 ? (i % 3) + 1 : 0;  // a few plain lines between
        for (int g = 0; g < gap; ++g) {
            lines.push_back("   Hilfsbit : BOOL ;");
        }
        // 201 empty lines in a row are longer than three words of 64 bits, so at least two whole
        // words hold no line at all.
        if (i == 150) {
            lines.push_back("");  // one long gap
            for (int g = 0; g < 200; ++g) lines.push_back("");
        }
        lines.push_back("   Motor : BOOL ; //a");
        // The line just added is number lines.size() of the declarations, and six header lines
        // stand before the first.
        expected.emplace_back(static_cast<std::int64_t>(lines.size()) + 6, "positional-number");
    }
    // The first line with "Stoer_" settles that the source is numbered by name, which makes the
    // 300 lines before it findings. 300 Motor and 120 Hilfsbit BOOLs precede it, so it lies at
    // DBX52.4, bit 53 * 8 + 4 = 428, message 429 and not 2000.
    lines.push_back("   Stoer_2000 : BOOL ; //b");
    expected.emplace_back(static_cast<std::int64_t>(lines.size()) + 6, "number-position");
    lines.push_back("   Pumpe : BOOL ; //c");
    expected.emplace_back(static_cast<std::int64_t>(lines.size()) + 6, "positional-number");

    std::string source = "DATA_BLOCK DB13\r\nTITLE = \r\nVERSION : 0.1\r\n\r\n\r\n  STRUCT\r\n";
    for (const std::string& line : lines) {
        source += line + "\r\n";
    }
    source += "  END_STRUCT ;\r\n";
    TempDir folder;
    const SourceCheck check = CheckSource(folder.Write("quelle.awl", source));
    // 300 Motor lines, Stoer_2000 and Pumpe; the Hilfsbit and empty lines do not count.
    EXPECT_EQ(check.messages, 302);
    // Must stop the test on a mismatch, because the loop below indexes the findings up to 301.
    ASSERT_EQ(LinesAndCodes(check), expected);
    // The number each would get by its position: finding, number.
    const std::pair<std::size_t, const char*> numbers[] = {
        {0, "0009"}, {7, "0016"}, {8, "0001"}, {15, "0008"}, {16, "0025"},
        {150, "0159"}, {299, "0292"}, {301, "0294"},
    };
    // The number comes from the count of messages before the line, not from its address: message i
    // gets ((i / 8) xor 1) * 8 + i % 8 + 1. For i = 150 that is 19 * 8 + 6 + 1 = 159. The Hilfsbit
    // before the first Motor shifts nothing, which is why index 0 has 0009. Stoer_2000 uses up
    // index 300, so Pumpe is 301.
    for (const auto& [i, number] : numbers) {
        EXPECT_NE(check.findings[i].text.find(std::string(" ") + number + " "), std::string::npos)
            << check.findings[i].text;
    }
}

// Faulty fields are kept apart from the four-digit table; many of them, and
// each repetition names the line where it first stood.
TEST(SourceCheck, ManyFaultyFieldsAndTheirRepetitions)
{
    std::vector<std::string> lines;
    // Gives A000 to A999, B000 to B999 and C000 to C999: 3000 different four-byte fields, none of
    // them a number because of the letter.
    for (int i = 0; i < 3000; ++i) {
        char field[8];
        std::snprintf(field, sizeof field, "%c%03d", 'A' + i / 1000, i % 1000);
        lines.push_back(std::string("   Stoer_") + field + " : BOOL ; //t");
    }
    lines.push_back("   Stoer_C999 : BOOL ; //t");  // line 3006 + 1 repeats line 3006
    lines.push_back("   Stoer_A000 : BOOL ; //t");  // repeats line 7
    lines.push_back("   x : BOOL ; //Stoer_12");   // the field "12" from the comment
    // Fields are the same only when their bytes and lengths agree, so this line must not appear
    // among the duplicates although its value is also 12.
    lines.push_back("   Stoer_0012 : BOOL ; //t");  // not the same as "12"
    lines.push_back("   y : BOOL ; //Stoer_12");
    std::string source = "  STRUCT\r\n";
    for (const std::string& line : lines) {
        source += line + "\r\n";
    }
    TempDir folder;
    const SourceCheck check = CheckSource(folder.Write("quelle.awl", source + "END_STRUCT\r\n"));
    std::vector<std::string> duplicates;
    // The faulty fields bring findings of their own; only the duplicates matter here.
    for (const CheckFinding& f : check.findings) {
        if (f.code == "duplicate-number") {
            duplicates.push_back(f.text);
        }
    }
    EXPECT_EQ(duplicates, (std::vector<std::string>{
                              "Meldungsnummer \"C999\" doppelt vergeben: Zeile 3001 und Zeile 3002",
                              "Meldungsnummer \"A000\" doppelt vergeben: Zeile 2 und Zeile 3003",
                              "Meldungsnummer \"12\" doppelt vergeben: Zeile 3004 und Zeile 3006",
                          }));
}

// Replaces the generator's "res NNNN" comments as an engineer would.
std::string FilledIn(const std::string& block)
{
    std::string out = block;
    // Only the six characters "//res " are replaced and the number stays, so "//res 0009" becomes
    // "//Störung Nr. 0009", which is no placeholder. The umlaut is the single byte F6, so the
    // filled-in source does not look like UTF-8. Moving on by 2 passes the slashes just written.
    for (std::size_t pos = 0; (pos = out.find("//res ", pos)) != std::string::npos;) {
        out.replace(pos, 6, "//St\xF6rung Nr. ");
        pos += 2;
    }
    return out;
}

TEST(SourceCheck, GeneratedBlockHasOnlyPlaceholdersUntilFilledIn)
{
    TempDir folder;
    // 0 gives a block without messages, which must have no finding at all; 20 ends in the middle
    // of a byte (two full bytes and four bits).
    for (std::int32_t n : {0, 1, 16, 20, 100}) {
        SCOPED_TRACE(n);
        const std::string generated = folder.File("db.awl");
        ASSERT_EQ(WriteFaultDb(generated, "DB13", n), 0);

        const SourceCheck fresh = CheckSource(generated);
        EXPECT_EQ(fresh.messages, n);
        std::vector<LineCode> placeholders;
        // One placeholder per message and nothing else: the generator's numbers must fit the
        // addresses of their BOOLs, or number-position would turn up too.
        for (std::int64_t line = 7; line < 7 + n; ++line) {
            placeholders.emplace_back(line, "placeholder-text");
        }
        EXPECT_EQ(LinesAndCodes(fresh), placeholders);

        const SourceCheck filled =
            CheckSource(folder.Write("gefuellt.awl", FilledIn(ReadBytes(generated))));
        EXPECT_EQ(filled.messages, n);
        EXPECT_EQ(LinesAndCodes(filled), std::vector<LineCode>{});
    }
}

TEST(SourceCheck, GeneratedBlockOfFiveDigitNumbersIsCut)
{
    // Position 9991 is field 10000; its four copied digits are those of
    // field 1000 at position 1007.
    TempDir folder;
    const std::string generated = folder.File("db.awl");
    // 9992 is the smallest count that brings in a five-digit number. Counting positions from 0,
    // the last one is 9991 = 1248 * 8 + 7, so its number is (1248 xor 1) * 8 + 7 + 1 = 10000,
    // while position 9990 still gives 9999.
    ASSERT_EQ(WriteFaultDb(generated, "DB13", 9992), 0);
    const SourceCheck filled =
        CheckSource(folder.Write("gefuellt.awl", FilledIn(ReadBytes(generated))));
    EXPECT_EQ(filled.messages, 9992);
    EXPECT_EQ(LinesAndCodes(filled),
              (std::vector<LineCode>{{9998, "number-format"}, {9998, "duplicate-number"}}));
    ASSERT_EQ(filled.findings.size(), 2u);
    EXPECT_EQ(filled.findings[1].text,
              "Meldungsnummer \"1000\" doppelt vergeben: Zeile 1014 und Zeile 9998");
}

// The examples are clean: tabs, umlauts, a degree sign, "//" inside a text,
// leading blanks and the header are no faults; numbers by position alone
// are one, for the panel files alone.
// Spare bits left with the generator's comment and a quoted device name, as
// they turn up in real exports, are found.
TEST(SourceCheck, ExampleExport)
{
    for (const auto& [name, messages] : {std::pair{"DB13", 64}, std::pair{"DB14", 24}}) {
        const SourceCheck clean = CheckSource(std::string(VELMAR_EXAMPLES_DIR) + "/" + name + ".AWL");
        EXPECT_EQ(clean.messages, messages) << name;
        for (const CheckFinding& f : clean.findings) {
            // The one finding that is expected, held to its line and full text; the view makes
            // this a comparison of characters, not of pointers.
            if (std::string_view(name) == "DB14" && f.code == "panel-without-number" && f.line == 11 &&
                f.text == "Keine Meldung hat eine Stoer_-Nummer: ihre Nummern geben nur die Reihenfolge, die Alarm- "
                          "und Variablendateien der Panels lehnen alle 24 ab (Meldung ohne Stoer_-Nummer)")
                continue;
            ADD_FAILURE() << name << ":" << f.line << ": " << f.code << ": " << f.text;
        }
        // The loop passes over an expected finding but would not notice its absence or a second
        // copy; the count does.
        EXPECT_EQ(clean.findings.size(), std::string_view(name) == "DB14" ? 1u : 0u) << name;
    }

    const std::string example = std::string(VELMAR_EXAMPLES_DIR) + "/DB13.AWL";

    std::string spoiled = ReadBytes(example);
    const std::size_t device = spoiled.find("K12");
    // replace() throws std::out_of_range for npos, so a missing search text has to end the test
    // here with a clear message.
    ASSERT_NE(device, std::string::npos);
    spoiled.replace(device, 3, "\"K12\"");
    for (int n = 59; n <= 64; ++n) {
        const std::string number = "00" + std::to_string(n);
        const std::size_t field = spoiled.find("Stoer_" + number);
        ASSERT_NE(field, std::string::npos);
        // Searching from the field on finds the comment of the same declaration. Everything
        // between "//" and the CR is replaced, so the line end stays whole and the line numbers do
        // not move.
        const std::size_t comment = spoiled.find("//", field);
        const std::size_t end = spoiled.find('\r', comment);
        spoiled.replace(comment + 2, end - comment - 2, "res " + number);
    }
    TempDir folder;
    const SourceCheck check = CheckSource(folder.Write("DB13.AWL", spoiled));
    EXPECT_EQ(check.messages, 64);
    EXPECT_EQ(LinesAndCodes(check),
              (std::vector<LineCode>{{50, "quote-in-text"},
                                     {60, "placeholder-text"},
                                     {61, "placeholder-text"},
                                     {62, "placeholder-text"},
                                     {63, "placeholder-text"},
                                     {64, "placeholder-text"},
                                     {65, "placeholder-text"}}));
}

}  // namespace
}  // namespace velmar
