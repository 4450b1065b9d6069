/*
 * Checks the generator that writes a DB source with a given number of BOOL fault fields, once as
 * declarations and once as initial values. Most tests generate a file in a temporary folder, split
 * it into lines and compare field numbers and frame lines. Others provoke failures and check the
 * return code, 2 when the target cannot be created and 3 when writing fails, and that existing
 * files stay as they were. The last test sends a generated DB through the conversion and expects
 * one message per field.
 */
#include "generator/fault_db.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/conversion.h"
#include "temp_dir.h"

namespace velmar {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;
using Lines = std::vector<std::string>;

// Splits a file at CR LF; every line, the last too, must end in CR LF.
Lines SplitCrLf(const std::string& bytes)
{
    Lines lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        // The search starts behind the previous CR LF, so an empty line yields an empty string,
        // and a file ending in CR LF gets no extra line at its end.
        const std::size_t end = bytes.find("\r\n", start);
        if (end == std::string::npos) {
            ADD_FAILURE() << "last line without CR LF";
            break;
        }
        lines.push_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// The numbers (as written) of "   Stoer_NNNN..." lines in lines[first, first+count).
std::vector<std::string> FieldNumbers(const Lines& lines, std::size_t first, std::size_t count)
{
    std::vector<std::string> numbers;
    // The second bound lets a file that is too short give fewer numbers, which fails the caller's
    // comparison instead of reading past the end.
    for (std::size_t i = first; i < first + count && i < lines.size(); ++i) {
        const std::string& line = lines[i];
        // The number starts at 9, behind three blanks and the six characters of "Stoer_", and runs
        // to the next blank, so four and five digits both work.
        const std::size_t blank = line.find(' ', 9);
        numbers.push_back(line.substr(9, blank - 9));
    }
    return numbers;
}

class FaultDbTest : public ::testing::Test {
protected:
    Lines Generate(const std::string& block, std::int32_t n)
    {
        // EXPECT, because the fatal ASSERT macros cannot be used in a function that returns a
        // value.
        EXPECT_EQ(WriteFaultDb(path_, block, n), 0);
        return SplitCrLf(ReadBytes(path_));
    }

    // Must stay declared before path_, whose initialiser calls it; members are initialised in
    // order of declaration.
    TempDir dir_;
    const std::string path_ = dir_.File("DB13.AWL");
};

TEST_F(FaultDbTest, TwoFieldsByteForByte)
{
    EXPECT_EQ(WriteFaultDb(path_, "DB13", 2), 0);
    EXPECT_EQ(ReadBytes(path_),
              "DATA_BLOCK DB13\r\n"
              "TITLE = \r\n"
              "VERSION : 0.1\r\n"
              "\r\n"
              "\r\n"
              "  STRUCT\r\n"
              "   Stoer_0009 : BOOL ; //res 0009\r\n"
              "   Stoer_0010 : BOOL ; //res 0010\r\n"
              "  END_STRUCT ;\r\n"
              "BEGIN\r\n"
              "   Stoer_0009 := FALSE;\r\n"
              "   Stoer_0010 := FALSE;\r\n"
              "END_DATA_BLOCK\r\n");
}

TEST_F(FaultDbTest, NoFieldsForZeroOrLess)
{
    // The frame that remains without fields. Negative counts, down to the smallest, are treated as
    // zero, and the block name is written as given, with its blank or empty.
    const Lines nine = {"DATA_BLOCK DB 13", "TITLE = ", "VERSION : 0.1", "", "",
                        "  STRUCT", "  END_STRUCT ;", "BEGIN", "END_DATA_BLOCK"};
    EXPECT_EQ(Generate("DB 13", 0), nine);
    EXPECT_EQ(Generate("DB 13", -3), nine);
    EXPECT_EQ(Generate("DB 13", INT32_MIN), nine);
    EXPECT_EQ(Generate("", 0).front(), "DATA_BLOCK ");
}

TEST_F(FaultDbTest, FieldNumbersFollowMessageNumber)
{
    using Numbers = std::vector<std::string>;
    // Numbers run 9 to 16 and then 1 to 8 within each group of 16, so a count of 20 ends with 25
    // to 28 from the next group.
    const std::pair<std::int32_t, Numbers> cases[] = {
        {1, {"0009"}},
        {5, {"0009", "0010", "0011", "0012", "0013"}},
        {16, {"0009", "0010", "0011", "0012", "0013", "0014", "0015", "0016",
              "0001", "0002", "0003", "0004", "0005", "0006", "0007", "0008"}},
        {20, {"0009", "0010", "0011", "0012", "0013", "0014", "0015", "0016",
              "0001", "0002", "0003", "0004", "0005", "0006", "0007", "0008",
              "0025", "0026", "0027", "0028"}},
    };
    for (const auto& [n, numbers] : cases) {
        const Lines lines = Generate("DB13", n);
        const auto count = static_cast<std::size_t>(n);
        // Six lines up to STRUCT, n declarations, END_STRUCT and BEGIN, n initial values and
        // END_DATA_BLOCK make 2n + 9, or 19 for n = 5. The initial values therefore start at line
        // n + 8.
        ASSERT_EQ(lines.size(), 2 * count + 9) << n;
        EXPECT_EQ(lines[5], "  STRUCT");
        EXPECT_EQ(FieldNumbers(lines, 6, count), numbers) << n;
        for (std::size_t k = 0; k < count; ++k)
            EXPECT_EQ(lines[6 + k], "   Stoer_" + numbers[k] + " : BOOL ; //res " + numbers[k]);
        EXPECT_EQ(lines[count + 6], "  END_STRUCT ;");
        EXPECT_EQ(lines[count + 7], "BEGIN");
        EXPECT_EQ(FieldNumbers(lines, count + 8, count), numbers) << n;
        for (std::size_t k = 0; k < count; ++k)
            EXPECT_EQ(lines[count + 8 + k], "   Stoer_" + numbers[k] + " := FALSE;");
        EXPECT_EQ(lines.back(), "END_DATA_BLOCK");
    }
}

TEST_F(FaultDbTest, Field9991IsNumbered10000)
{
    // 9992 fields are the fewest that include index 9991. There (9991 ^ 8) + 1 = 10000, the first
    // number with five digits; 9984 opens a new group of 16 with 9993, and 9983 closes the one
    // before with 9976.
    const Lines lines = Generate("DB99", 9992);
    ASSERT_EQ(lines.size(), 2u * 9992 + 9);
    EXPECT_EQ(lines[6 + 9991], "   Stoer_10000 : BOOL ; //res 10000");
    EXPECT_EQ(lines[6 + 9984], "   Stoer_9993 : BOOL ; //res 9993");
    EXPECT_EQ(lines[6 + 9983], "   Stoer_9976 : BOOL ; //res 9976");
    EXPECT_EQ(lines[9992 + 8 + 9991], "   Stoer_10000 := FALSE;");
}

TEST_F(FaultDbTest, ReplacesALongerFile)
{
    // Longer than the nine lines written next, so leftover bytes would show up as a last line
    // without CR LF.
    WriteBytes(path_, std::string(100000, 'x'));
    EXPECT_EQ(Generate("DB1", 0).size(), 9u);
}

TEST_F(FaultDbTest, CannotCreateGives2AndChangesNothing)
{
    ASSERT_EQ(::mkdir(dir_.File("ordner").c_str(), 0755), 0);
    const std::string readOnly = dir_.File("ro.awl");
    WriteBytes(readOnly, "alter Inhalt");
    ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);

    // A folder, a write-protected file and a path in a folder that does not exist. The second must
    // be refused although replacing a file by renaming needs rights on its folder, not on the
    // file.
    EXPECT_EQ(WriteFaultDb(dir_.File("ordner"), "DB1", 16), 2);
    EXPECT_EQ(WriteFaultDb(readOnly, "DB1", 16), 2);
    EXPECT_EQ(WriteFaultDb(dir_.File("fehlt/db.awl"), "DB1", 16), 2);
    EXPECT_EQ(ReadBytes(readOnly), "alter Inhalt");
    // The listing also shows that no temporary file was left behind.
    EXPECT_EQ(testing::Names(dir_.Path()), (std::vector<std::string>{"ordner", "ro.awl"}));
}

TEST_F(FaultDbTest, FullDiskGives3)
{
    // The device opens normally, but writes to it fail for lack of space. Sixteen fields are about
    // 1 KB, little enough to stay in a stream's buffer, so the error may first appear on flushing.
    EXPECT_EQ(WriteFaultDb("/dev/full", "DB1", 16), 3);
    EXPECT_EQ(WriteFaultDb("/dev/full", "DB1", 100000), 3);  // fails while writing
}

// A failure while writing keeps the former file whole: the block went to a
// temporary file, which is removed. The failure is a file-size limit in a
// child process.
TEST_F(FaultDbTest, FailedWriteGives3AndKeepsTheFormerFile)
{
    ASSERT_EQ(WriteFaultDb(path_, "DB13", 16), 0);
    const std::string former = ReadBytes(path_);
    // The size limit cannot be raised again by an ordinary process, so it is set in a child and
    // the test process stays unlimited.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // By default SIGXFSZ kills the process at the limit; ignored, it lets the write fail with an
    // error the generator can return. _exit then hands that code to the parent without exit
    // handlers or the rest of the test run.
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        // In bytes. 100000 fields need about 6 MB, so the limit is hit well inside the writing.
        const struct rlimit limit = {100000, 100000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::_exit(WriteFaultDb(path_, "DB14", 100000));
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The exit code has a meaning only if the child ended by itself and not by a signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);
    EXPECT_EQ(ReadBytes(path_), former);
    EXPECT_EQ(testing::Names(dir_.Path()), (std::vector<std::string>{"DB13.AWL"}));
}

TEST_F(FaultDbTest, ConvertedBackGivesOneMessagePerField)
{
    // Two full groups of 16 and half of a third, so the numbers end with 41 to 48.
    constexpr std::int32_t n = 40;
    ASSERT_EQ(WriteFaultDb(path_, "DB13", n), 0);
    Conversion conversion;
    ASSERT_EQ(conversion.OpenConversion(path_, dir_.File("DB13.txt")), 0);
    std::int32_t total = 0;
    while (conversion.Converting())
        total = conversion.ConvertStep();
    EXPECT_EQ(total, n);

    std::string expected;
    for (std::int32_t k = 0; k < n; ++k) {
        // Worked out here rather than with MessageNumber, so an error there cannot cancel itself
        // out: k = 0 gives 9, k = 8 gives 1, k = 16 gives 25.
        const std::int32_t number = (k ^ 8) + 1;
        char field[8];
        std::snprintf(field, sizeof field, "%04d", number);
        expected += ":N: " + std::string(field) + "\r\n:T: \"res " + field + "\"\r\n";
    }
    EXPECT_EQ(ReadBytes(dir_.File("DB13.txt")), expected);
}

}  // namespace
}  // namespace velmar
