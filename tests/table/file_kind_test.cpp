/*
 * Checks that a file's kind is told by its content and not by its name: zip packages split into
 * workbook and OpenDocument, the compound format with or without encryption, and JSON by its first
 * character. The files are written to a temporary directory and read back by path.
 */
#include "table/file_kind.h"

#include <gtest/gtest.h>

#include <string>

#include "temp_dir.h"

namespace velmar {
namespace {

using namespace std::string_literals;
using testing::TempDir;

TEST(FileKind, ToldByTheFirstBytes)
{
    TempDir dir;
    const std::string compound = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"s + std::string(600, '\0');
    std::string encrypted = compound;
    // Compound files keep their entry names in UTF-16 LE, hence a zero byte behind each letter.
    // The braces make a string of these two characters; parentheses would take the first as a
    // count.
    for (char c : std::string_view("EncryptedPackage"))
        encrypted += std::string{c, '\0'};
    // Blanks and a mark before the opening brace are passed over for JSON. A leading bracket does
    // not count, even under a .json name, nor does a brace further on in a CSV.
    const struct {
        const char* name;
        std::string bytes;
        FileKind kind;
        bool encrypted;
        bool json;
    } cases[] = {
        {"a.xlsx", "PK\x03\x04" "\x14\0\0\0[Content_Types].xml"s, FileKind::Workbook, false, false},
        {"a.ods", "PK\x03\x04" "\x14\0\0\0mimetypeapplication/vnd.oasis.opendocument.spreadsheet"s,
         FileKind::OpenDocument, false, false},
        {"a.xls", compound, FileKind::Compound, false, false},
        {"geheim.xlsx", encrypted, FileKind::Compound, true, false},
        {"a.json", "\xEF\xBB\xBF \r\n\t{\"sources\": []}", FileKind::Other, false, true},
        {"b.json", "[{}]", FileKind::Other, false, false},
        {"a.csv", "Nummer;Text\r\n1;{", FileKind::Other, false, false},
        {"leer.csv", " \r\n", FileKind::Other, false, false},
        {"nichts.csv", "", FileKind::Other, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.Write(c.name, c.bytes);
        EXPECT_EQ(FileKindOf(path), c.kind);
        EXPECT_EQ(IsSpreadsheetFile(path), c.kind != FileKind::Other);
        EXPECT_EQ(IsEncrypted(path), c.encrypted);
        EXPECT_EQ(IsJsonFile(path), c.json);
    }
    // A missing file is no error here but simply of no known kind.
    EXPECT_EQ(FileKindOf(dir.File("fehlt.xlsx")), FileKind::Other);
}

}  // namespace
}  // namespace velmar
