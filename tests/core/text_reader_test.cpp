/*
 * Checks that TextReader splits bytes into lines the same way wherever its blocks or reads happen
 * to end. A CR ends a line and takes an LF right behind it along, an LF elsewhere is data, and
 * Ctrl-Z ends the text. The tests open a reader, ask AtEnd before each ReadLine and compare the
 * lines with a table. Failures to open come back as a number, while read errors and lines over the
 * limit are thrown. Both helpers for files and pipes end in ReadAllLines.
 */
#include "base/text_reader.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <thread>
#include <filesystem>
#ifndef _WIN32
#include <unistd.h>
#endif
#include <vector>

#include "base/io_error.h"
#include "base/platform.h"
#include "heap_in_use.h"
#include "temp_dir.h"

namespace velmar {
namespace {

using testing::TempDir;
using testing::WriteBytes;
using Lines = std::vector<std::string>;

// Cases are built from this size so that line ends fall right at a block's border. The limit test
// also spells it out in its messages, 1 MiB and 1048581 for kBlock + 5, and those have to change
// with it.
constexpr std::size_t kBlock = TextReader::kBlockSize;

Lines ReadAllLines(const std::string& path)
{
    TextReader reader;
    // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function that
    // returns Lines can't do.
    EXPECT_EQ(reader.Open(path), 0);
    Lines lines;
    while (!reader.AtEnd())
        lines.emplace_back(reader.ReadLine());
    EXPECT_TRUE(reader.AtEnd());  // stays at the end
    reader.Close();
    return lines;
}

// The folder lives until the lines have been read, as the reader opens the file by its path.
Lines ReadBytesAsLines(std::string_view bytes)
{
    TempDir dir;
    WriteBytes(dir.File("in.txt"), bytes);
    return ReadAllLines(dir.File("in.txt"));
}

struct ReadCase {
    const char* name;
    std::string bytes;
    Lines lines;
};

// A line end closes a line and opens none: "\r\n" is one empty line, an empty file has none. In
// "a\r\r\nb" the first CR ends "a" and the CR LF behind it ends an empty line.
TEST(TextReader, LineEndsCtrlZAndPassThroughBytes)
{
    using namespace std::string_literals;
    // Some literals are split behind \x1A because a hex escape would swallow letters such as the c
    // and d that follow. The last case needs the s suffix, since its NUL would otherwise cut the
    // text short.
    const std::vector<ReadCase> cases = {
        {"empty file", "", {}},
        {"CR LF", "a\r\nb\r\n", {"a", "b"}},
        {"lone CR", "a\rb\r", {"a", "b"}},
        {"mixed", "a\r\nb\rc\r\n", {"a", "b", "c"}},
        {"CR CR LF is an empty line", "a\r\r\nb", {"a", "", "b"}},
        {"LF alone is data", "a\nb\nc\n", {"a\nb\nc\n"}},
        {"LF before CR", "a\n\rb", {"a\n", "b"}},
        {"second LF is data", "a\r\n\nb", {"a", "\nb"}},
        {"only a line end", "\r\n", {""}},
        {"two empty lines", "\r\n\r\n", {"", ""}},
        {"trailing lone CR", "a\r\n\r", {"a", ""}},
        {"last line without line end", "x\r\nlast", {"x", "last"}},
        {"Ctrl-Z mid-line", "ab\x1A" "cd\r\nef\r\n", {"ab"}},
        {"Ctrl-Z first", "\x1A" "abc\r\n", {}},
        {"Ctrl-Z after line end", "ab\r\n\x1A\r\nmore", {"ab"}},
        {"Ctrl-Z after CR", "ab\r\x1A\n", {"ab"}},
        {"Ctrl-Z at line start", "ab\r\n\x1A", {"ab"}},
        {"NUL, tab and high bytes", "a\0b\tc\xE4\xFF\r\n"s, {"a\0b\tc\xE4\xFF"s}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadBytesAsLines(c.bytes), c.lines) << c.name;
}

// With its CR as the last byte of a block, a line is complete only after the next block shows
// whether an LF belongs to it. If that LF is also the last byte of the file, no empty line may
// follow.
TEST(TextReader, LinesAcrossBlockBoundaries)
{
    const std::string a(kBlock - 1, 'a');  // its CR is the last byte of the first block
    const std::string b(kBlock, 'b');       // its CR is the first byte of the second block
    // Covers three whole blocks and part of a fourth, so one line has to be put together from
    // several reads.
    const std::string longLine(3 * kBlock + 7, 'y');
    const std::vector<ReadCase> cases = {
        {"CR at block end, LF behind it", a + "\r\nnext", {a, "next"}},
        {"CR at block end, LF ends the file", a + "\r\n", {a}},
        {"CR at block end, lone CR behind it", a + "\r\rz", {a, "", "z"}},
        {"CR at block end, Ctrl-Z behind it", a + "\r\x1A" "zz", {a}},
        {"CR at block end, data behind it", a + "\rz", {a, "z"}},
        {"CR at next block start", b + "\r\nc", {b, "c"}},
        {"Ctrl-Z at next block start", b + "\x1A\r\n", {b}},
        {"Ctrl-Z far into a long line", longLine + "\x1A" "tail", {longLine}},
        {"lines longer than the block", longLine + "\r\n" + longLine + "\r\nz", {longLine, longLine, "z"}},
        {"long last line", "x\r\n" + longLine, {"x", longLine}},
        {"one LF-only line over blocks", longLine + "\n" + a + "\n", {longLine + "\n" + a + "\n"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadBytesAsLines(c.bytes), c.lines) << c.name;
}

TEST(TextReader, ManyShortLinesOverSeveralBlocks)
{
    std::string bytes;
    Lines expected;
    // Every third line ends in a lone CR and the numbers grow longer, so the block borders fall at
    // changing places within a line.
    for (int i = 0; bytes.size() < 3 * kBlock; ++i) {
        expected.push_back("line " + std::to_string(i));
        bytes += expected.back() + (i % 3 == 0 ? "\r" : "\r\n");
    }
    EXPECT_EQ(ReadBytesAsLines(bytes), expected);
}

// A pipe hands out the bytes in the pieces the writer wrote them, so line
// ends fall apart between reads at other places than in a regular file.
#ifndef _WIN32  // POSIX only: a pipe opened by a name under /proc
Lines ReadPipePieces(const std::vector<std::string>& pieces)
{
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    std::thread writer([&] {
        for (const auto& piece : pieces) {
            EXPECT_EQ(::write(fds[1], piece.data(), piece.size()), static_cast<ssize_t>(piece.size()));
            // The pause lets the reader fetch each piece before the next is written; without it
            // the pieces could run together in the pipe. The writer closes its end when it is
            // done, because the reader sees no end of file before that.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ::close(fds[1]);
    });
    const Lines lines = ReadAllLines("/proc/self/fd/" + std::to_string(fds[0]));
    // Joined before the read end is closed: the reader stops at Ctrl-Z while a piece may still be
    // unwritten, and writing to a pipe nobody reads would raise SIGPIPE.
    writer.join();
    ::close(fds[0]);
    return lines;
}

TEST(TextReader, PiecesFromAPipe)
{
    struct PipeCase {
        const char* name;
        std::vector<std::string> pieces;
        Lines lines;
    };
    // The CR LF pairs are torn apart between pieces: "one\r" and "\ntwo\r" must not give an empty
    // line in between, whereas the lone "\r" with "\nthree" behind it does give one.
    const std::vector<PipeCase> cases = {
        {"line ends split between reads",
         {"one\r", "\ntwo\r", "\r", "\nthree", "\r", "four\r", "\n\x1A", "gone"},
         {"one", "two", "", "three", "four"}},
        {"the LF of a CR LF alone in a read", {"a\r", "\n", "b\r\n"}, {"a", "b"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadPipePieces(c.pieces), c.lines) << c.name;
}
#endif

// With a limit, a line of up to that many bytes is read, a longer one is
// refused with its number, wherever its line end falls among the blocks.
TEST(TextReader, LineLimitRefusesLongerLines)
{
    const std::string at(kBlock + 5, 'k');  // a limit past the first block
    // The limit counts a line's bytes without its line end, so ten characters and CR LF pass a
    // limit of 10. Bytes behind Ctrl-Z don't count. Lines read before the refusal stay valid, and
    // the number in the message is that of the refused line.
    const struct {
        const char* name;
        std::size_t limit;
        std::string bytes;
        Lines lines;         // read before the refusal, or all
        std::string error;   // empty: none
    } cases[] = {
        {"under and at the limit", 10, "123456789\r\n1234567890\r\n1234567890", {"123456789", "1234567890", "1234567890"}, ""},
        {"over the limit", 10, "a\r\n12345678901\r\nz", {"a"}, "Zeile 2: Zeile länger als 10 Bytes"},
        {"over the limit, the last line", 10, "a\rb\r\n12345678901", {"a", "b"}, "Zeile 3: Zeile länger als 10 Bytes"},
        {"over the limit, cut by Ctrl-Z behind it", 10, "12345678901\x1A", {}, "Zeile 1: Zeile länger als 10 Bytes"},
        {"at the limit, Ctrl-Z right behind", 10, "1234567890\x1A" "12345678901", {"1234567890"}, ""},
        {"LF-only lines are one line", 10, "12345\n12345\n", {}, "Zeile 1: Zeile länger als 10 Bytes"},
        {"a block, CR first in the next", kBlock, std::string(kBlock, 'b') + "\r\nz", {std::string(kBlock, 'b'), "z"}, ""},
        {"a block and one, CR in the next", kBlock, std::string(kBlock + 1, 'b') + "\r\nz", {}, "Zeile 1: Zeile länger als 1 MiB"},
        {"at a limit past the block", kBlock + 5, "x\r\n" + at + "\r\n" + at, {"x", at, at}, ""},
        {"over a limit past the block", kBlock + 5, "x\r\n" + at + "k\r\ny", {"x"}, "Zeile 2: Zeile länger als 1048581 Bytes"},
        {"far over, no line end", kBlock + 5, std::string(3 * kBlock, 'f'), {}, "Zeile 1: Zeile länger als 1048581 Bytes"},
        {"1 MiB", 1 << 20, std::string((1 << 20) + 1, 'm'), {}, "Zeile 1: Zeile länger als 1 MiB"},
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(dir.File("in.txt"), c.bytes);
        TextReader reader;
        // Set before Open, so the limit holds from the first line on.
        reader.SetLineLimit(c.limit);
        ASSERT_EQ(reader.Open(dir.File("in.txt")), 0);
        Lines lines;
        std::string error;
        try {
            while (!reader.AtEnd())
                lines.emplace_back(reader.ReadLine());
        } catch (const LineTooLongError& e) {
            error = e.what();
        }
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(error, c.error);
    }
}

// The limit bounds the buffer, not only the lines handed out: a line far
// longer than it takes no more than the limit and a block.
TEST(TextReader, LineLimitBoundsTheBuffer)
{
    // Taken before anything else is allocated, so what remains later is mainly the reader's
    // buffer.
    const std::optional<std::size_t> before = testing::HeapInUse();
    if (!before)
        GTEST_SKIP() << "no heap figures here";
    TempDir dir;
    WriteBytes(dir.File("in.txt"), std::string(2 << 20, 'x'));
    // Limit, block and allowance together are 655360 + 1048576 + 16384 = 1720320 bytes, less than
    // the 2 MiB line. A reader that buffered the whole line before refusing it would fail here.
    const std::size_t limit = 640 * 1024;
    TextReader reader;
    reader.SetLineLimit(limit);
    ASSERT_EQ(reader.Open(dir.File("in.txt")), 0);
    EXPECT_THROW(reader.ReadLine(), LineTooLongError);
    // The sizes are unsigned: taking off the smaller of the two gives 0 where the heap has shrunk,
    // not a huge number. The reader is still open here, so its buffer is counted.
    const std::size_t held = *testing::HeapInUse() - std::min(*testing::HeapInUse(), *before);
    EXPECT_LE(held, limit + kBlock + 16 * 1024);
}

// ErrorOf gives the platform's own number for a condition, so the comparison holds on each system.
TEST(TextReader, OpenFailuresGiveErrno)
{
    TempDir dir;
    TextReader reader;
    EXPECT_EQ(reader.Open(dir.File("missing.awl")), platform::ErrorOf(platform::Condition::NotFound));
    EXPECT_EQ(reader.Open(dir.Path()), platform::ErrorOf(platform::Condition::IsFolder));
    // After a failed Open the reader counts as at its end, and a loop over its lines simply
    // doesn't run.
    EXPECT_TRUE(reader.AtEnd());
}

#ifndef _WIN32  // POSIX only: /proc/self/mem, a file whose read fails, has no Windows counterpart
TEST(TextReader, ReadErrorThrowsIoError)
{
    // Reading /proc/self/mem at offset 0 fails with EIO.
    TextReader reader;
    // Opening succeeds; the failure shows only with the first read, which AtEnd has to make to
    // know whether there is data.
    ASSERT_EQ(reader.Open("/proc/self/mem"), 0);
    try {
        reader.AtEnd();
        FAIL() << "no error";
    } catch (const IoError& e) {
        EXPECT_EQ(e.Code(), EIO);
        EXPECT_STREQ(e.what(), ("E/A-Fehler " + std::to_string(EIO)).c_str());
    }
}
#endif

TEST(TextReader, IdentityNamesTheOpenFile)
{
    TempDir dir;
    WriteBytes(dir.File("a"), "x");
    std::filesystem::create_hard_link(dir.File("a"), dir.File("b"));
    TextReader reader;
    ASSERT_EQ(reader.Open(dir.File("a")), 0);
    // The file was opened as "a" and is compared with "b", its hard link: the identity belongs to
    // the file and not to the name.
    EXPECT_EQ(reader.Identity(), FileIdOf(dir.File("b")));
}

// The first file is left in the middle, with "rest" unread and no Close. Nothing of its buffer,
// position or line may show up in the second.
TEST(TextReader, ReopenStartsAfresh)
{
    TempDir dir;
    WriteBytes(dir.File("first"), std::string(kBlock + 10, 'f') + "\r\nrest");
    WriteBytes(dir.File("second"), "s1\r\ns2");
    TextReader reader;
    ASSERT_EQ(reader.Open(dir.File("first")), 0);
    reader.ReadLine();
    ASSERT_EQ(reader.Open(dir.File("second")), 0);
    EXPECT_EQ(reader.ReadLine(), "s1");
    EXPECT_EQ(reader.ReadLine(), "s2");
    EXPECT_TRUE(reader.AtEnd());
}

// A source saved with LF-only line ends is one line; the reader says so
// once read, also past the first block, and a reopen forgets it.
TEST(TextReader, TellsLfOnlyLineEnds)
{
    // One CR before the end of the text makes the answer false, however many LFs there are. The CR
    // LF behind Ctrl-Z doesn't count, as it is no longer part of the text. In the second case the
    // LF comes only after two full blocks.
    const struct {
        const char* name;
        std::string bytes;
        bool lfOnly;
    } cases[] = {
        {"LF only", "a\nb\n", true},
        {"LF only over several blocks", std::string(kBlock * 2, 'x') + "\n" + std::string(kBlock, 'y'), true},
        {"LF only, Ctrl-Z behind", "a\nb\x1A\r\n", true},
        {"CR LF", "a\r\nb\r\n", false},
        {"lone CR", "a\rb", false},
        {"a LF inside CR lines", "a\nb\r\nc", false},
        {"one line without any line end", "a", false},
        {"empty", "", false},
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(dir.File("in.txt"), c.bytes);
        TextReader reader;
        ASSERT_EQ(reader.Open(dir.File("in.txt")), 0);
        while (!reader.AtEnd())
            reader.ReadLine();
        reader.Close();
        // Asked after Close, which must keep the answer.
        EXPECT_EQ(reader.LfOnlyLineEnds(), c.lfOnly);
        WriteBytes(dir.File("crlf.txt"), "a\r\n");
        ASSERT_EQ(reader.Open(dir.File("crlf.txt")), 0);
        // Open alone resets it, before a line is read. The cases that were true just before are
        // the ones that prove this.
        EXPECT_FALSE(reader.LfOnlyLineEnds());
    }
}

}  // namespace
}  // namespace velmar
