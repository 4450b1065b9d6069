#include "base/text_writer.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/io_error.h"
#include "temp_dir.h"

namespace velmar {
namespace {

using testing::Exists;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

constexpr std::size_t kBuffer = TextWriter::kBufferSize;

TEST(TextWriter, WritesLinesWithCrLfAndReplacesOldContent)
{
    TempDir dir;
    const std::string path = dir.File("out.txt");
    WriteBytes(path, std::string(1000, 'o'));
    TextWriter writer;
    ASSERT_EQ(writer.Create(path), 0);
    writer.WriteLine("a\xE4");
    writer.WriteLine("");
    writer.Write("b");
    writer.Write("c");
    writer.WriteLine("");
    writer.Close();
    EXPECT_FALSE(writer.IsOpen());
    EXPECT_EQ(ReadBytes(path), "a\xE4\r\n\r\nbc\r\n");
}

TEST(TextWriter, TextsLargerThanTheBufferAndManyLines)
{
    TempDir dir;
    const std::string path = dir.File("big.txt");
    const std::string huge(2 * kBuffer + 3, 'h');
    std::string expected;
    TextWriter writer;
    ASSERT_EQ(writer.Create(path), 0);
    for (int i = 0; i < 20000; ++i) {
        const std::string line = "line " + std::to_string(i);
        writer.WriteLine(line);
        expected += line + "\r\n";
        if (i == 5000) {
            writer.WriteLine(huge);
            expected += huge + "\r\n";
        }
    }
    writer.Close();
    EXPECT_EQ(ReadBytes(path), expected);
}

TEST(TextWriter, NewFileGetsMode0666UnderTheUmask)
{
    TempDir dir;
    const mode_t old = ::umask(022);
    TextWriter writer;
    EXPECT_EQ(writer.Create(dir.File("new.txt")), 0);
    writer.Close();
    ::umask(old);
    struct stat st {};
    ASSERT_EQ(::stat(dir.File("new.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST(TextWriter, RefusesAndLeavesTheFileUntouched)
{
    TempDir dir;
    const std::string kept = "old content\r\n";
    const std::string readOnly = dir.File("ro.txt");
    WriteBytes(readOnly, kept);
    ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
    const std::string source = dir.File("src.awl");
    WriteBytes(source, kept);
    ASSERT_EQ(::link(source.c_str(), dir.File("hardlink.awl").c_str()), 0);
    ASSERT_EQ(::symlink(source.c_str(), dir.File("symlink.awl").c_str()), 0);
    ASSERT_EQ(::mkdir(dir.File("sub").c_str(), 0755), 0);
    const FileId sourceId = *FileIdOf(source);

    struct Case {
        std::string path;
        const FileId* notSame;
        int err;
    };
    const std::vector<Case> cases = {
        {readOnly, nullptr, EACCES},
        {dir.File("sub"), nullptr, EISDIR},
        {source, &sourceId, EBUSY},
        {dir.File("hardlink.awl"), &sourceId, EBUSY},
        {dir.File("symlink.awl"), &sourceId, EBUSY},
        {dir.File("sub/../src.awl"), &sourceId, EBUSY},
        {dir.File("missing/x.txt"), nullptr, ENOENT},
        {dir.File("src.awl/x.txt"), nullptr, ENOTDIR},
    };
    for (const auto& c : cases) {
        TextWriter writer;
        EXPECT_EQ(writer.Create(c.path, c.notSame), c.err) << c.path;
        EXPECT_FALSE(writer.IsOpen());
    }
    EXPECT_EQ(ReadBytes(readOnly), kept);
    EXPECT_EQ(ReadBytes(source), kept);
    EXPECT_FALSE(Exists(dir.File("missing")));
}

TEST(TextWriter, AnotherFileThanNotSameIsReplaced)
{
    TempDir dir;
    WriteBytes(dir.File("src.awl"), "source");
    WriteBytes(dir.File("out.txt"), "old");
    const FileId sourceId = *FileIdOf(dir.File("src.awl"));
    TextWriter writer;
    ASSERT_EQ(writer.Create(dir.File("out.txt"), &sourceId), 0);
    writer.Close();
    EXPECT_EQ(ReadBytes(dir.File("out.txt")), "");
}

TEST(TextWriter, FullDeviceFailsAtCloseWithCode101)
{
    TextWriter writer;
    ASSERT_EQ(writer.Create("/dev/full"), 0);
    writer.WriteLine("held in the buffer");
    try {
        writer.Close();
        FAIL() << "no error";
    } catch (const IoError& e) {
        EXPECT_EQ(e.Code(), 101);
        EXPECT_STREQ(e.what(), "Zu wenig Speicherplatz");
    }
    EXPECT_FALSE(writer.IsOpen());
}

TEST(TextWriter, FailedWriteOutDropsTheBufferSoCloseSucceeds)
{
    TextWriter writer;
    ASSERT_EQ(writer.Create("/dev/full"), 0);
    const std::string piece(kBuffer / 2, 'p');
    EXPECT_THROW(
        {
            for (int i = 0; i < 4; ++i)
                writer.WriteLine(piece);
        },
        IoError);
    EXPECT_NO_THROW(writer.Close());
}

TEST(TextWriter, AbandonWritesNothingOut)
{
    TempDir dir;
    const std::string path = dir.File("out.txt");
    WriteBytes(path, "old");
    TextWriter writer;
    ASSERT_EQ(writer.Create(path), 0);
    writer.WriteLine("dropped");
    writer.Abandon();
    EXPECT_FALSE(writer.IsOpen());
    EXPECT_EQ(ReadBytes(path), "");
    EXPECT_THROW(writer.WriteLine("closed"), IoError);
}

}  // namespace
}  // namespace velmar
