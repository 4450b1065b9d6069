/*
 * Runs the readers for import files and CSV tables on files in a temporary folder. Rows() collects
 * what reaches the sink as strings and then adds the returned block or the refusal, so the tests
 * also see which rows were delivered before a reader threw.
 */
#include "export/list_readers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "table/table_error.h"
#include "temp_dir.h"

namespace velmar {
namespace {

using testing::TempDir;

// The choice applies to CSV tables; FromImportFile is not given it.
std::vector<std::string> Rows(const std::string& path, bool import, const TextChoice& choice = {})
{
    std::vector<std::string> rows;
    const RowSink sink = [&](TextRow&& row) {
        rows.push_back(std::to_string(row.row) + ": " + row.number + " " + row.text +
                       (row.block.empty() ? "" : " " + row.block));
    };
    try {
        const std::string block = import ? FromImportFile(path, sink) : FromCsv(path, sink, choice, nullptr);
        rows.push_back("block: " + block);
    } catch (const TableError& e) {
        rows.push_back(e.what());
    }
    return rows;
}

// An import file is UTF-8 when any field is, else code page 1252; both in
// one file are refused at the first field that is not UTF-8.
TEST(ListReaders, AnImportFileInOneEncoding)
{
    TempDir dir;
    // The literal is split after \xB0 because a hex escape takes every hex digit that follows, and
    // the C of 60°C would be read as one.
    const std::string cp1252 = dir.Write("alt.txt", ":N: 0009\r\n:T: \"Hydraulik\xF6l 60\xB0" "C\"\r\n");
    const std::string utf8 = dir.Write("neu.txt", ":N: 0009\r\n:T: \"Hydraulik\xC3\xB6l\"\r\n:N: 0010\r\n:T: \"Pumpe\"\r\n");
    const std::string mixed =
        dir.Write("beide.txt", ":N: 0009\r\n:T: \"Hydraulik\xC3\xB6l\"\r\n:N: 0010\r\n:T: \"\xD6l\"\r\n");
    // A row carries the line of its :N: entry, so the second message of the next file is row 3.
    EXPECT_EQ(Rows(cp1252, true), (std::vector<std::string>{"1: 0009 Hydrauliköl 60°C", "block: "}));
    EXPECT_EQ(Rows(utf8, true), (std::vector<std::string>{"1: 0009 Hydrauliköl", "3: 0010 Pumpe", "block: "}));
    // The first message is sound, yet no row is expected before the refusal: the sink must not
    // have received part of a mixed file.
    EXPECT_EQ(Rows(mixed, true),
              (std::vector<std::string>{mixed + ": Zeile 4: Text ist kein UTF-8, die Datei mischt UTF-8 mit einer "
                                                "anderen Kodierung; bitte ganz als UTF-8 speichern"}));
}

TEST(ListReaders, ACsvTableThroughItsHeader)
{
    TempDir dir;
    const std::string path = dir.Write("t.csv", "\xEF\xBB\xBFNr,Meldung,Baustein\r\n1,\"Motor, links\",DB 13\r\n"
                                                "2,\xC3\x96l,DB 14\r\n");
    // Here both rows arrive before the refusal, since the second block shows up while reading.
    // Whoever fills a list from the sink must discard it when the reader throws.
    EXPECT_EQ(Rows(path, false), (std::vector<std::string>{"2: 1 Motor, links DB 13", "3: 2 Öl DB 14",
                                                           path + ": 2 Bausteine in der Tabelle: „DB 13“, „DB 14“; "
                                                                  "einen davon wählen"}));
    TextChoice fourteen;
    fourteen.block = "DB 14";
    // With a block chosen, rows of other blocks never reach the sink, and the remaining row keeps
    // its line number 3.
    EXPECT_EQ(Rows(path, false, fourteen), (std::vector<std::string>{"3: 2 Öl DB 14", "block: DB 14"}));
}

}  // namespace
}  // namespace velmar
