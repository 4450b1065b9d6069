/*
 * Checks the way from a file's bytes to records: the parser is fed pieces, hands each finished
 * record to a sink and is closed with Finish, which delivers a last record without a line end. A
 * sink that returns false ends the reading without a fault, whereas a record beyond a sheet's
 * limits ends it with one. Further tests cover the choice of the separator and the file readers,
 * which throw a TableError naming the file and the line. Where the bytes are cut into pieces must
 * never change a result.
 */
#include "table/csv_records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "table/table_error.h"
#include "temp_dir.h"

namespace velmar {
namespace {

using testing::TempDir;

// Each record as "line: field|field".
std::vector<std::string> Records(const std::vector<std::string_view>& pieces, char separator = ';')
{
    std::vector<std::string> out;
    CsvRecords parser(separator, [&](Record&& r) {
        std::string line = std::to_string(r.line) + ":";
        // The bar between fields keeps empty ones visible, and the line number in front shows
        // where the record began.
        for (std::size_t i = 0; i < r.fields.size(); ++i)
            line += (i ? "|" : " ") + r.fields[i];
        out.push_back(line);
        return true;
    });
    for (const std::string_view piece : pieces)
        EXPECT_TRUE(parser.Feed(piece));
    EXPECT_TRUE(parser.Finish());
    EXPECT_FALSE(parser.Fault());
    return out;
}

TEST(CsvRecords, EachRecordKnowsItsLineWhereverThePiecesEnd)
{
    const struct {
        const char* name;
        std::string text;
        std::vector<std::string> records;
    } cases[] = {
        {"CR LF", "a;b\r\nc;d\r\n", {"1: a|b", "2: c|d"}},
        {"LF", "a;b\nc;d", {"1: a|b", "2: c|d"}},
        {"CR", "a;b\rc;d\r", {"1: a|b", "2: c|d"}},
        {"mixed, empty lines", "a\r\n\nb\r\rc\n\r\nd", {"1: a", "3: b", "5: c", "7: d"}},
        {"quoted line ends", "\"x\r\ny\";z\r\nw;\"v\nu\"\r\nt", {"1: x\r\ny|z", "3: w|v\nu", "5: t"}},
        {"quotes doubled, blanks kept", "\" a \"\"b\"\" \"; c ", {"1:  a \"b\" | c "}},
        {"mark of a file joined on", "a;b\r\n\xEF\xBB\xBF" "c;d", {"1: a|b", "2: c|d"}},
        {"mark inside a field stays", "a;\xEF\xBB\xBF" "b", {"1: a|\xEF\xBB\xBF" "b"}},
        {"no mark at the end", "a\r\n\xEF\xBB", {"1: a", "2: \xEF\xBB"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Records({c.text}), c.records);
        // Trying a cut at every byte splits CR LF, doubled quotes and the three-byte mark at least
        // once, so the parser has to carry its state from one Feed to the next.
        for (std::size_t cut = 1; cut < c.text.size(); ++cut) {
            SCOPED_TRACE("cut at " + std::to_string(cut));
            const std::string_view text = c.text;
            EXPECT_EQ(Records({text.substr(0, cut), text.substr(cut)}), c.records);
        }
    }
    EXPECT_EQ(Records({"a,b\tc"}, ','), (std::vector<std::string>{"1: a|b\tc"}));
    EXPECT_EQ(Records({"a,b\tc"}, '\t'), (std::vector<std::string>{"1: a,b|c"}));
}

// A sheet holds 16384 columns and a cell 32767 characters: a record beyond
// is refused at its line before libcsv holds more of it.
TEST(CsvRecords, RecordsBeyondASheetStopTheReading)
{
    const std::string wide(16383, ';');  // 16384 fields
    // The limit is kept in bytes: a UTF-8 character takes at most four, so 32767 characters fit in
    // 4 * 32767 = 131068 bytes. One byte more is refused.
    const std::string longest(4 * 32767, 'x');
    const struct {
        const char* name;
        std::string text;
        std::string fault;  // empty: read
        std::int64_t line;
    } cases[] = {
        {"16384 columns", "a\r\n" + wide + "\r\n", "", 0},
        {"16385 columns", "a\r\n" + wide + ";\r\n", "mehr als 16384 Spalten", 2},
        {"longest field", "a\r\n" + longest + ";b", "", 0},
        {"a byte longer", "a\r\n" + longest + "x;b", "Feld länger als 32767 Zeichen", 2},
        {"a byte longer, last field", "a\r\nb;" + longest + "x", "Feld länger als 32767 Zeichen", 2},
        {"a byte longer, quoted over lines", "a\r\n\"\r\n" + longest + "\";b", "Feld länger als 32767 Zeichen", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::int64_t records = 0;
        CsvRecords parser(';', [&](Record&&) {
            ++records;
            return true;
        });
        // Finish is called only if Feed has succeeded.
        const bool read = parser.Feed(c.text) && parser.Finish();
        EXPECT_EQ(read, c.fault.empty());
        if (c.fault.empty()) {
            EXPECT_EQ(records, 2);
            continue;
        }
        // The record "a" before the fault has already reached the sink, so a caller must expect
        // records ahead of a refusal.
        EXPECT_EQ(records, 1);
        ASSERT_TRUE(parser.Fault());
        EXPECT_EQ(parser.Fault()->reason, c.fault);
        EXPECT_EQ(parser.Fault()->line, c.line);
        // The parser itself just keeps the fault; CheckFault turns it into the exception and adds
        // the file's name.
        EXPECT_THROW(parser.CheckFault("t.csv"), TableError);
    }
}

TEST(CsvRecords, TheSinkStopsTheReading)
{
    std::vector<std::int64_t> lines;
    CsvRecords parser(';', [&](Record&& r) {
        lines.push_back(r.line);
        return lines.size() < 2;
    });
    // The sink returns false at its second record, so Feed and the later Finish both report false
    // and "c" never arrives. Callers tell this stop from a refusal by the absent fault.
    EXPECT_FALSE(parser.Feed("a\nb\nc\n"));
    EXPECT_FALSE(parser.Finish());
    EXPECT_EQ(lines, (std::vector<std::int64_t>{1, 2}));
    EXPECT_FALSE(parser.Fault());
}

TEST(CsvRecords, TheSeparatorMakesAHeaderOrANumberAlone)
{
    // The separator is the one that leaves a header word or a number alone in the first field:
    // "1,Motor; Pumpe" split at the semicolon would start with "1,Motor", which is no number, so
    // the comma wins. With nothing to go by, the semicolon is the answer.
    const struct {
        std::string text;
        char separator;
    } cases[] = {
        {"Nummer;Text\r\n1;a", ';'},
        {"Nummer,Text\r\n1,a;b", ','},
        {"Nr.\tMeldung\r\n1\ta,b", '\t'},
        {"// Automatically generated\r\n//Alarm type\tText[de-DE]\r\n", '\t'},
        {"\r\n\r\n1,Motor; Pumpe", ','},
        {"1\tMotor", '\t'},
        {"1;Motor,Pumpe", ';'},
        {"Motor", ';'},
        {"", ';'},
        // One field too long under ";": the header before it still tells.
        {"Nummer,Text," + std::string(4 * 32767 + 1, 'x'), ','},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        EXPECT_EQ(Separator(c.text), c.separator);
    }
    // One header word is enough for a table, but a number needs a further field behind it: "13"
    // alone is none.
    EXPECT_TRUE(IsTableStart("Nummer;Text"));
    EXPECT_TRUE(IsTableStart("1\tMotor"));
    EXPECT_TRUE(IsTableStart("Baustein"));
    EXPECT_FALSE(IsTableStart("DATA_BLOCK DB 13"));
    EXPECT_FALSE(IsTableStart("13"));
    // A row whose fields are empty is passed over like an empty line.
    EXPECT_EQ(FirstRow("\r\n;\r\na;b", ';'), (std::vector<std::string>{"a", "b"}));
}

// A file is read in pieces of any size alike; a field too long is refused
// with the file, its line and no abort, however early it stands.
TEST(CsvRecords, FilesReadInPiecesOfAnySize)
{
    TempDir dir;
    const std::string path =
        dir.Write("t.csv", "\xEF\xBB\xBFNummer,Text\r\n1,\"Motor\r\nPumpe\"\r\n2,\xC3\x96l\n3,\"a,b\"\r\n");
    std::vector<std::string> whole;
    ReadCsvRecords(path, [&](Record&& r) {
        whole.push_back(std::to_string(r.line) + ":" + r.fields.back());
        return true;
    });
    EXPECT_EQ(whole, (std::vector<std::string>{"1:Text", "2:Motor\r\nPumpe", "4:Öl", "5:a,b"}));
    for (const std::size_t piece : {1, 4, 5, 7}) {
        SCOPED_TRACE(piece);
        std::vector<std::string> pieces;
        ReadCsvRecords(path, [&](Record&& r) {
            pieces.push_back(std::to_string(r.line) + ":" + r.fields.back());
            return true;
        }, piece);
        EXPECT_EQ(pieces, whole);
    }

    const std::string first = dir.Write("lang.csv", std::string(131069, 'x') + ";Text\r\n1;a\r\n");
    const std::string longer = dir.Write("laenger.csv", std::string(300000, 'x') + ";Text\r\n1;a\r\n");
    const std::string later = dir.Write("spaeter.csv", "1;a\r\n2;\"\r\n" + std::string(131069, 'x') + "\"\r\n");
    for (const auto& [file, message] : {std::pair{first, first + ": Zeile 1: Feld länger als 32767 Zeichen"},
                                        std::pair{longer, longer + ": Zeile 1: Feld länger als 32767 Zeichen"},
                                        std::pair{later, later + ": Zeile 3: Feld länger als 32767 Zeichen"}}) {
        for (const std::size_t piece : {kFilePiece, std::size_t{4096}}) {
            std::int64_t records = 0;
            try {
                // This sink never asks to stop, so the reading can end early only through the
                // fault.
                ReadCsvRecords(file, [&](Record&&) { return ++records > 0; }, piece);
                ADD_FAILURE() << file << " read";
            } catch (const TableError& e) {
                EXPECT_EQ(e.what(), message);
            }
            try {
                ReadDelimitedRecords(file, ';', [&](Record&&) { return true; }, piece);
                ADD_FAILURE() << file << " read";
            } catch (const TableError& e) {
                EXPECT_EQ(e.what(), message);
            }
        }
    }
}

// Enough read: the rest is not, and its faults are none.
TEST(CsvRecords, ADelimitedFileReadUntilTheSinkHasEnough)
{
    TempDir dir;
    // UTF-16 LE with its mark, ending in a lone low half. The length is given because the zero
    // bytes would otherwise end the string at the first one. The first record is complete at byte
    // 9, the bad half stands at bytes 14 and 15.
    const std::string path = dir.Write("t.txt", std::string("\xFF\xFE" "a\0\t\0b\0\n\0c\0\n\0\x00\xDE", 16));
    std::vector<std::string> fields;
    ReadDelimitedRecords(path, '\t', [&](Record&& r) {
        fields.insert(fields.end(), r.fields.begin(), r.fields.end());
        return false;
    }, 4);
    EXPECT_EQ(fields, (std::vector<std::string>{"a", "b"}));
    // A sink that keeps asking for more gets as far as the lone half, and the same file is
    // refused.
    EXPECT_THROW(ReadDelimitedRecords(path, '\t', [&](Record&&) { return true; }), TableError);
}

}  // namespace
}  // namespace velmar
