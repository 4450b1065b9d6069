#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "export/text_table.h"
#include "heap_in_use.h"
#include "temp_dir.h"

namespace velmar {
namespace {

using testing::HeapInUse;
using testing::TempDir;


// A table of 8 MB is read piece by piece in every encoding: while its rows
// are handed on the heap holds a few of the reader's 256 KiB pieces, not
// the table.
TEST(TextTableBounds, RowsComeWhileTheTableIsRead)
{
    std::string utf8 = "Nummer;Text\r\n";
    while (utf8.size() < 8 * 1024 * 1024)
        utf8 += "1;Motorschutz Hydraulikpumpe ausgel\xC3\xB6st, Halle 2, Tor 3, Notaus gedr\xC3\xBC" "ckt\r\n";
    std::string utf16 = "\xFF\xFE";
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        if (b == 0xC3) {  // ö and ü, the only two-byte ones here
            utf16 += std::string{static_cast<char>(0x40 + static_cast<unsigned char>(utf8[++i])), '\0'};
        } else {
            utf16 += std::string{utf8[i], '\0'};
        }
    }
    TempDir dir;
    for (const auto& [name, bytes] : {std::pair{"utf8.csv", utf8}, std::pair{"utf16.txt", utf16}}) {
        SCOPED_TRACE(name);
        const std::string path = dir.File(name);
        testing::WriteBytes(path, bytes);
        const std::optional<std::size_t> before = HeapInUse();
        std::size_t most = 0;
        std::int64_t rows = 0;
        ReadTextTable(path, {}, [&](TextRow&& row) {
            ++rows;
            EXPECT_EQ(row.row, rows + 1);
            if (rows == 1) {
                EXPECT_EQ(row.text, "Motorschutz Hydraulikpumpe ausgelöst, Halle 2, Tor 3, Notaus gedrückt");
            }
            if (before)
                most = std::max(most, *HeapInUse() - std::min(*HeapInUse(), *before));
        });
        EXPECT_GT(rows, 100000);
        if (!before)
            GTEST_SKIP() << "no heap figures on this platform";
        EXPECT_LT(most, 2u * 1024 * 1024);
    }
}

// A JSON list's values that are no part of the list (8 MB of them beside
// the root's sources, in a source and in a message) are skipped unheld:
// the heap holds a message, not the values.
TEST(TextTableBounds, JsonValuesBesideTheListAreNotHeld)
{
    std::string filler = "[";
    while (filler.size() < 2 * 1024 * 1024)
        filler += "{\"k" + std::to_string(filler.size()) + "\": [1, 2.5, \"drei\", null, {\"v\": true}]},";
    filler += "0]";
    const std::string json = "{\"x\": " + filler + ", \"sources\": [{\"y\": " + filler +
                             ", \"messages\": [{\"number\": \"1\", \"text\": \"Motor\", \"z\": " + filler +
                             "}, {\"number\": \"2\", \"text\": \"Pumpe\", \"translations\": {\"en-US\": \"Pump\"}}], "
                             "\"block\": \"DB 14\"}], \"w\": " + filler + "}";
    TempDir dir;
    const std::string path = dir.File("liste.json");
    testing::WriteBytes(path, json);
    const std::optional<std::size_t> before = HeapInUse();
    std::size_t most = 0;
    std::vector<std::string> texts;
    ReadTextTable(path, {}, [&](TextRow&& row) {
        texts.push_back(row.number + " " + row.text + " " + row.block +
                        (row.translations.empty() ? "" : " " + row.translations[0].second));
        if (before)
            most = std::max(most, *HeapInUse() - std::min(*HeapInUse(), *before));
    });
    EXPECT_EQ(texts, (std::vector<std::string>{"1 Motor DB 14", "2 Pumpe DB 14 Pump"}));
    if (!before)
        GTEST_SKIP() << "no heap figures on this platform";
    EXPECT_LT(most, 1024u * 1024);
}

}  // namespace
}  // namespace velmar
