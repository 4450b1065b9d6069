// One rule for "the same file": by identity where it exists, else by the
// plain name.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/same_file.h"
#include "temp_dir.h"

namespace velmar::testing {
namespace {

TEST(SameFile, ByIdentityWhereItExistsElseByItsPlainName)
{
    TempDir dir;
    const std::string a = dir.Write("a.txt", "a");
    const std::string b = dir.Write("b.txt", "b");
    // The folder has to exist for the spelling "sub/../a.txt" to lead to the file.
    std::filesystem::create_directory(dir.File("sub"));
    // With an error_code a failed link is reported, not thrown, and the cases below still run.
    std::error_code linked;
    std::filesystem::create_hard_link(a, dir.File("hard.txt"), linked);
    // The platform's own separator; the cast is needed because it is a wide character on Windows.
    const std::string sep(1, static_cast<char>(std::filesystem::path::preferred_separator));
    const struct {
        const char* name;
        std::string one, other;
        bool same;
    } cases[] = {
        {"one name", a, a, true},
        {"another spelling", a, dir.File("sub") + sep + ".." + sep + "a.txt", true},
        {"two files", a, b, false},
        {"a file and a name of none", a, dir.File("c.txt"), false},
        {"two spellings of no file", dir.File("c.txt"), dir.File(".") + sep + "c.txt", true},
        {"two names of no file", dir.File("c.txt"), dir.File("d.txt"), false},
        {"relative: ./x is x", "." + sep + "nowhere.txt", "nowhere.txt", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SameFile(c.one, c.other), c.same);
        // The answer must not depend on the order of the two names.
        EXPECT_EQ(SameFile(c.other, c.one), c.same);
        // Keys have to agree with SameFile in every case, so that a lookup by key and a direct
        // comparison never contradict each other.
        EXPECT_EQ(FileKeyOf(c.one) == FileKeyOf(c.other), c.same);
    }
    if (!linked)  // a file system without hard links has no such case
        EXPECT_TRUE(SameFile(a, dir.File("hard.txt")));
}

// The id taken from a file's information and the one taken from its path have to be equal, or a
// file known only by the first could not be matched with a name.
TEST(SameFile, AnOpenFileIsKnownByItsInformation)
{
    TempDir dir;
    const std::string a = dir.Write("a.txt", "a");
    const std::string b = dir.Write("b.txt", "b");
    platform::FileInfo info;
    ASSERT_EQ(platform::InfoOfPath(a, info), 0);
    EXPECT_EQ(IdOf(info), FileIdOf(a));
    EXPECT_NE(IdOf(info), FileIdOf(b));
}

}  // namespace
}  // namespace velmar::testing
