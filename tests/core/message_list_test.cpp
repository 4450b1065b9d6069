/*
 * Checks the two readers that deliver messages one by one to a callback: one for sources, one for
 * import files. The central test converts a source and then reads both the source and the result,
 * so that the listing and the conversion have to agree on numbers and texts. The others cover
 * block names, absent files, telling the two formats apart by content, and the errors for
 * malformed records.
 */
#include "engine/message_list.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/io_error.h"
#include "engine/conversion.h"
#include "engine/import_file.h"
#include "temp_dir.h"

namespace velmar {
namespace {

using testing::TempDir;
using testing::WriteBytes;

// A ListedMessage with strings of its own, so that rows can be kept and compared after the
// callback has returned.
struct Row {
    std::int64_t line;
    std::int32_t k;
    std::string number;
    std::string text;
    std::string block;
    bool operator==(const Row&) const = default;
};

// Both readers share this signature, so a plain function pointer can select one. The info is
// handed over only if the caller passes a place for it.
std::vector<Row> Collect(MessageListInfo (*read)(const std::string&, const MessageSink&),
                         const std::string& path, MessageListInfo* info = nullptr)
{
    std::vector<Row> rows;
    const MessageListInfo got = read(path, [&](const ListedMessage& m) {
        rows.push_back({m.line, m.k, std::string(m.number), std::string(m.text), std::string(m.block)});
    });
    if (info)
        *info = got;
    return rows;
}

// A source with what the conversion treats specially: a header comment, a
// nested STRUCT, lines without "Stoer_", a short number field, "Stoer_" in
// the comment only, an empty comment, quotes and "//" in a text, lone CR
// line ends, and lines behind END_STRUCT.
constexpr std::string_view kTricky =
    "DATA_BLOCK \"Stoermeldungen Halle 2\"\r\n"
    "TITLE = // kein Text\r\n"
    "  STRUCT // betritt, schreibt nichts\r\n"
    "   Stoer_0009 : BOOL ; //Motor \"M1\" // heiß\r\n"
    "   Reserve : BOOL ; //Reserve\r"
    "   Teil : STRUCT\r\n"
    "   Stoer_12 : BOOL ; //kurz\r\n"
    "   Merker : BOOL ; //siehe Stoer_0444 \r\n"
    "   ohne Kommentar\r\n"
    "   Stoer_0013 : BOOL ; //\r\n"
    "  END_STRUCT ;\r\n"
    "   Stoer_0014 : BOOL ; //hinter dem Ende\r\n";

TEST(MessageList, SeesWhatTheConversionWrites)
{
    TempDir dir;
    const std::string awl = dir.File("db.awl");
    const std::string txt = dir.File("db.txt");
    WriteBytes(awl, kTricky);
    Conversion conversion;
    ASSERT_EQ(conversion.OpenConversion(awl, txt), 0);
    // The conversion object is still alive when the import file is read below, so that file has to
    // be complete as soon as Converting() turns false.
    while (conversion.Converting())
        conversion.ConvertStep();

    MessageListInfo info;
    const std::vector<Row> listed = Collect(ReadMessageList, awl, &info);
    const std::vector<Row> imported = Collect(ReadImportFile, txt);

    const std::string block = "\"Stoermeldungen Halle 2\"";
    const std::vector<Row> expected = {
        {4, 0, "0009", "Motor \"M1\" // heiß", block},
        {5, 1, "0010", "Reserve", block},
        {7, 2, "12 :", "kurz", block},
        {8, 3, "0444", "siehe Stoer_0444 ", block},
        {10, 4, "0013", "", block},
    };
    EXPECT_EQ(listed, expected);
    EXPECT_TRUE(info.exists);
    EXPECT_EQ(info.messages, 5);
    EXPECT_EQ(info.block, block);
    // The same numbers and texts from the import file, which has no block
    // and counts its own lines.
    ASSERT_EQ(imported.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(imported[i].number, expected[i].number);
        EXPECT_EQ(imported[i].text, expected[i].text);
        EXPECT_EQ(imported[i].line, static_cast<std::int64_t>(2 * i + 1));
        EXPECT_EQ(imported[i].block, "");
    }
}

TEST(MessageList, BlockNameLines)
{
    // The keyword needs a space or tab behind it, which rules out "DATA_BLOCKS", and only blanks
    // may stand before it. Outer blanks are dropped from the name, inner ones and quotes stay. A
    // keyword without a name still counts as a block line and gives an empty name.
    const struct {
        std::string_view line;
        bool isBlock;
        std::string_view name;
    } cases[] = {
        {"DATA_BLOCK DB13", true, "DB13"},
        {"DATA_BLOCK DB 13", true, "DB 13"},
        {"  DATA_BLOCK \"Stoer Halle\"  ", true, "\"Stoer Halle\""},
        {"DATA_BLOCK\tDB7", true, "DB7"},
        {"DATA_BLOCK ", true, ""},
        {"DATA_BLOCKS DB1", false, ""},
        {"// DATA_BLOCK DB1", false, ""},
        {"data_block DB1", false, ""},
    };
    for (const auto& c : cases) {
        // The preset value shows that a line without a block leaves the caller's name alone, so a
        // name found earlier survives the lines that follow.
        std::string name = "unchanged";
        EXPECT_EQ(BlockNameOf(c.line, name), c.isBlock) << c.line;
        EXPECT_EQ(name, c.isBlock ? std::string(c.name) : "unchanged") << c.line;
    }
}

TEST(MessageList, MissingSourceAndFolderReadNothing)
{
    TempDir dir;
    int calls = 0;
    const auto count = [&](const ListedMessage&) { ++calls; };
    // A missing path and a folder are reported through `exists`, not by an exception, and the
    // callback is not run.
    EXPECT_FALSE(ReadMessageList(dir.File("fehlt.awl"), count).exists);
    EXPECT_FALSE(ReadMessageList(dir.Path(), count).exists);
    EXPECT_FALSE(ReadMessages(dir.File("fehlt.awl"), count).exists);
    EXPECT_EQ(calls, 0);
}

TEST(ImportFile, ToldApartFromASourceByContent)
{
    TempDir dir;
    // The very first bytes decide: one leading space is enough to lose the match, while a number
    // record without its text record still counts. Broken pairs are thus found on reading, not
    // here.
    const struct {
        std::string_view bytes;
        bool import;
    } cases[] = {
        {":N: 0009\r\n:T: \"a\"\r\n", true},
        {":N: 0009", true},
        {"", false},
        {"DATA_BLOCK DB1\r\n  STRUCT\r\n", false},
        {" :N: 0009\r\n", false},
    };
    for (const auto& c : cases) {
        // The name has no extension, so only the content can make the difference.
        const std::string path = dir.File("f");
        WriteBytes(path, c.bytes);
        EXPECT_EQ(IsImportFile(path), c.import) << c.bytes;
    }
}

TEST(ImportFile, BrokenPairsNameTheLine)
{
    TempDir dir;
    const struct {
        std::string_view bytes;
        std::string_view message;
    } cases[] = {
        {":N: 0009\r\n", "Zeile 2: Textsatz \":T: \" erwartet"},
        {":N: 0009\r\n:N: 0010\r\n", "Zeile 2: Textsatz \":T: \" mit Text in doppelten Anführungszeichen erwartet"},
        {":N: 0009\r\n:T: \"offen\r\n", "Zeile 2: Textsatz \":T: \" mit Text in doppelten Anführungszeichen erwartet"},
        {":N: 0009\r\n:T: \"a\"\r\nText\r\n", "Zeile 3: Nummernsatz \":N: \" erwartet"},
    };
    for (const auto& c : cases) {
        const std::string path = dir.File("f.txt");
        WriteBytes(path, c.bytes);
        try {
            // Reading alone has to raise the error, as the callback does nothing. The next line is
            // reached only if the pair was accepted; an exception of another type would fail the
            // test as well.
            ReadImportFile(path, [](const ListedMessage&) {});
            ADD_FAILURE() << "accepted: " << c.bytes;
        } catch (const ImportFormatError& e) {
            EXPECT_EQ(e.what(), c.message);
        }
    }
}

TEST(ImportFile, TextKeepsInnerQuotes)
{
    TempDir dir;
    const std::string path = dir.File("f.txt");
    // The text runs from the first quote to the last one on the line, so quotes in between need no
    // escaping, and two adjacent quotes give an empty text.
    WriteBytes(path, ":N: 0001\r\n:T: \"\"\r\n:N: 0002\r\n:T: \"a \"b\" c\"\r\n");
    const std::vector<Row> rows = Collect(ReadImportFile, path);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].text, "");
    EXPECT_EQ(rows[1].text, "a \"b\" c");
    EXPECT_EQ(rows[1].k, 1);
}

}  // namespace
}  // namespace velmar
