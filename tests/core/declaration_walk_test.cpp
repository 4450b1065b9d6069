/*
 * Checks the line-by-line reading of a DB's declarations, first on lines fed by hand, then on
 * files. A walk passes from before the STRUCT, through the declarations, to END_STRUCT, and gives
 * each line a kind; message lines also get a running index, a number and a text. The file tests
 * rebuild the import file from the visited lines and compare it with the output of a real
 * conversion of the same source. The remaining tests cover a visitor that stops early and sources
 * that cannot be opened or read.
 */
#include "engine/declaration_walk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/io_error.h"
#include "engine/conversion.h"
#include "temp_dir.h"

namespace velmar {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

TEST(DeclarationWalk, KindNumberAndTextOfEachLine)
{
    struct Row {
        std::string line;
        LineKind kind;
        std::int64_t k;  // message lines only
        std::string number;
        std::string text;
    };
    // A line between STRUCT and END_STRUCT is a message when it has a "//", even if it opens a
    // nested STRUCT. The number is the four characters behind "Stoer_", wherever that stands in
    // the line: 10000 is cut to 1000, and a name without digits yields " : B". Without "Stoer_" it
    // comes from the index, (k ^ 8) + 1, so k = 2 gives 0011. The text starts behind the first
    // "//", so later ones belong to it.
    const std::vector<Row> rows = {
        {"DATA_BLOCK DB13 //x", LineKind::BeforeDeclaration, 0, "", ""},
        {"  struct", LineKind::BeforeDeclaration, 0, "", ""},
        {"  STRUCT //Stoer_0001", LineKind::Entered, 0, "", ""},
        {"   Stoer_0042 : BOOL ; //Motor", LineKind::Message, 0, "0042", "Motor"},
        {"   Hilfsbit : BOOL ;", LineKind::Plain, 0, "", ""},
        {"", LineKind::Plain, 0, "", ""},
        {"   x : BOOL ; //siehe Stoer_12", LineKind::Message, 1, "12", "siehe Stoer_12"},
        {"   y : BOOL ; // zwei // \"drei\"", LineKind::Message, 2, "0011", " zwei // \"drei\""},
        {"   z : STRUCT //innen", LineKind::Message, 3, "0012", "innen"},
        {"   Stoer_10000 : BOOL ; //", LineKind::Message, 4, "1000", ""},
        {"   Stoer_ : BOOL ; //a\nb", LineKind::Message, 5, " : B", "a\nb"},
        {"  END_STRUCT ; //Stoer_0099", LineKind::Ended, 0, "", ""},
    };
    DeclarationWalk walk;
    std::int64_t lineNo = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        const WalkLine& w = walk.Feed(row.line);
        EXPECT_EQ(w.lineNo, ++lineNo);
        EXPECT_EQ(w.line, row.line);
        EXPECT_EQ(w.kind, row.kind);
        EXPECT_EQ(w.number, row.number);
        EXPECT_EQ(w.text, row.text);
        if (row.kind == LineKind::Message) {
            EXPECT_EQ(w.k, row.k);
        }
    }
    EXPECT_TRUE(walk.Ended());
    EXPECT_EQ(walk.StructLine(), 3);
    EXPECT_EQ(walk.Messages(), 6);
    EXPECT_EQ(walk.Lines(), 12);

    walk.Reset();
    EXPECT_FALSE(walk.Entered());
    EXPECT_FALSE(walk.Ended());
    EXPECT_EQ(walk.Feed("  STRUCT").lineNo, 1);
    EXPECT_EQ(walk.Feed("a //b").number, "0009");
}

TEST(DeclarationWalk, FallbackNumbersFollowTheMessageIndex)
{
    DeclarationWalk walk;
    walk.Feed("STRUCT");
    // Sorted by index, because the loop below looks at one entry at a time. Index 8 gives (8 ^ 8)
    // + 1 = 1, index 16 gives 25, and 9991 gives 10000, which keeps its five digits here, unlike a
    // number read from a name.
    const std::vector<std::pair<std::int64_t, std::string>> expected = {
        {0, "0009"}, {7, "0016"}, {8, "0001"}, {16, "0025"}, {9990, "9999"}, {9991, "10000"}};
    std::size_t next = 0;
    for (std::int64_t k = 0; k <= 9991; ++k) {
        // The message at index 3 brings its own number but still uses up an index, so the fallback
        // numbers behind it do not shift.
        const WalkLine& w = walk.Feed(k == 3 ? "Stoer_0001 //s" : "x //t");
        ASSERT_EQ(w.k, k);
        if (next < expected.size() && expected[next].first == k) {
            EXPECT_EQ(w.number, expected[next].second) << k;
            ++next;
        }
    }
    // An entry the loop never reached would otherwise go unnoticed.
    EXPECT_EQ(next, expected.size());
}

// The import file rebuilt from the walk equals the conversion's, byte for
// byte, and the walk reads exactly the lines the conversion reads.
TEST(DeclarationWalk, WalkSourceSeesWhatTheConversionWrites)
{
    // Literals are split behind \xDC and \x1A because the b that follows is a hex digit and would
    // be taken into the escape.
    const std::vector<std::string> sources = {
        "DATA_BLOCK\r\n  STRUCT\r\n   Stoer_0009 : BOOL ; //Motor \xDC" "berlast\r\n"
        "   Stoer_0010 : BOOL ;\t//\"x\"\r\n  END_STRUCT ;\r\nBEGIN\r\n   Stoer_0011 : BOOL ; //nie\r\n",
        "STRUCT\rx //a\r\ny //b\n c\r\n\r\nStoer_5 //c\r\n",  // no END_STRUCT, lone CR and LF
        "STRUCT\r\na //1\x1A" "b //2\r\nEND_STRUCT\r\n",   // Ctrl-Z ends the input
        "TITLE\nSTRUCT\na //b\nEND_STRUCT\n",                // LF only: one line
        "",
        "no declaration //a\r\n",
    };
    TempDir dir;
    const std::string awl = dir.File("q.awl");
    const std::string op = dir.File("q.txt");
    for (const std::string& source : sources) {
        SCOPED_TRACE(source);
        WriteBytes(awl, source);
        std::string records;
        std::int64_t lines = 0;
        bool ended = false;
        ASSERT_TRUE(WalkSource(awl, [&](const WalkLine& w) {
            EXPECT_EQ(w.lineNo, ++lines);
            // Overwritten on each line, so it ends up telling whether the last line visited was
            // END_STRUCT.
            ended = w.kind == LineKind::Ended;
            if (w.kind == LineKind::Message) {
                records += ":N: " + std::string(w.number) + "\r\n:T: \"" + std::string(w.text) +
                           "\"\r\n";
            }
            return true;
        }));

        Conversion conversion;
        ASSERT_EQ(conversion.OpenConversion(awl, op), 0);
        // The first source is read as five lines up to END_STRUCT and takes five steps; the empty
        // one has no line and takes one step.
        std::int64_t steps = 0;
        while (conversion.Converting()) {
            conversion.ConvertStep();
            ++steps;
        }
        EXPECT_EQ(ReadBytes(op), records);
        // One step per line read, plus the one that finds the end of the
        // input unless END_STRUCT ended the conversion.
        EXPECT_EQ(steps, lines + (ended ? 0 : 1));
    }
}

TEST(DeclarationWalk, WalkSourceStopsWhenTheVisitorSaysSo)
{
    TempDir dir;
    const std::string awl = dir.File("q.awl");
    WriteBytes(awl, "STRUCT\r\na //1\r\nb //2\r\nc //3\r\n");
    std::vector<std::int64_t> ks;
    ASSERT_TRUE(WalkSource(awl, [&](const WalkLine& w) {
        if (w.kind == LineKind::Message)
            ks.push_back(w.k);
        // False comes with the second message, so the third is not visited. Stopping early still
        // counts as success for WalkSource.
        return ks.size() < 2;
    }));
    EXPECT_EQ(ks, (std::vector<std::int64_t>{0, 1}));
}

TEST(DeclarationWalk, WalkSourceOfNoFileOrAnUnreadableOne)
{
    TempDir dir;
    int visits = 0;
    // Returns true on each call, so a walk could not end early on the visitor's account and hide
    // further visits.
    const auto count = [&](const WalkLine&) { return ++visits > 0; };
    EXPECT_FALSE(WalkSource(dir.File("fehlt.awl"), count));
    EXPECT_FALSE(WalkSource(dir.Path(), count));  // a folder
#ifndef _WIN32  // POSIX only: /proc/self/mem, a file whose read fails
    // This file can be opened, but reading at offset 0 fails because nothing is mapped there; that
    // must throw rather than look like an empty source.
    EXPECT_THROW(WalkSource("/proc/self/mem", count), IoError);
#endif
    EXPECT_EQ(visits, 0);
}

}  // namespace
}  // namespace velmar
