#include "base/file_names.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "temp_dir.h"

namespace velmar {
namespace {

using testing::TempDir;
using testing::WriteBytes;

TEST(FileNames, FileExistsOnlyForFiles)
{
    TempDir dir;
    WriteBytes(dir.File("a.awl"), "");
    ASSERT_EQ(::mkdir(dir.File("sub").c_str(), 0755), 0);
    EXPECT_TRUE(FileExists(dir.File("a.awl")));
    EXPECT_TRUE(FileExists("/dev/full"));
    EXPECT_FALSE(FileExists(dir.File("sub")));
    EXPECT_FALSE(FileExists(dir.File("missing")));
    EXPECT_FALSE(FileExists(""));
}

TEST(FileNames, FileIdTellsSpellingsOfOneFile)
{
    TempDir dir;
    WriteBytes(dir.File("a"), "x");
    WriteBytes(dir.File("b"), "x");
    ASSERT_EQ(::link(dir.File("a").c_str(), dir.File("hard").c_str()), 0);
    EXPECT_EQ(FileIdOf(dir.File("a")), FileIdOf(dir.File("hard")));
    EXPECT_EQ(FileIdOf(dir.File("a")), FileIdOf(dir.Path() + "/./a"));
    EXPECT_NE(FileIdOf(dir.File("a")), FileIdOf(dir.File("b")));
    EXPECT_EQ(FileIdOf(dir.File("missing")), std::nullopt);
}

TEST(FileNames, WithTxtExtension)
{
    const std::pair<std::string, std::string> cases[] = {
        {"/home/u/DB13.AWL", "/home/u/DB13.txt"},
        {"DB13", "DB13.txt"},
        {"DB13.", "DB13.txt"},
        {"a.b.awl", "a.b.txt"},
        {"/proj.v1/quelle", "/proj.v1/quelle.txt"},
        {"/proj.v1/", "/proj.v1/.txt"},
        {".awl", ".txt"},
        {"", ".txt"},
#ifdef _WIN32
        {"C:\\proj.v1\\quelle", "C:\\proj.v1\\quelle.txt"},
        {"C:quelle", "C:quelle.txt"},
        {"C:\\a.b\\c.awl", "C:\\a.b\\c.txt"},
#else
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
    EXPECT_EQ(ExtractFileName("/a/b/DB13.txt"), "DB13.txt");
    EXPECT_EQ(ExtractFileName("DB13.txt"), "DB13.txt");
    EXPECT_EQ(ExtractFileName("/a/b/"), "");

    const std::pair<std::string, std::string> titles[] = {
        {"/opt/x/TOOL.V2.EXE", "Tool"},
        {"/usr/bin/velmar", "velmar"},
        {"/usr/bin/Velmar-CLI", "Velmar-cli"},
        {"VELMAR.exe", "Velmar"},
        {"/usr/bin/.hidden", ""},
    };
    for (const auto& [path, title] : titles)
        EXPECT_EQ(ApplicationTitle(path), title) << path;
}

}  // namespace
}  // namespace velmar
