/*
 * Drives Conversion, which turns an AWL source into an import file of numbered messages, and
 * compares step results, status line, output bytes and folder contents. Most tests go through the
 * fixture's Convert: it writes the source, opens the conversion, steps until Converting turns
 * false and reads the output back. Others call OpenConversion and ConvertStep themselves, to look
 * between steps, change files meanwhile or provoke refusals (-1) and IoError. Expected output
 * comes from Records or, for random sources, from ByTheWalk. The tests rely on POSIX calls and on
 * Linux files such as /dev/full.
 */
#include "engine/conversion.h"

#include <cerrno>
#include <fstream>
#include <functional>
#include <random>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "base/io_error.h"
#include "engine/declaration_walk.h"
#include "heap_in_use.h"
#include "generator/fault_db.h"
#include "temp_dir.h"

namespace velmar {
namespace {

using testing::Exists;
using testing::Names;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

// Records as the import file holds them.
std::string Records(std::initializer_list<std::pair<std::string, std::string>> messages)
{
    // The text goes in as it stands: quotes inside it are neither doubled nor escaped, and no
    // messages give an empty string, the output expected of a source without any.
    std::string out;
    for (const auto& [number, text] : messages)
        out += ":N: " + number + "\r\n:T: \"" + text + "\"\r\n";
    return out;
}

// Both vectors grow together, so entry i of each belongs to the same ConvertStep call. The last
// result is the total number of messages.
struct Outcome {
    std::vector<std::int32_t> results;
    std::vector<std::string> status;  // StatusLine after each step
    std::string output;
};

// One Conversion serves all runs of a test, so a second Convert also shows that the run before it,
// even a failed one, left nothing behind that disturbs the next.
class ConversionTest : public ::testing::Test {
protected:
    // Converts `source` to the end with `conversion`, step by step.
    Outcome Convert(std::string_view source)
    {
        WriteBytes(awl_, source);
        Outcome run;
        // EXPECT and not ASSERT, because ASSERT returns without a value and does not compile in a
        // function that returns an Outcome. If the open fails, the loop is simply skipped.
        EXPECT_EQ(conversion_.OpenConversion(awl_, op_), 0);
        EXPECT_TRUE(conversion_.Converting());
        while (conversion_.Converting()) {
            run.results.push_back(conversion_.ConvertStep());
            run.status.push_back(conversion_.StatusLine());
        }
        // A step after the end must answer -2, the same as with no conversion open. The output is
        // read only now, because the import file gets its new content when the conversion ends.
        EXPECT_EQ(conversion_.ConvertStep(), -2);
        run.output = ReadBytes(op_);
        return run;
    }

    // The order of the members matters: dir_ comes first because the two paths are built from it,
    // and conversion_ last so that it is destroyed, with its files, before the folder is removed.
    TempDir dir_;
    const std::string awl_ = dir_.File("DB13.AWL");
    const std::string op_ = dir_.File("DB13.txt");
    Conversion conversion_;
};

TEST_F(ConversionTest, WhatIsWrittenForEachKindOfSource)
{
    using namespace std::string_literals;
    struct Case {
        const char* name;
        std::string source;
        std::string output;
    };
    const std::string longText(5000, 'L');
    // "STRUCTUR" contains STRUCT, so the title line already enters the declaration; the VERSION
    // line then becomes message 1 with number 0009, and the later Stoer_0009 adds a second record
    // with the same number. Up to four characters behind Stoer_ are taken, so Stoer_10000 gives
    // 1000 and a bare Stoer_ an empty number. Literals are split where a letter such as c or b
    // would lengthen the hex escape, and the s suffix keeps the NUL byte.
    const std::vector<Case> cases = {
        {"empty source", "", ""},
        {"no STRUCT at all", "DATA_BLOCK DB1 //a\r\n x : BOOL ; //b\r\n", ""},
        {"no END_STRUCT", "  STRUCT\r\n   Stoer_0009 : BOOL ; //A\r\n   Stoer_0010 : BOOL ; //B",
         Records({{"0009", "A"}, {"0010", "B"}})},
        {"STRUCT in a title enters; later header lines are messages",
         "TITLE = STRUCTUR //t\r\nVERSION : 0.1 //v\r\n  STRUCT\r\n   Stoer_0009 : BOOL ; //x\r\n  END_STRUCT ;\r\n",
         Records({{"0009", "v"}, {"0009", "x"}})},
        {"the entering line writes nothing", "  STRUCT //Kommentar\r\n  END_STRUCT ;\r\n", ""},
        {"END_STRUCT in a comment ends there",
         "STRUCT\r\n a //eins\r\n b //siehe END_STRUCT\r\n c //drei\r\n", Records({{"0009", "eins"}})},
        {"nested STRUCT is ordinary, first END_STRUCT ends",
         "STRUCT\r\n s : STRUCT //innen\r\n b //b\r\n END_STRUCT ;\r\n c //c\r\nEND_STRUCT ;\r\n",
         Records({{"0009", "innen"}, {"0010", "b"}})},
        {"marks only in upper case",
         "struct\r\nEnd_Struct //vorher\r\nSTRUCT\r\n stoer_0005 //a\r\n End_Struct //b\r\n",
         Records({{"0009", "a"}, {"0010", "b"}})},
        {"short number fields", "STRUCT\r\n x //a Stoer_12\r\n y //b Stoer_\r\n",
         Records({{"12", "a Stoer_12"}, {"", "b Stoer_"}})},
        {"number from the comment", "STRUCT\r\n Flag : BOOL ; //siehe Stoer_0042\r\n",
         Records({{"0042", "siehe Stoer_0042"}})},
        {"five digits give the first four", "STRUCT\r\n   Stoer_10000 : BOOL ; //res 10000\r\n",
         Records({{"1000", "res 10000"}})},
        {"empty, blank-led, quoted and doubled comments",
         "STRUCT\r\n a //\r\n b // blank\r\n c //\"K12\" // klemmt \r\n",
         Records({{"0009", ""}, {"0010", " blank"}, {"0011", "\"K12\" // klemmt "}})},
        {"a long line is copied whole", "STRUCT\r\n Stoer_0009 : BOOL ; //" + longText + "\r\n",
         Records({{"0009", longText}})},
        {"lone CR and mixed line ends", "STRUCT\r a //x\r\n b //y\r c //z\r\n",
         Records({{"0009", "x"}, {"0010", "y"}, {"0011", "z"}})},
        {"LF alone stays in the line", "STRUCT\r\n a //x\n b //y\r\n", Records({{"0009", "x\n b //y"}})},
        {"LF-only source is one line", "STRUCT\n a //x\n END_STRUCT\n", ""},
        {"Ctrl-Z mid-line ends the input", "STRUCT\r\n a //ab\x1A" "cd\r\n b //zz\r\n", Records({{"0009", "ab"}})},
        {"last line without line end", "STRUCT\r\n a //letzte", Records({{"0009", "letzte"}})},
        {"cp1252 bytes, NUL and tab unchanged", "STRUCT\r\n a //\xD6ldruck \xFC" "ber 60\xB0" "C\t\0!\r\n"s,
         Records({{"0009", "\xD6ldruck \xFC" "ber 60\xB0" "C\t\0!"s}})},
    };
    for (const auto& c : cases) {
        const Outcome run = Convert(c.source);
        EXPECT_EQ(run.output, c.output) << c.name;
        // ReadBytes gives an empty string for a missing file too, so only this check shows that a
        // source without messages still produces an import file.
        EXPECT_TRUE(Exists(op_)) << c.name;
    }
}

TEST_F(ConversionTest, FallbackNumbersCountEveryMessageLine)
{
    // Without a Stoer_ number, the position of the message decides: positions 1 to 8 give 9 to 16,
    // and position 9 gives 1.
    std::string source = "STRUCT\r\n";
    for (int i = 0; i < 9; ++i)
        source += " x : BOOL ; //ohne\r\n";
    const Outcome nine = Convert(source);
    EXPECT_EQ(nine.output, Records({{"0009", "ohne"}, {"0010", "ohne"}, {"0011", "ohne"}, {"0012", "ohne"},
                                    {"0013", "ohne"}, {"0014", "ohne"}, {"0015", "ohne"}, {"0016", "ohne"},
                                    {"0001", "ohne"}}));

    // Messages with a number of their own count as well: three come first, so "x" is message 4 and
    // gets 4 + 8 = 12. The line " ohne" has no // and is not counted.
    const Outcome mixed = Convert("STRUCT\r\n Stoer_0001 //a\r\n Stoer_0002 //b\r\n Stoer_0003 //c\r\n"
                              " ohne\r\n x //d\r\n");
    EXPECT_EQ(mixed.output, Records({{"0001", "a"}, {"0002", "b"}, {"0003", "c"}, {"0012", "d"}}));
}

TEST_F(ConversionTest, FallbackNumberOfMessage9992HasFiveDigits)
{
    // The number is padded to four digits but not cut to them. Message 9992 is the eighth in its
    // run of sixteen, so it gets 9992 + 8 = 10000.
    std::string source = "STRUCT\r\n";
    for (int i = 0; i < 9992; ++i)
        source += "x //t\r\n";
    const Outcome run = Convert(source);
    EXPECT_EQ(run.results.back(), 9992);
    const std::string tail = ":N: 10000\r\n:T: \"t\"\r\n";
    // Without this, a shorter output would make the unsigned subtraction below wrap, and substr
    // would throw.
    ASSERT_GE(run.output.size(), tail.size());
    EXPECT_EQ(run.output.substr(run.output.size() - tail.size()), tail);
}

TEST_F(ConversionTest, StepResultsAndStatusLine)
{
    const Outcome run = Convert("DATA_BLOCK DB13\r\n  STRUCT\r\n a //x\r\n\r\n b : BOOL ;\r\n c //y\r\n"
                            "  END_STRUCT ;\r\nBEGIN\r\n d //z\r\n");
    // A step returns the messages counted before its own line: " a //x" still gives 0 and the
    // blank line after it 1, while " c //y" gives 1 and END_STRUCT 2. The lines behind END_STRUCT
    // get no step.
    EXPECT_EQ(run.results, (std::vector<std::int32_t>{0, 0, 0, 1, 1, 1, 2}));
    // Only lines inside the declaration reach the status line, a blank one included. The header,
    // the STRUCT line and END_STRUCT leave it as it was.
    EXPECT_EQ(run.status, (std::vector<std::string>{"", "", " a //x", "", " b : BOOL ;", " c //y", " c //y"}));
    EXPECT_EQ(run.output, Records({{"0009", "x"}, {"0010", "y"}}));

    // Ended by the end of input: one step more, whose result is the total.
    const Outcome open = Convert("STRUCT\r\n a //x\r\n b //y\r\n");
    EXPECT_EQ(open.results, (std::vector<std::int32_t>{0, 0, 1, 2}));
}

TEST_F(ConversionTest, StatusLineOutlivesTheConversion)
{
    Convert("STRUCT\r\n erste //1\r\n letzte Zeile //2\r\nEND_STRUCT\r\n");
    EXPECT_EQ(conversion_.StatusLine(), " letzte Zeile //2");

    // Neither opening the next source nor its lines up to STRUCT clear the old status; the first
    // line inside the declaration replaces it.
    WriteBytes(awl_, "Kopf\r\nSTRUCT\r\n neu //3\r\n");
    ASSERT_EQ(conversion_.OpenConversion(awl_, op_), 0);
    EXPECT_EQ(conversion_.StatusLine(), " letzte Zeile //2");
    conversion_.ConvertStep();  // "Kopf"
    conversion_.ConvertStep();  // "STRUCT"
    EXPECT_EQ(conversion_.StatusLine(), " letzte Zeile //2");
    conversion_.ConvertStep();
    EXPECT_EQ(conversion_.StatusLine(), " neu //3");
}

TEST_F(ConversionTest, StepWithoutOpenConversion)
{
    // A Conversion that was never opened behaves like one that has ended, and its status line is
    // empty.
    EXPECT_EQ(conversion_.ConvertStep(), -2);
    EXPECT_FALSE(conversion_.Converting());
    EXPECT_EQ(conversion_.StatusLine(), "");
}

TEST_F(ConversionTest, OpenFailuresLeaveTheImportFileAlone)
{
    const std::string kept = ":N: 0001\r\n:T: \"alt\"\r\n";
    WriteBytes(op_, kept);
    ASSERT_EQ(::mkdir(dir_.File("ordner").c_str(), 0755), 0);

    // The source is refused before the target is touched, so an existing import file keeps its
    // bytes and, further down, a new one is not even created.
    EXPECT_EQ(conversion_.OpenConversion(dir_.File("fehlt.awl"), op_), -1);
    EXPECT_EQ(conversion_.OpenConversion(dir_.File("ordner"), op_), -1);
    EXPECT_FALSE(conversion_.Converting());
    EXPECT_EQ(ReadBytes(op_), kept);

    EXPECT_EQ(conversion_.OpenConversion(dir_.File("fehlt.awl"), dir_.File("neu.txt")), -1);
    EXPECT_FALSE(Exists(dir_.File("neu.txt")));
}

TEST_F(ConversionTest, ImportFileThatCannotBeCreated)
{
    const std::string source = "STRUCT\r\n Stoer_0009 : BOOL ; //Quelle\r\n";
    WriteBytes(awl_, source);
    const std::string kept = "schreibgesch\xFCtzt\r\n";
    // Renaming a new file over an old one needs write permission on the folder only, so a
    // read-only target has to be refused on its own account. The test has no exception for root,
    // whom the mode bits would not stop either.
    const std::string readOnly = dir_.File("ro.txt");
    WriteBytes(readOnly, kept);
    ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
    ASSERT_EQ(::mkdir(dir_.File("ordner").c_str(), 0755), 0);
    ASSERT_EQ(::link(awl_.c_str(), dir_.File("link.awl").c_str()), 0);

    // Three of these are the source under other guises: its own path, a hard link and a detour
    // through "ordner/..". Comparing the strings would catch the first alone. "ordner" must exist
    // for the detour to resolve.
    const std::string targets[] = {
        dir_.File("ordner"),           readOnly,
        awl_,                          dir_.File("link.awl"),
        dir_.File("ordner/../DB13.AWL"), dir_.File("fehlt/x.txt"),
    };
    for (const auto& target : targets) {
        EXPECT_EQ(conversion_.OpenConversion(awl_, target), -1) << target;
        EXPECT_FALSE(conversion_.Converting()) << target;
        EXPECT_EQ(conversion_.ConvertStep(), -2) << target;
    }
    EXPECT_EQ(ReadBytes(readOnly), kept);
    EXPECT_EQ(ReadBytes(awl_), source);

    // Nothing stays open: the same source converts normally afterwards.
    const Outcome run = Convert(source);
    // Each refused open above must have let go of the source and left no state that blocks this
    // one.
    EXPECT_EQ(run.output, Records({{"0009", "Quelle"}}));
}

TEST_F(ConversionTest, FullDiskEndsTheStepWithAnErrorAndANewConversionWorks)
{
    WriteBytes(awl_, "STRUCT\r\n Stoer_0009 : BOOL ; //a\r\nEND_STRUCT\r\n");
    // /dev/full can be opened, but writing to it fails for lack of space. So small an output stays
    // buffered, and the two steps before the end succeed.
    ASSERT_EQ(conversion_.OpenConversion(awl_, "/dev/full"), 0);
    EXPECT_EQ(conversion_.ConvertStep(), 0);
    EXPECT_EQ(conversion_.ConvertStep(), 0);
    try {
        conversion_.ConvertStep();  // END_STRUCT: the close writes out
        FAIL() << "no error";
    } catch (const IoError& e) {
        EXPECT_EQ(e.Code(), 101);
        EXPECT_STREQ(e.what(), "Zu wenig Speicherplatz");
    }
    // The failed step has also ended the conversion; without that, a loop on Converting would
    // never stop after the error.
    EXPECT_EQ(conversion_.ConvertStep(), -2);

    const Outcome run = Convert("STRUCT\r\n Stoer_0010 : BOOL ; //b\r\n");
    EXPECT_EQ(run.output, Records({{"0010", "b"}}));
}

TEST_F(ConversionTest, ReadErrorMidConversionThenTheSameImportFileAgain)
{
    // /proc/self/mem exists as a file, opens, and fails the first read.
    WriteBytes(op_, "alt");
    ASSERT_EQ(conversion_.OpenConversion("/proc/self/mem", op_), 0);
    try {
        conversion_.ConvertStep();
        FAIL() << "no error";
    } catch (const IoError& e) {
        EXPECT_EQ(e.Code(), EIO);
        EXPECT_STREQ(e.what(), ("E/A-Fehler " + std::to_string(EIO)).c_str());
    }
    // The import file of the failed run is opened again under the same path, which works only if
    // the error released it.
    const Outcome run = Convert("STRUCT\r\n Stoer_0011 : BOOL ; //c\r\n");
    EXPECT_EQ(run.output, Records({{"0011", "c"}}));
}

TEST_F(ConversionTest, EachRefusalSaysWhy)
{
    const std::string source = "STRUCT\r\n Stoer_0009 : BOOL ; //Quelle\r\n";
    WriteBytes(awl_, source);
    WriteBytes(dir_.File("ro.txt"), "alt");
    ASSERT_EQ(::chmod(dir_.File("ro.txt").c_str(), 0444), 0);
    ASSERT_EQ(::mkdir(dir_.File("ordner").c_str(), 0755), 0);
    ASSERT_EQ(::symlink(awl_.c_str(), dir_.File("link.awl").c_str()), 0);

    // Each row pairs a source and a target with the reason and the German text that LastRefusal
    // must yield after the failed open.
    struct Case {
        std::string awl;
        std::string op;
        OpenRefusal why;
        std::string text;
    };
    // "DB13.AWL/x.txt" uses a file as if it were a folder, and 300 characters exceed the 255 bytes
    // that usual file systems allow for a name. Both end in the same text about an invalid file
    // name. The link here is symbolic, where the test above uses a hard one.
    const std::vector<Case> cases = {
        {dir_.File("fehlt.awl"), op_, OpenRefusal::SourceMissing, "Die AWL-Quelle existiert nicht"},
        {dir_.File("ordner"), op_, OpenRefusal::SourceIsFolder, "Die AWL-Quelle ist ein Ordner"},
        {awl_, awl_, OpenRefusal::ImportIsSource, "Die Importdatei ist die AWL-Quelle selbst"},
        {awl_, dir_.File("link.awl"), OpenRefusal::ImportIsSource, "Die Importdatei ist die AWL-Quelle selbst"},
        {awl_, dir_.File("ordner/../DB13.AWL"), OpenRefusal::ImportIsSource,
         "Die Importdatei ist die AWL-Quelle selbst"},
        {awl_, dir_.File("ro.txt"), OpenRefusal::ImportReadOnly, "Die Importdatei ist schreibgeschützt"},
        {awl_, dir_.File("ordner"), OpenRefusal::ImportIsFolder, "Die Importdatei ist ein Ordner"},
        {awl_, dir_.File("fehlt/x.txt"), OpenRefusal::ImportFolderMissing,
         "Der Ordner der Importdatei existiert nicht"},
        {awl_, dir_.File("DB13.AWL/x.txt"), OpenRefusal::ImportNotCreatable,
         "Die Importdatei kann nicht erzeugt werden: Ungültiger Dateiname"},
        {awl_, dir_.File(std::string(300, 'n')), OpenRefusal::ImportNotCreatable,
         "Die Importdatei kann nicht erzeugt werden: Ungültiger Dateiname"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(conversion_.OpenConversion(c.awl, c.op), -1) << c.awl << " -> " << c.op;
        EXPECT_EQ(conversion_.LastRefusal().kind, c.why) << c.awl << " -> " << c.op;
        EXPECT_EQ(RefusalText(conversion_.LastRefusal()), c.text) << c.awl << " -> " << c.op;
    }
    EXPECT_EQ(ReadBytes(awl_), source);
    EXPECT_EQ(ReadBytes(dir_.File("ro.txt")), "alt");
    // The listing shows that no refusal left a temporary file or an empty DB13.txt behind.
    EXPECT_EQ(Names(dir_.Path()),
              (std::vector<std::string>{"DB13.AWL", "link.awl", "ordner", "ro.txt"}));

    // A reason that was never set has no text, so a caller may ask for it without checking first.
    EXPECT_EQ(RefusalText(RefusalReason{}), "");

    // A success clears the reason.
    ASSERT_EQ(conversion_.OpenConversion(awl_, op_), 0);
    EXPECT_EQ(conversion_.LastRefusal().kind, OpenRefusal::None);
}

// A source that this user may not read, in a child process as another
// user: the system's reason is part of the text.
TEST_F(ConversionTest, UnreadableSourceGivesTheSystemsReason)
{
    // Root may read a file whatever its mode, so the refusal can be seen only by a process that
    // has given root up.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to switch to another user";
    WriteBytes(awl_, "STRUCT\r\n");
    ASSERT_EQ(::chmod(awl_.c_str(), 0600), 0);
    // The other user must be able to enter the folder and create files in it; otherwise the open
    // could fail for a reason other than the source.
    ASSERT_EQ(::chmod(dir_.Path().c_str(), 0777), 0);
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(fds[0]);
        // The group goes first, because after setuid the process no longer has the right to change
        // it. Exit code 10 tells a failed switch from a wrong refusal, which gives 1.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(10);
        // A failed EXPECT in the child would be lost to the parent, so the outcome travels as exit
        // code and the text through the pipe. The child leaves by _exit, which runs no
        // destructors; the fixture's would remove the folder the parent still uses.
        Conversion conversion;
        const bool refused = conversion.OpenConversion(awl_, op_) == -1 &&
                             conversion.LastRefusal().kind == OpenRefusal::SourceUnreadable;
        const std::string text = RefusalText(conversion.LastRefusal());
        (void)!::write(fds[1], text.data(), text.size());
        ::_exit(refused ? 0 : 1);
    }
    ::close(fds[1]);
    std::string text;
    char buf[256];
    // The read returns 0 once no write end is open. That is why the parent closes its own copy
    // beforehand; with it open, the loop would wait for ever.
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;)
        text.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(text, "Die AWL-Quelle kann nicht gelesen werden: Dateizugriff verweigert");
    EXPECT_FALSE(Exists(op_));
}

TEST_F(ConversionTest, ImportFileIsReplacedOnlyWhenTheConversionEnds)
{
    const std::string old = Records({{"0001", "alt"}});
    WriteBytes(op_, old);
    WriteBytes(awl_, "STRUCT\r\n Stoer_0009 : BOOL ; //neu\r\n Stoer_0010 : BOOL ; //neu\r\nEND_STRUCT\r\n");
    ASSERT_EQ(conversion_.OpenConversion(awl_, op_), 0);
    conversion_.ConvertStep();
    conversion_.ConvertStep();
    // Two steps have read the STRUCT line and a message, yet the import file still shows the old
    // record: new output collects in the temporary file counted below.
    EXPECT_EQ(ReadBytes(op_), old);
    EXPECT_EQ(Names(dir_.Path()).size(), 3u);  // source, import file, temporary file
    while (conversion_.Converting())
        conversion_.ConvertStep();
    EXPECT_EQ(ReadBytes(op_), Records({{"0009", "neu"}, {"0010", "neu"}}));
    EXPECT_EQ(Names(dir_.Path()), (std::vector<std::string>{"DB13.AWL", "DB13.txt"}));

    // A conversion given up in the middle leaves the old import file.
    ASSERT_EQ(conversion_.OpenConversion(awl_, op_), 0);
    conversion_.ConvertStep();
    conversion_.ConvertStep();
    // Even an open that fails gives up the conversion in progress and removes its temporary file,
    // so only the source and the untouched import file remain.
    ASSERT_EQ(conversion_.OpenConversion(dir_.File("fehlt.awl"), op_), -1);
    EXPECT_EQ(ReadBytes(op_), Records({{"0009", "neu"}, {"0010", "neu"}}));
    EXPECT_EQ(Names(dir_.Path()), (std::vector<std::string>{"DB13.AWL", "DB13.txt"}));
}

// The source written, appended to or replaced while it is converted: the
// conversion fails at its end and the old import file stays.
TEST_F(ConversionTest, SourceChangedDuringTheConversion)
{
    const std::string source = "STRUCT\r\n Stoer_0009 : BOOL ; //a\r\n Stoer_0010 : BOOL ; //b\r\nEND_STRUCT\r\n";
    const std::string old = Records({{"0001", "alt"}});
    // Each change runs after the first step, while the source is open. Removing it or putting
    // another file in its place counts as a change just like writing into it.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"appended", [&] { std::ofstream(awl_, std::ios::app) << " Stoer_0011 : BOOL ; //c\r\n"; }},
        {"same size, new time",
         [&] {
             // Only "a" becomes "x", so the size gives nothing away. The time is set to second 1
             // of the epoch because a write so soon after the first could carry the same time
             // stamp; UTIME_OMIT leaves the access time alone.
             std::string changed = source;
             changed[source.find("//a") + 2] = 'x';
             WriteBytes(awl_, changed);
             const struct timespec times[2] = {{0, UTIME_OMIT}, {1, 0}};
             ASSERT_EQ(::utimensat(AT_FDCWD, awl_.c_str(), times, 0), 0);
         }},
        {"replaced by the generator", [&] { ASSERT_EQ(WriteFaultDb(awl_, "DB13", 16), 0); }},
        {"removed", [&] { ASSERT_EQ(::unlink(awl_.c_str()), 0); }},
    };
    for (const auto& [name, change] : changes) {
        WriteBytes(awl_, source);
        WriteBytes(op_, old);
        ASSERT_EQ(conversion_.OpenConversion(awl_, op_), 0) << name;
        conversion_.ConvertStep();
        change();
        try {
            while (conversion_.Converting())
                conversion_.ConvertStep();
            ADD_FAILURE() << name << ": no error";
        } catch (const IoError& e) {
            EXPECT_EQ(e.Code(), kSourceChangedCode) << name;
            EXPECT_STREQ(e.what(), "Quelldatei wurde während der Konvertierung geändert") << name;
        }
        EXPECT_FALSE(conversion_.Converting()) << name;
        EXPECT_EQ(ReadBytes(op_), old) << name;
        // After "removed" the import file is alone in the folder; in the other cases the source
        // stands beside it.
        EXPECT_EQ(Names(dir_.Path()).size(), Exists(awl_) ? 2u : 1u) << name;  // no temporary file
    }
}

TEST_F(ConversionTest, TwoConversionsIntoOneImportFileLeaveOneWholeImport)
{
    // The lines of the two sources differ in length and number, so output mixed from both, or a
    // tail left over from the longer one, would show in the comparison.
    std::string a = "STRUCT\r\n", b = "STRUCT\r\n";
    for (int i = 0; i < 20000; ++i) {
        a += " Stoer_0001 : BOOL ; //erste Quelle " + std::to_string(i) + "\r\n";
        b += " Stoer_0002 : BOOL ; //zweite\r\n";
    }
    WriteBytes(dir_.File("a.awl"), a);
    WriteBytes(dir_.File("b.awl"), b);
    Conversion first, second;
    ASSERT_EQ(first.OpenConversion(dir_.File("a.awl"), op_), 0);
    ASSERT_EQ(second.OpenConversion(dir_.File("b.awl"), op_), 0);
    std::int32_t firstCount = 0, secondCount = 0;
    // Both sources have the same number of lines and take turns, so the second conversion ends
    // last and its import must be the one that stays.
    while (first.Converting() || second.Converting()) {
        if (first.Converting())
            firstCount = first.ConvertStep();
        if (second.Converting())
            secondCount = second.ConvertStep();
    }
    EXPECT_EQ(firstCount, 20000);
    EXPECT_EQ(secondCount, 20000);
    // The later to finish wins, whole.
    Conversion alone;
    // Converts the second source on its own to get the expected bytes.
    ASSERT_EQ(alone.OpenConversion(dir_.File("b.awl"), dir_.File("b.txt")), 0);
    while (alone.Converting())
        alone.ConvertStep();
    EXPECT_EQ(ReadBytes(op_), ReadBytes(dir_.File("b.txt")));
}

TEST_F(ConversionTest, ImportToStandardOutput)
{
    WriteBytes(awl_, "STRUCT\r\n Stoer_0009 : BOOL ; //stdout\r\n");
    const std::string out = dir_.File("out.txt");
    // Until descriptor 1 is restored, results go into variables and are checked afterwards, since
    // a failure message of the test framework would otherwise land in the redirected output.
    const int saved = ::dup(1);
    ASSERT_GE(saved, 0);
    const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::dup2(fd, 1), 1);
    std::int32_t opened = conversion_.OpenConversion(awl_, StandardOutput{});
    std::int32_t total = -1;
    while (conversion_.Converting())
        total = conversion_.ConvertStep();
    // The descriptor belongs to the process, so the end of a conversion must not close it.
    const bool stillOpen = ::fcntl(1, F_GETFD) != -1;
    // Standard output being the source itself is refused.
    const int source = ::open(awl_.c_str(), O_RDWR);
    ::dup2(source, 1);
    // Descriptor 1 now refers to the source without any path being given, so the refusal has to
    // rest on the identity of the file. It was opened without O_TRUNC, so the source still has its
    // bytes for the check below.
    const std::int32_t same = conversion_.OpenConversion(awl_, StandardOutput{});
    const OpenRefusal sameWhy = conversion_.LastRefusal().kind;
    ::dup2(saved, 1);
    ::close(saved);
    ::close(fd);
    ::close(source);

    EXPECT_EQ(opened, 0);
    EXPECT_EQ(total, 1);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(ReadBytes(out), Records({{"0009", "stdout"}}));
    EXPECT_EQ(same, -1);
    EXPECT_EQ(sameWhy, OpenRefusal::ImportIsSource);
    EXPECT_EQ(ReadBytes(awl_), "STRUCT\r\n Stoer_0009 : BOOL ; //stdout\r\n");
    EXPECT_EQ(Names(dir_.Path()), (std::vector<std::string>{"DB13.AWL", "out.txt"}));
}

TEST_F(ConversionTest, MessageCountNeverWraps)
{
    const std::string old = Records({{"0001", "alt"}});
    WriteBytes(op_, old);
    WriteBytes(awl_, "STRUCT\r\n a //1\r\n b //2\r\n c //3\r\n d //4\r\n");
    // Lowers the limit so that a fourth message exceeds it; the error text names the real maximum
    // all the same.
    conversion_.SetMessageLimit(3);
    ASSERT_EQ(conversion_.OpenConversion(awl_, op_), 0);
    std::vector<std::int32_t> results;
    try {
        while (conversion_.Converting())
            results.push_back(conversion_.ConvertStep());
        FAIL() << "no error";
    } catch (const IoError& e) {
        EXPECT_EQ(e.Code(), kTooManyMessagesCode);
        EXPECT_STREQ(e.what(), "Zu viele Meldungen: mehr als 2147483647 passen nicht in die Importdatei");
    }
    // STRUCT and the first three messages give 0, 0, 1 and 2. The step for " d //4" throws and
    // returns no result.
    EXPECT_EQ(results, (std::vector<std::int32_t>{0, 0, 1, 2}));
    EXPECT_EQ(ReadBytes(op_), old);
    EXPECT_EQ(Names(dir_.Path()), (std::vector<std::string>{"DB13.AWL", "DB13.txt"}));

    // Exactly at the limit is fine.
    WriteBytes(awl_, "STRUCT\r\n a //1\r\n b //2\r\n c //3\r\n");
    // The limit of 3 still holds for this object. Three messages reach it without passing it, so
    // the run ends normally.
    EXPECT_EQ(Convert("STRUCT\r\n a //1\r\n b //2\r\n c //3\r\n").results.back(), 3);
}

TEST_F(ConversionTest, FifoSourceWaitsForItsWriter)
{
    const std::string fifo = dir_.File("quelle.fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    // No ASSERT may stand between here and the join: it would return early and destroy a running
    // thread, which terminates the program.
    std::thread writer([&] {
        // Opens only after the conversion has begun to wait.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const int fd = ::open(fifo.c_str(), O_WRONLY);
        // The first part stops in the middle of a comment, and the pause follows. A short read
        // must not pass for the end of the line or of the input, so "aus" and " der Pipe" have to
        // end up in one record.
        const std::string part1 = "STRUCT\r\n Stoer_0009 : BOOL ; //aus";
        const std::string part2 = " der Pipe\r\n Stoer_0010 : BOOL ; //zwei\r\n";
        (void)!::write(fd, part1.data(), part1.size());
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        (void)!::write(fd, part2.data(), part2.size());
        ::close(fd);
    });
    const std::int32_t opened = conversion_.OpenConversion(fifo, op_);
    std::int32_t total = -1;
    while (conversion_.Converting())
        total = conversion_.ConvertStep();
    writer.join();
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(total, 2);
    EXPECT_EQ(ReadBytes(op_), Records({{"0009", "aus der Pipe"}, {"0010", "zwei"}}));
}

// The import file by the declaration walk's rules, which the checker and
// the message list share: what the conversion must write. The walk as the
// lists use it (with the reader's hits) and searching each line for the
// marks give the same.
std::string ByTheWalk(const std::string& awl)
{
    const auto record = [](std::string& out, const WalkLine& w) {
        if (w.kind == LineKind::Message)
            out += ":N: " + std::string(w.number) + "\r\n:T: \"" + std::string(w.text) + "\"\r\n";
    };
    std::string out;
    WalkSource(awl, [&](const WalkLine& w) {
        record(out, w);
        return true;
    });
    std::string searched;
    TextReader reader;
    EXPECT_EQ(reader.Open(awl), 0);
    DeclarationWalk walk;
    // The second reading gives the walk whole lines, without the reader's hits. A difference
    // between the two readings fails here, before either is used as the expected import.
    while (!walk.Ended() && !reader.AtEnd())
        record(searched, walk.Feed(reader.ReadLine()));
    EXPECT_EQ(out, searched);
    return searched;
}

// Sources made of the marks, their parts and the line ends in every
// order, on lines short and long, so that marks fall on every seam.
std::string MixedSource(std::mt19937& random)
{
    // Pieces such as "Sto" and "er_" or "END_" and "STRUCT" can meet and form a mark, while
    // "ND_STRUCT" and "Toer_" come close to one without being it.
    static const char* const kParts[] = {
        "Stoer_", "Stoer_12", "Stoer_0007", "//", "/", "_", "Stoer", "END_", "STRUCT", "END_STRUCT",
        "ND_STRUCT", "Sto", "er_", " : BOOL ; ", "//Text", "\r\n", "\r", "\n", "\r\n", "\r\n", "x", "\xf6",
        "Toer_", "//Stoer_9 ", "_/_/", "E", "S"};
    std::string source = random() % 3 == 0 ? "" : "  STRUCT\r\n";
    const int lines = 1 + static_cast<int>(random() % 40);
    for (int i = 0; i < lines; ++i) {
        const int parts = static_cast<int>(random() % 12);
        for (int j = 0; j < parts; ++j) {
            const char* part = kParts[random() % std::size(kParts)];
            // The first END_STRUCT ends the conversion, so three out of four are shortened;
            // otherwise most sources would stop after a few lines and test little.
            if (std::string_view(part) == "END_STRUCT" && random() % 4 != 0)
                part = "END_STRUC";  // most sources go on behind the parts
            source += part;
            // Up to 299 filler letters move the following marks to other places relative to the
            // borders of the pieces.
            if (random() % 9 == 0)
                source += std::string(random() % 300, 'a' + static_cast<char>(random() % 3));
        }
        source += "\r\n";
    }
    if (random() % 5 == 0)
        source += "Stoer_77 //ohne Zeilenende";
    // Ctrl-Z ends the input, so the message behind it must appear in neither the expected nor the
    // written file.
    if (random() % 7 == 0)
        source += "\x1a Stoer_88 //hinter dem Ende\r\n";
    return source;
}

TEST_F(ConversionTest, EveryPieceSizeWritesWhatTheWalkReads)
{
    // The fixed seed repeats the same sources in every run of a build, so a failing round can be
    // reproduced.
    std::mt19937 random(20270103);
    for (int round = 0; round < 300; ++round) {
        const std::string source = MixedSource(random);
        WriteBytes(awl_, source);
        const std::string expected = ByTheWalk(awl_);
        // A text holds no CR: each record has one CR LF before its text line.
        std::int32_t records = 0;
        for (std::size_t at = expected.find("\r\n:T: "); at != std::string::npos; at = expected.find("\r\n:T: ", at + 1))
            ++records;
        // With pieces of 16 bytes the ten characters of END_STRUCT are often cut in two, and 17
        // and 40 put the cuts elsewhere. The result may not depend on the piece size.
        for (const std::size_t piece : {std::size_t{16}, std::size_t{17}, std::size_t{40}, TextReader::kBlockSize}) {
            for (const bool atOnce : {false, true}) {
                SCOPED_TRACE(::testing::Message() << "round " << round << ", pieces of " << piece
                                                  << (atOnce ? ", at once" : ", step by step"));
                Conversion conversion;
                conversion.SetPieceSize(piece);
                ASSERT_EQ(conversion.OpenConversion(awl_, op_), 0);
                std::int32_t written = 0;
                if (atOnce) {
                    // One call does what the loop of steps does in the other branch, and must
                    // return the same total.
                    written = conversion.ConvertRest();
                } else {
                    while (conversion.Converting())
                        written = conversion.ConvertStep();
                }
                EXPECT_FALSE(conversion.Converting());
                ASSERT_EQ(ReadBytes(op_), expected) << source;
                EXPECT_EQ(written, records);
            }
        }
    }
}

// A line far longer than a piece goes through in pieces: the heap does not
// grow with it, before the declaration or inside it, and the import file
// holds it whole; the status line shows its first piece.
TEST_F(ConversionTest, LongLineIsHeldOnlyAPieceAtATime)
{
    constexpr std::size_t kPiece = 4096;
    const std::string comment(4 * 1024 * 1024, 'K');
    // The mark stands behind 3 MiB of text, so it must be found far beyond the first piece.
    // "STRUCT?" already enters the declaration, which makes the " STRUCT" line that follows an
    // ordinary line without a message.
    const std::string before = "TITLE " + std::string(3 * 1024 * 1024, 'T') + " STRUCT?\r\n";
    // The number stands behind the 4 MiB comment but comes first in the record, so the line has to
    // be searched to its end before its text can be copied.
    const std::string message = " x : BOOL ; //" + comment + " Stoer_0042\r\n";
    WriteBytes(awl_, before + " STRUCT\r\n" + message + " Stoer_0043 : BOOL ; //kurz\r\nEND_STRUCT\r\n");
    conversion_.SetPieceSize(kPiece);
    ASSERT_EQ(conversion_.OpenConversion(awl_, op_), 0);
    // Taken after the open, so the buffers an open conversion holds anyway are not counted. Where
    // the C library gives no figure, the memory check is left out and the rest still runs.
    const std::optional<std::size_t> opened = testing::HeapInUse();
    std::size_t most = 0;
    std::vector<std::string> status;
    while (conversion_.Converting()) {
        conversion_.ConvertStep();
        // The inner min keeps the unsigned difference at 0 when the heap has shrunk below its
        // starting size.
        if (opened)
            most = std::max(most, *testing::HeapInUse() - std::min(*testing::HeapInUse(), *opened));
        // Keeps 20 characters only, so that the collected status lines add little to the heap
        // being measured.
        status.push_back(conversion_.StatusLine().substr(0, 20));
    }
    EXPECT_EQ(ReadBytes(op_), Records({{"0042", comment + " Stoer_0042"}, {"0043", "kurz"}}));
    if (opened) {
        // Four pieces are 16384 bytes, far below the 4 MiB line, so keeping the whole line on the
        // heap would fail here.
        EXPECT_LE(most, 4 * kPiece) << "bytes held beyond the open conversion";
    }
    ASSERT_GE(status.size(), 3u);
    EXPECT_EQ(status[2], " x : BOOL ; //KKKKKK");
    EXPECT_EQ(conversion_.StatusLine(), " Stoer_0043 : BOOL ; //kurz");
}

// A source that can be read only once keeps a long message line in a
// scratch file to read its text again.
TEST_F(ConversionTest, LongLineFromAFifoIsReadBackFromAScratchFile)
{
    const std::string fifo = dir_.File("lang.fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const std::string text(300000, 'p');
    std::thread writer([&] {
        const int fd = ::open(fifo.c_str(), O_WRONLY);
        // The number again comes behind its text, but a FIFO cannot be rewound to fetch the text
        // afterwards. The 100000 bytes ahead of STRUCT also exceed the piece size of 1000.
        const std::string bytes = std::string(100000, 'v') + "\r\nSTRUCT\r\n //" + text + "Stoer_0005\r\n Stoer_0006 //b\r\n";
        for (std::size_t at = 0; at < bytes.size();) {
            // A write may take fewer bytes than offered, so the position moves on by what was
            // really written.
            const ssize_t n = ::write(fd, bytes.data() + at, std::min<std::size_t>(bytes.size() - at, 7000));
            if (n <= 0)
                break;
            at += static_cast<std::size_t>(n);
        }
        ::close(fd);
    });
    conversion_.SetPieceSize(1000);
    const std::int32_t opened = conversion_.OpenConversion(fifo, op_);
    std::int32_t total = -1;
    // An exception that left the test here would destroy the thread before its join and terminate
    // the program, so it is caught and reported as a failure.
    try {
        while (conversion_.Converting())
            total = conversion_.ConvertStep();
    } catch (const IoError& e) {
        ADD_FAILURE() << e.what();
    }
    writer.join();
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(total, 2);
    EXPECT_EQ(ReadBytes(op_), Records({{"0005", text + "Stoer_0005"}, {"0006", "b"}}));
}

TEST(Engine, ProcessWideFunctionsShareOneConversion)
{
    TempDir dir;
    WriteBytes(dir.File("a.awl"), "STRUCT\r\n Stoer_0009 : BOOL ; //global\r\nEND_STRUCT\r\n");
    ASSERT_EQ(OpenConversion(dir.File("a.awl"), dir.File("a.txt")), 0);
    EXPECT_TRUE(Converting());
    EXPECT_TRUE(Engine().Converting());
    std::int32_t n = 0;
    while (Converting())
        n = ConvertStep();
    EXPECT_EQ(n, 1);
    EXPECT_EQ(StatusLine(), " Stoer_0009 : BOOL ; //global");
    // Compares addresses, not text: the free function must hand out the engine's own status line
    // and not a copy.
    EXPECT_EQ(&StatusLine(), &Engine().StatusLine());
    EXPECT_EQ(ConvertStep(), -2);
    EXPECT_EQ(ReadBytes(dir.File("a.txt")), Records({{"0009", "global"}}));
}

}  // namespace
}  // namespace velmar
