/*
 * Checks the path helpers against literal strings and against real entries in a temporary folder
 * made afresh for each test that needs one. Existence and identity depend on the disk, while the
 * extension, file name and title rules are string tables. Rows that rely on '/' as the delimiter
 * are compiled only outside Windows.
 */
#include "base/file_names.h"

#include <gtest/gtest.h>
#include <filesystem>

#include "temp_dir.h"

namespace velmar {
namespace {

using testing::TempDir;
using testing::WriteBytes;

TEST(FileNames, FileExistsOnlyForFiles)
{
    TempDir dir;
    WriteBytes(dir.File("a.awl"), "");
    ASSERT_TRUE(std::filesystem::create_directory(dir.File("sub")));
    EXPECT_TRUE(FileExists(dir.File("a.awl")));
#ifndef _WIN32  // POSIX only: a device file
    // A device passes as well, so the rule shuts out folders rather than demanding a regular file.
    EXPECT_TRUE(FileExists("/dev/full"));
#endif
    EXPECT_FALSE(FileExists(dir.File("sub")));
    EXPECT_FALSE(FileExists(dir.File("missing")));
    EXPECT_FALSE(FileExists(""));
}

TEST(FileNames, FileIdTellsSpellingsOfOneFile)
{
    TempDir dir;
    WriteBytes(dir.File("a"), "x");
    // Same byte as in "a": the inequality below shows that the id follows the file and not its
    // content.
    WriteBytes(dir.File("b"), "x");
    std::filesystem::create_hard_link(dir.File("a"), dir.File("hard"));
    EXPECT_EQ(FileIdOf(dir.File("a")), FileIdOf(dir.File("hard")));
    EXPECT_EQ(FileIdOf(dir.File("a")), FileIdOf(dir.Path() + "/./a"));
    EXPECT_NE(FileIdOf(dir.File("a")), FileIdOf(dir.File("b")));
    // Two missing paths would compare equal as nullopt, so equal ids mean one file only when they
    // hold a value.
    EXPECT_EQ(FileIdOf(dir.File("missing")), std::nullopt);
}

TEST(FileNames, WithTxtExtension)
{
    // Only a dot behind the last delimiter starts an extension: "/proj.v1/quelle" gains ".txt" and
    // keeps its folder's dot, while "a.b.awl" loses just ".awl".
    const std::pair<std::string, std::string> cases[] = {
        {"DB13", "DB13.txt"},
        {"DB13.", "DB13.txt"},
        {"a.b.awl", "a.b.txt"},
        {".awl", ".txt"},
        {"", ".txt"},
#ifndef _WIN32  // the Windows delimiters have a table in windows_test.cpp
        {"/home/u/DB13.AWL", "/home/u/DB13.txt"},
        {"/proj.v1/quelle", "/proj.v1/quelle.txt"},
        {"/proj.v1/", "/proj.v1/.txt"},
        {"a.b\\c", "a.txt"},  // '\' is an ordinary character here
        {"c:name", "c:name.txt"},
#endif
    };
    for (const auto& [name, result] : cases) {
        EXPECT_EQ(WithTxtExtension(name), result) << name;
        // Every other extension by the same rule.
        const std::string stem = result.substr(0, result.size() - 4);
        EXPECT_EQ(WithExtension(name, ".xlsx"), stem + ".xlsx") << name;
    }
}

TEST(FileNames, ExtractFileNameAndApplicationTitle)
{
    EXPECT_EQ(ExtractFileName("DB13.txt"), "DB13.txt");
#ifndef _WIN32  // the Windows delimiters have a table in windows_test.cpp
    EXPECT_EQ(ExtractFileName("/a/b/DB13.txt"), "DB13.txt");
    EXPECT_EQ(ExtractFileName("/a/b/"), "");
#endif

    // The title ends at the first dot of the file name, keeps its first letter as it is and lowers
    // the rest: "TOOL.V2.EXE" gives "Tool", and ".hidden" has nothing before its dot.
    const std::pair<std::string, std::string> titles[] = {
        {"VELMAR.exe", "Velmar"},
#ifndef _WIN32  // the Windows delimiters have a table in windows_test.cpp
        {"/opt/x/TOOL.V2.EXE", "Tool"},
        {"/usr/bin/velmar", "velmar"},
        {"/usr/bin/Velmar-CLI", "Velmar-cli"},
        {"/usr/bin/.hidden", ""},
        {"/usr/bin/\xC3\x84RGER", "\xC3\x84rger"},  // UTF-8: ASCII letters only
#endif
    };
    for (const auto& [path, title] : titles)
        EXPECT_EQ(ApplicationTitle(path), title) << path;
}

}  // namespace
}  // namespace velmar
