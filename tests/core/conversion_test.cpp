#include "engine/conversion.h"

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

// Records as the import file holds them.
std::string Records(std::initializer_list<std::pair<std::string, std::string>> messages)
{
    std::string out;
    for (const auto& [number, text] : messages)
        out += ":N: " + number + "\r\n:T: \"" + text + "\"\r\n";
    return out;
}

struct Outcome {
    std::vector<std::int32_t> results;
    std::vector<std::string> status;  // StatusLine after each step
    std::string output;
};

class ConversionTest : public ::testing::Test {
protected:
    // Converts `source` to the end with `conversion`, step by step.
    Outcome Convert(std::string_view source)
    {
        WriteBytes(awl_, source);
        Outcome run;
        EXPECT_EQ(conversion_.OpenConversion(awl_, op_), 0);
        EXPECT_TRUE(conversion_.Converting());
        while (conversion_.Converting()) {
            run.results.push_back(conversion_.ConvertStep());
            run.status.push_back(conversion_.StatusLine());
        }
        EXPECT_EQ(conversion_.ConvertStep(), -2);
        run.output = ReadBytes(op_);
        return run;
    }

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
        EXPECT_TRUE(Exists(op_)) << c.name;
    }
}

TEST_F(ConversionTest, FallbackNumbersCountEveryMessageLine)
{
    std::string source = "STRUCT\r\n";
    for (int i = 0; i < 9; ++i)
        source += " x : BOOL ; //ohne\r\n";
    const Outcome nine = Convert(source);
    EXPECT_EQ(nine.output, Records({{"0009", "ohne"}, {"0010", "ohne"}, {"0011", "ohne"}, {"0012", "ohne"},
                                    {"0013", "ohne"}, {"0014", "ohne"}, {"0015", "ohne"}, {"0016", "ohne"},
                                    {"0001", "ohne"}}));

    const Outcome mixed = Convert("STRUCT\r\n Stoer_0001 //a\r\n Stoer_0002 //b\r\n Stoer_0003 //c\r\n"
                              " ohne\r\n x //d\r\n");
    EXPECT_EQ(mixed.output, Records({{"0001", "a"}, {"0002", "b"}, {"0003", "c"}, {"0012", "d"}}));
}

TEST_F(ConversionTest, FallbackNumberOfMessage9992HasFiveDigits)
{
    std::string source = "STRUCT\r\n";
    for (int i = 0; i < 9992; ++i)
        source += "x //t\r\n";
    const Outcome run = Convert(source);
    EXPECT_EQ(run.results.back(), 9992);
    const std::string tail = ":N: 10000\r\n:T: \"t\"\r\n";
    ASSERT_GE(run.output.size(), tail.size());
    EXPECT_EQ(run.output.substr(run.output.size() - tail.size()), tail);
}

TEST_F(ConversionTest, StepResultsAndStatusLine)
{
    const Outcome run = Convert("DATA_BLOCK DB13\r\n  STRUCT\r\n a //x\r\n\r\n b : BOOL ;\r\n c //y\r\n"
                            "  END_STRUCT ;\r\nBEGIN\r\n d //z\r\n");
    EXPECT_EQ(run.results, (std::vector<std::int32_t>{0, 0, 0, 1, 1, 1, 2}));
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
    EXPECT_EQ(conversion_.ConvertStep(), -2);
    EXPECT_FALSE(conversion_.Converting());
    EXPECT_EQ(conversion_.StatusLine(), "");
}

TEST_F(ConversionTest, OpenFailuresLeaveTheImportFileAlone)
{
    const std::string kept = ":N: 0001\r\n:T: \"alt\"\r\n";
    WriteBytes(op_, kept);
    ASSERT_EQ(::mkdir(dir_.File("ordner").c_str(), 0755), 0);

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
    const std::string readOnly = dir_.File("ro.txt");
    WriteBytes(readOnly, kept);
    ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
    ASSERT_EQ(::mkdir(dir_.File("ordner").c_str(), 0755), 0);
    ASSERT_EQ(::link(awl_.c_str(), dir_.File("link.awl").c_str()), 0);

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
    EXPECT_EQ(run.output, Records({{"0009", "Quelle"}}));
}

TEST_F(ConversionTest, FullDiskEndsTheStepWithAnErrorAndANewConversionWorks)
{
    WriteBytes(awl_, "STRUCT\r\n Stoer_0009 : BOOL ; //a\r\nEND_STRUCT\r\n");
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
    const Outcome run = Convert("STRUCT\r\n Stoer_0011 : BOOL ; //c\r\n");
    EXPECT_EQ(run.output, Records({{"0011", "c"}}));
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
    EXPECT_EQ(&StatusLine(), &Engine().StatusLine());
    EXPECT_EQ(ConvertStep(), -2);
    EXPECT_EQ(ReadBytes(dir.File("a.txt")), Records({{"0009", "global"}}));
}

}  // namespace
}  // namespace velmar
