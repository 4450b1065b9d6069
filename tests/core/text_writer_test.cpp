/*
 * Runs TextWriter against real files and checks its return codes, the bytes on disk and the names
 * left in the folder. Create gives 0 or an errno value. Text then collects in a buffer and goes
 * out to a temporary file beside the target, which takes the target's place at Close or vanishes
 * at Abandon. Where a replacement would break a hard link, change the owner or find no room in the
 * folder, the target is written in place and TemporaryPath is empty. Errors after Create arrive as
 * IoError, and some tests need root or /dev/full.
 */
#include "base/text_writer.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "base/io_error.h"
#include "temp_dir.h"

namespace velmar {
namespace {

using testing::Exists;
using testing::Names;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

// Text sizes below are multiples or fractions of this, so the tests still cross the buffer's edge
// when its size changes.
constexpr std::size_t kBuffer = TextWriter::kBufferSize;

// A closed writer takes no more text: a write fails as on a file not open.
void ExpectClosed(TextWriter& writer)
{
    try {
        writer.Write("x");
        // Records the failure without throwing, so the handler below does not swallow it and the
        // calling test goes on.
        ADD_FAILURE() << "the writer is still open";
    } catch (const IoError& e) {
        // The expected code takes the same way through FromNative, since the mapping may turn an
        // errno value into another number.
        EXPECT_EQ(e.Code(), IoError::FromNative(EBADF).Code());
    }
}

TEST(TextWriter, WritesLinesWithCrLfAndReplacesOldContent)
{
    TempDir dir;
    const std::string path = dir.File("out.txt");
    // Much longer than the ten bytes written below, so a tail left over from the old content would
    // show.
    WriteBytes(path, std::string(1000, 'o'));
    TextWriter writer;
    ASSERT_EQ(writer.Create(path), 0);
    // A single byte above ASCII has to reach the file unchanged, not re-encoded.
    writer.WriteLine("a\xE4");
    writer.WriteLine("");
    // Write adds no line end: "b" and "c" join into "bc", and the empty WriteLine after them
    // supplies the CR LF.
    writer.Write("b");
    writer.Write("c");
    writer.WriteLine("");
    writer.Close();
    ExpectClosed(writer);
    EXPECT_EQ(ReadBytes(path), "a\xE4\r\n\r\nbc\r\n");
}

TEST(TextWriter, TextsLargerThanTheBufferAndManyLines)
{
    TempDir dir;
    const std::string path = dir.File("big.txt");
    // More than two full buffers, and no whole number of them, so the text cannot be held at once
    // whatever the fill level.
    const std::string huge(2 * kBuffer + 3, 'h');
    std::string expected;
    TextWriter writer;
    ASSERT_EQ(writer.Create(path), 0);
    for (int i = 0; i < 20000; ++i) {
        const std::string line = "line " + std::to_string(i);
        writer.WriteLine(line);
        expected += line + "\r\n";
        // The huge text follows 5001 short lines and precedes the rest, so buffered text must go
        // out ahead of it to keep the order.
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
    // The mask belongs to the whole process, so it is set to a known value here and put back
    // below. 0666 without the bits of 022 gives 0644.
    const mode_t old = ::umask(022);
    TextWriter writer;
    // EXPECT, not ASSERT: a fatal failure would return from the test before the old mask is
    // restored.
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
    // Root could open a 0444 file for writing, yet EACCES is expected for every user running this
    // test, so the missing write bits themselves must count.
    ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
    const std::string source = dir.File("src.awl");
    WriteBytes(source, kept);
    ASSERT_EQ(::link(source.c_str(), dir.File("hardlink.awl").c_str()), 0);
    ASSERT_EQ(::symlink(source.c_str(), dir.File("symlink.awl").c_str()), 0);
    ASSERT_EQ(::mkdir(dir.File("sub").c_str(), 0755), 0);
    const FileId sourceId = *FileIdOf(source);

    using R = TextWriter::Refusal;
    struct Case {
        std::string path;
        // The file the target must not be, told by its identity; null asks for no such check.
        const FileId* notSame;
        int err;
        R why;
    };
    // Hard link, symbolic link and a path with ".." all lead to src.awl and count as the same file
    // although their names differ. A file used as a folder gives ENOTDIR, which has no refusal of
    // its own and falls under Other.
    const std::vector<Case> cases = {
        {readOnly, nullptr, EACCES, R::ReadOnly},
        {dir.File("sub"), nullptr, EISDIR, R::IsFolder},
        {source, &sourceId, EBUSY, R::IsSame},
        {dir.File("hardlink.awl"), &sourceId, EBUSY, R::IsSame},
        {dir.File("symlink.awl"), &sourceId, EBUSY, R::IsSame},
        {dir.File("sub/../src.awl"), &sourceId, EBUSY, R::IsSame},
        {dir.File("missing/x.txt"), nullptr, ENOENT, R::FolderMissing},
        {dir.File("src.awl/x.txt"), nullptr, ENOTDIR, R::Other},
    };
    for (const auto& c : cases) {
        TextWriter writer;
        EXPECT_EQ(writer.Create(c.path, c.notSame), c.err) << c.path;
        EXPECT_EQ(writer.LastRefusal(), c.why) << c.path;
        // A refused Create must leave the writer closed, not half open.
        ExpectClosed(writer);
    }
    // An empty name creates nothing.
    TextWriter empty;
    EXPECT_EQ(empty.Create(""), ENOENT);
    // A read-only source is refused as the source.
    ASSERT_EQ(::chmod(source.c_str(), 0444), 0);
    TextWriter writer;
    // EBUSY instead of EACCES shows that the comparison with the source comes before the check for
    // write permission.
    EXPECT_EQ(writer.Create(source, &sourceId), EBUSY);
    ASSERT_EQ(::chmod(source.c_str(), 0644), 0);
    EXPECT_EQ(ReadBytes(readOnly), kept);
    EXPECT_EQ(ReadBytes(source), kept);
    // A missing folder is reported, not created.
    EXPECT_FALSE(Exists(dir.File("missing")));
    // Nothing was created beside them, not even a temporary file.
    EXPECT_EQ(Names(dir.Path()),
              (std::vector<std::string>{"hardlink.awl", "ro.txt", "src.awl", "sub", "symlink.awl"}));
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
    // Closing without a write still replaces the file, here by an empty one.
    EXPECT_EQ(ReadBytes(dir.File("out.txt")), "");
}

TEST(TextWriter, FullDeviceFailsAtCloseWithCode101)
{
    TextWriter writer;
    // This Linux device opens normally, but each write to it fails with ENOSPC.
    ASSERT_EQ(writer.Create("/dev/full"), 0);
    // Short enough to stay in the buffer, so the device's error cannot show before Close writes it
    // out.
    writer.WriteLine("held in the buffer");
    try {
        writer.Close();
        FAIL() << "no error";
    } catch (const IoError& e) {
        EXPECT_EQ(e.Code(), 101);
        EXPECT_STREQ(e.what(), "Zu wenig Speicherplatz");
    }
    // The writer counts as closed even though Close threw.
    ExpectClosed(writer);
}

TEST(TextWriter, FailedWriteOutDropsTheBufferSoCloseSucceeds)
{
    TextWriter writer;
    ASSERT_EQ(writer.Create("/dev/full"), 0);
    // Each line is half a buffer plus CR LF, so two do not fit together and the loop must hit the
    // failing device before it ends.
    const std::string piece(kBuffer / 2, 'p');
    EXPECT_THROW(
        {
            for (int i = 0; i < 4; ++i)
                writer.WriteLine(piece);
        },
        IoError);
    // The text that failed is gone from the buffer, so Close has nothing to write and the same
    // error is not reported twice.
    EXPECT_NO_THROW(writer.Close());
}

TEST(TextWriter, AbandonKeepsTheOldFileAndLeavesNoTemporaryFile)
{
    TempDir dir;
    const std::string path = dir.File("out.txt");
    WriteBytes(path, "old");
    TextWriter writer;
    ASSERT_EQ(writer.Create(path), 0);
    writer.WriteLine(std::string(3 * kBuffer, 'd'));  // written out to the temporary file
    writer.Abandon();
    ExpectClosed(writer);
    EXPECT_EQ(ReadBytes(path), "old");
    EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"out.txt"}));
    // Text after Abandon raises an error instead of being lost silently.
    EXPECT_THROW(writer.WriteLine("closed"), IoError);
}

TEST(TextWriter, ReplacesThroughATemporaryFileBesideIt)
{
    TempDir dir;
    const std::string path = dir.File("out.txt");
    WriteBytes(path, "old");
    // A mode that differs from the usual 0644 of a new file, so the check at the end shows it was
    // carried over.
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    const std::uint64_t oldInode = FileIdOf(path)->inode;

    TextWriter writer;
    ASSERT_EQ(writer.Create(path), 0);
    const std::string temp = writer.TemporaryPath();
    ASSERT_FALSE(temp.empty());
    // One more than the folder's length skips the separator.
    const std::string tempName = temp.substr(dir.Path().size() + 1);
    EXPECT_EQ(tempName.rfind(".out.txt.velmar-", 0), 0u) << tempName;
    // The six characters in place of the X's vary from run to run, so only the length is compared.
    EXPECT_EQ(tempName.size(), std::string(".out.txt.velmar-XXXXXX.tmp").size()) << tempName;
    EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{tempName, "out.txt"}));

    writer.WriteLine(std::string(2 * kBuffer, 'n'));
    EXPECT_EQ(ReadBytes(path), "old");  // until the close
    writer.Close();
    EXPECT_EQ(ReadBytes(path), std::string(2 * kBuffer, 'n') + "\r\n");
    EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"out.txt"}));
    // Old and temporary file exist side by side before Close, so they have different inodes; a
    // changed number proves a rename rather than a rewrite.
    EXPECT_NE(FileIdOf(path)->inode, oldInode);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST(TextWriter, RootKeepsOwnerAndGroup)
{
    // Only root may give a file to another user, so the set-up and the carried-over owner both
    // need it.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root";
    TempDir dir;
    const std::string path = dir.File("out.txt");
    WriteBytes(path, "old");
    ASSERT_EQ(::chown(path.c_str(), 1234, 5678), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0604), 0);
    TextWriter writer;
    ASSERT_EQ(writer.Create(path), 0);
    // Root can hand the owner on to the new file, so a foreign owner does not force writing in
    // place here.
    ASSERT_FALSE(writer.TemporaryPath().empty());
    writer.WriteLine("new");
    writer.Close();
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 1234u);
    EXPECT_EQ(st.st_gid, 5678u);
    EXPECT_EQ(st.st_mode & 07777, 0604u);
    EXPECT_EQ(ReadBytes(path), "new\r\n");
}

TEST(TextWriter, SymbolicLinkKeepsPointingToTheReplacedFile)
{
    TempDir dir;
    ASSERT_EQ(::mkdir(dir.File("real").c_str(), 0755), 0);
    WriteBytes(dir.File("real/out.txt"), "old");
    // A relative target counts from the link's own folder, not from the process's current one.
    ASSERT_EQ(::symlink("real/out.txt", dir.File("link.txt").c_str()), 0);
    // A chain: link2.txt leads to link.txt, which leads to real/out.txt.
    ASSERT_EQ(::symlink(dir.File("link.txt").c_str(), dir.File("link2.txt").c_str()), 0);
    // The target does not exist yet; writing through the link has to create it in real.
    ASSERT_EQ(::symlink("real/new.txt", dir.File("dangling.txt").c_str()), 0);

    for (const char* name : {"link2.txt", "dangling.txt"}) {
        TextWriter writer;
        ASSERT_EQ(writer.Create(dir.File(name)), 0) << name;
        // The temporary file lies beside the final target, not beside the link, so the rename
        // replaces the file and leaves the link alone.
        EXPECT_EQ(writer.TemporaryPath().rfind(dir.File("real/."), 0), 0u) << writer.TemporaryPath();
        writer.WriteLine(name);
        writer.Close();
    }
    char target[256] = {};
    // readlink writes no terminating zero; the zeroed array and the byte held back supply it.
    ASSERT_GT(::readlink(dir.File("link.txt").c_str(), target, sizeof target - 1), 0);
    EXPECT_STREQ(target, "real/out.txt");
    EXPECT_EQ(ReadBytes(dir.File("real/out.txt")), "link2.txt\r\n");
    EXPECT_EQ(ReadBytes(dir.File("real/new.txt")), "dangling.txt\r\n");
    EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"dangling.txt", "link.txt", "link2.txt", "real"}));
    EXPECT_EQ(Names(dir.File("real")), (std::vector<std::string>{"new.txt", "out.txt"}));
}

TEST(TextWriter, HardLinkedFileIsWrittenInPlace)
{
    TempDir dir;
    const std::string path = dir.File("out.txt");
    WriteBytes(path, "old content");
    ASSERT_EQ(::link(path.c_str(), dir.File("other.txt").c_str()), 0);
    const FileId before = *FileIdOf(path);
    TextWriter writer;
    ASSERT_EQ(writer.Create(path), 0);
    // A rename would give only this name the new content and leave other.txt with the old, so no
    // temporary file is used.
    EXPECT_TRUE(writer.TemporaryPath().empty());
    writer.WriteLine("new");
    writer.Close();
    EXPECT_EQ(*FileIdOf(path), before);
    EXPECT_EQ(ReadBytes(dir.File("other.txt")), "new\r\n");
}

TEST(TextWriter, NewFileAppearsOnlyAtTheClose)
{
    TempDir dir;
    const std::string path = dir.File("new.txt");
    TextWriter writer;
    ASSERT_EQ(writer.Create(path), 0);
    EXPECT_FALSE(Exists(path));
    writer.WriteLine("x");
    writer.Close();
    EXPECT_EQ(ReadBytes(path), "x\r\n");

    TextWriter dropped;
    ASSERT_EQ(dropped.Create(dir.File("dropped.txt")), 0);
    dropped.WriteLine("y");
    dropped.Abandon();
    EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"new.txt"}));
}

TEST(TextWriter, BeforeReplaceCanKeepTheOldFile)
{
    TempDir dir;
    const std::string path = dir.File("out.txt");
    WriteBytes(path, "old");
    TextWriter writer;
    ASSERT_EQ(writer.Create(path), 0);
    writer.WriteLine("new");
    // The function given to Close runs before the replacement; its exception cancels that and
    // passes on to the caller.
    EXPECT_THROW(writer.Close([] { throw IoError(150, "changed"); }), IoError);
    ExpectClosed(writer);
    EXPECT_EQ(ReadBytes(path), "old");
    EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"out.txt"}));
}

// The previous content goes to the backup, over an older one, whether the
// file is replaced or written in place; a new file has none to keep.
TEST(TextWriter, KeepsThePreviousContentAsBackup)
{
    struct Case {
        const char* name;
        bool exists;
        bool hardLinked;  // written in place
    };
    for (const Case c : {Case{"replaced", true, false}, Case{"in place", true, true}, Case{"new", false, false}}) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.File("DB13.AWL");
        const std::string backup = path + ".bak";
        // The explicit length 7 keeps the zero byte and stops before the blank. With the filler
        // the content is longer than one buffer, so a copy that ends at a zero or after one piece
        // would fail.
        const std::string previous = std::string("alt\r\n\xE4\0 ", 7) + std::string(kBuffer + 5, 'x');
        if (c.exists)
            WriteBytes(path, previous);
        if (c.hardLinked)
            ASSERT_EQ(::link(path.c_str(), dir.File("other.awl").c_str()), 0);
        // Present in each case: overwritten where there is previous content, left as it is for a
        // new file.
        WriteBytes(backup, "older backup");
        TextWriter writer;
        writer.KeepPreviousAs(backup);
        ASSERT_EQ(writer.Create(path), 0);
        writer.WriteLine("neu");
        writer.Close();
        EXPECT_EQ(ReadBytes(path), "neu\r\n");
        EXPECT_EQ(writer.KeptPrevious(), c.exists);
        EXPECT_EQ(ReadBytes(backup), c.exists ? previous : "older backup");
    }
}

// A backup that cannot be written keeps the file as it was.
TEST(TextWriter, FailedBackupReplacesNothing)
{
    TempDir dir;
    const std::string path = dir.File("DB13.AWL");
    WriteBytes(path, "alt");
    TextWriter writer;
    // The folder "fehlt" does not exist. Create still succeeds, and the error comes only at Close,
    // before the file is replaced.
    writer.KeepPreviousAs(dir.File("fehlt/DB13.AWL.bak"));
    ASSERT_EQ(writer.Create(path), 0);
    writer.WriteLine("neu");
    EXPECT_THROW(writer.Close(), IoError);
    EXPECT_FALSE(writer.KeptPrevious());
    EXPECT_EQ(ReadBytes(path), "alt");
    EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"DB13.AWL"}));
}

// As another user than root, in a child process: the folder's and the
// file's rights decide between replacing, writing in place and refusing.
TEST(TextWriter, RightsOfAnotherUser)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to switch to another user";
    TempDir dir;
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);  // not writable for others
    WriteBytes(dir.File("shared.txt"), "old shared");
    ASSERT_EQ(::chmod(dir.File("shared.txt").c_str(), 0666), 0);
    WriteBytes(dir.File("roots.txt"), "old roots");
    ASSERT_EQ(::chmod(dir.File("roots.txt").c_str(), 0644), 0);
    ASSERT_EQ(::mkdir(dir.File("open").c_str(), 0777), 0);
    // mkdir's mode is cut by the umask, so the bits for others are set again here.
    ASSERT_EQ(::chmod(dir.File("open").c_str(), 0777), 0);
    WriteBytes(dir.File("open/roots.txt"), "old open");
    ASSERT_EQ(::chmod(dir.File("open/roots.txt").c_str(), 0644), 0);
    WriteBytes(dir.File("open/shared.txt"), "old open shared");
    ASSERT_EQ(::chmod(dir.File("open/shared.txt").c_str(), 0666), 0);

    // Giving up root cannot be undone, so it happens in a child and the parent keeps its rights
    // for the checks.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group goes first: once the user is changed, the process may no longer change its
        // group.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(10);
        // Failed expectations in the child would not reach the parent, so each check sets a bit of
        // its own in the exit status: 6 is 2 + 4, both refusals missing.
        int failures = 0;
        // The folder takes no temporary file, the file is writable: in place.
        TextWriter shared;
        if (shared.Create(dir.File("shared.txt")) != 0 || !shared.TemporaryPath().empty())
            failures |= 1;
        shared.WriteLine("new shared");
        shared.Close();
        // Not writable for this user, though it has write bits: refused,
        // also where the folder would allow a rename over it.
        TextWriter roots;
        if (roots.Create(dir.File("roots.txt")) != EACCES)
            failures |= 2;
        TextWriter open;
        if (open.Create(dir.File("open/roots.txt")) != EACCES)
            failures |= 4;
        // Root's file, writable for all, in a folder writable for all: a
        // replacement would belong to this user, so it is written in place.
        TextWriter openShared;
        if (openShared.Create(dir.File("open/shared.txt")) != 0 || !openShared.TemporaryPath().empty())
            failures |= 8;
        openShared.WriteLine("new open shared");
        openShared.Close();
        // This user's own file there is replaced.
        TextWriter own;
        if (own.Create(dir.File("open/own.txt")) != 0 || own.TemporaryPath().empty())
            failures |= 16;
        own.WriteLine("own");
        // The child then leaves through _exit, which runs no destructors, so its copy of TempDir
        // cannot act on the folder the parent still reads.
        own.Close();
        ::_exit(failures);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // False when a signal ended the child, for example after an exception nobody caught.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadBytes(dir.File("shared.txt")), "new shared\r\n");
    EXPECT_EQ(ReadBytes(dir.File("roots.txt")), "old roots");
    EXPECT_EQ(ReadBytes(dir.File("open/roots.txt")), "old open");
    EXPECT_EQ(ReadBytes(dir.File("open/shared.txt")), "new open shared\r\n");
    struct stat st {};
    ASSERT_EQ(::stat(dir.File("open/shared.txt").c_str(), &st), 0);
    // Still root's: a replacement made by the child would belong to 65534.
    EXPECT_EQ(st.st_uid, 0u);
    ASSERT_EQ(::stat(dir.File("open/own.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(Names(dir.File("open")), (std::vector<std::string>{"own.txt", "roots.txt", "shared.txt"}));
}

// The refusals of an output file, in the same words for the conversion's
// import file and an export's table.
TEST(TextWriterTest, EachRefusalItsWords)
{
    using Refusal = TextWriter::Refusal;
    const struct {
        Refusal why;
        const char* import;
        const char* table;
    } cases[] = {
        {Refusal::ReadOnly, "Die Importdatei ist schreibgeschützt", "m.csv ist schreibgeschützt"},
        {Refusal::IsFolder, "Die Importdatei ist ein Ordner", "m.csv ist ein Ordner"},
        {Refusal::FolderMissing, "Der Ordner der Importdatei existiert nicht", "Der Ordner von m.csv existiert nicht"},
        {Refusal::None, "", ""},
        {Refusal::IsSame, "", ""},
        {Refusal::Other, "", ""},
    };
    for (const auto& c : cases) {
        // The second argument opens the sentence, the third follows "Der Ordner"; German needs
        // different forms for the two, so the caller passes both.
        EXPECT_EQ(RefusalText(c.why, "Die Importdatei", "der Importdatei"), c.import);
        EXPECT_EQ(RefusalText(c.why, "m.csv", "von m.csv"), c.table);
    }
}

}  // namespace
}  // namespace velmar
