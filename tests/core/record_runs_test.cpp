// Sorted runs of records in a scratch file or in memory, and their merge.

#include "engine/record_runs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/io_error.h"
#include "base/scratch_file.h"

namespace velmar::testing {
namespace {

using diff::KeyOf;
using diff::Merge;
using diff::Record;
// Not Run: inside a test that is the test's own method.
using Part = diff::Run;
using diff::RunReader;

// The letter of the text follows from the number, 3 giving 'd', and textBytes sets how large the
// record gets in the file.
Record Numbered(int number, std::int64_t seq, std::size_t textBytes = 3)
{
    Record r;
    r.key = KeyOf(std::to_string(number));
    r.number = std::to_string(number);
    r.seq = seq;
    r.text = std::string(textBytes, static_cast<char>('a' + number % 26));
    return r;
}

// The records appended to `file` as one run.
Part Write(ScratchFile& file, const std::vector<Record>& records)
{
    // A run is a half-open range of the file: it begins at the size before the first append and
    // ends at the size after the last. Nothing else may be appended in between.
    Part run{&file, file.Size(), 0};
    std::string encoded;
    for (const Record& r : records) {
        // One string serves all records, which relies on Encode replacing what it held; otherwise
        // earlier records would be written again.
        diff::Encode(r, encoded);
        file.Append(encoded);
    }
    run.end = file.Size();
    return run;
}

// Gives each record as number/seq/text length, so a failure prints "2/1/200000" and not the text
// itself.
std::vector<std::string> Read(RunReader reader)
{
    std::vector<std::string> out;
    Record r;
    while (reader.Next(r))
        out.push_back(r.number + "/" + std::to_string(r.seq) + "/" + std::to_string(r.text.size()));
    return out;
}

TEST(RecordRunsTest, ARunReadsBackFromItsPartOfTheFile)
{
    // Records larger than the reader's buffer, and runs side by side.
    ScratchFile file;
    const Part first = Write(file, {Numbered(1, 0), Numbered(2, 1, 200000), Numbered(3, 2)});
    const Part second = Write(file, {Numbered(4, 3, 70000), Numbered(5, 4, 0)});
    EXPECT_EQ(Read(RunReader(first)), (std::vector<std::string>{"1/0/3", "2/1/200000", "3/2/3"}));
    EXPECT_EQ(Read(RunReader(second)), (std::vector<std::string>{"4/3/70000", "5/4/0"}));
    // An empty run that begins where the second one does: a reader that ignored the end would
    // return record 4.
    EXPECT_TRUE(Read(RunReader(Part{&file, first.end, first.end})).empty());
}

TEST(RecordRunsTest, ACutRunIsAnError)
{
    ScratchFile file;
    Part run = Write(file, {Numbered(1, 0, 100)});
    // The missing byte is still in the file, so the error has to come from the run's own end. A
    // cut record must not pass for the end of the run.
    run.end -= 1;
    RunReader reader(run);
    Record r;
    EXPECT_THROW(reader.Next(r), IoError);
}

TEST(RecordRunsTest, TheMergeGivesEveryRecordOfEveryRunInOrder)
{
    // Runs of many sizes in the file and one held in memory.
    ScratchFile file;
    std::vector<Part> runs;
    std::vector<Record> all;
    std::int64_t seq = 0;
    // The runs hold 0, 7, 14, 21 and 28 records; the first is empty on purpose.
    for (int run = 0; run < 5; ++run) {
        std::vector<Record> records;
        // The numbers are scattered, so each run has to be sorted before it is written. Some come
        // up in two runs: 22 in run 2 at i = 0 and in run 4 at i = 23 (895 % 97).
        for (int i = 0; i < run * 7; ++i)
            records.push_back(Numbered((i * 37 + run * 11) % 97, seq++, static_cast<std::size_t>(i * 1000)));
        std::sort(records.begin(), records.end());
        all.insert(all.end(), records.begin(), records.end());
        runs.push_back(Write(file, records));
    }
    // Listed in order already, as nothing sorts it. The run below only points to this vector,
    // which has to outlive the merge.
    std::vector<Record> held = {Numbered(3, seq++), Numbered(50, seq++), Numbered(96, seq++)};
    all.insert(all.end(), held.begin(), held.end());
    runs.push_back(Part{nullptr, 0, 0, &held});
    std::sort(all.begin(), all.end());

    Merge merge(runs);
    Record r;
    std::size_t n = 0;
    while (merge.Peek()) {
        // Copied before Next moves the merge on.
        const Record peeked = *merge.Peek();
        ASSERT_TRUE(merge.Next(r));
        ASSERT_LT(n, all.size());
        // seq is unique over all runs, so it shows which of two records with equal numbers came
        // first.
        EXPECT_EQ(r.seq, all[n].seq) << n;
        EXPECT_EQ(peeked.seq, r.seq);
        EXPECT_EQ(r.text.size(), all[n].text.size());
        ++n;
    }
    EXPECT_EQ(n, all.size());
    EXPECT_FALSE(merge.Next(r));
    EXPECT_FALSE(Merge({}).Next(r));
}

}  // namespace
}  // namespace velmar::testing
