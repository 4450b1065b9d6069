// The records a comparison of message lists sorts, and their bytes.

#include "engine/diff_record.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace velmar::testing {
namespace {

using diff::Decode;
using diff::Encode;
using diff::KeyOf;
using diff::Record;

// A field of up to 18 digits is compared by value, so "0002" stands before "12". The 19-digit
// field has the value 1 but is text, and so follows the 18-digit one.
TEST(DiffRecordTest, NumbersOfDigitsComeFirstByValueThenOtherFieldsAsText)
{
    // In the order the comparison gives them.
    const std::vector<std::string> ordered = {
        "0", "1", "0002", "12", "13", "999", "1000", "999999999999999999",  // 18 digits
        "", "-1", "0000000000000000001",  // 19 digits: text, by its bytes
        "12a", "A1", "a1",
    };
    for (std::size_t i = 0; i + 1 < ordered.size(); ++i)
        EXPECT_LT(KeyOf(ordered[i]), KeyOf(ordered[i + 1])) << '"' << ordered[i] << "\" < \"" << ordered[i + 1] << '"';
    // Leading zeros do not count, so "12" and "0012" meet under one key. A trailing blank is
    // enough to make the field text.
    EXPECT_EQ(KeyOf("12"), KeyOf("0012"));
    EXPECT_EQ(KeyOf("000"), KeyOf("0"));
    EXPECT_NE(KeyOf("12 "), KeyOf("12"));
}

TEST(DiffRecordTest, RecordsSortByLanguageNumberListAndOrder)
{
    const auto record = [](std::uint32_t language, const char* number, std::uint8_t list, std::int64_t seq) {
        Record r;
        r.language = language;
        r.key = KeyOf(number);
        r.list = list;
        r.seq = seq;
        return r;
    };
    // Neighbours differ so that the ranking shows: list 1 with seq 0 follows list 0 with seq 6, so
    // the list outranks seq, and language 1 with number "1" follows "x" of language 0.
    const std::vector<Record> ordered = {
        record(0, "1", 0, 5), record(0, "1", 0, 6), record(0, "1", 1, 0), record(0, "2", 0, 1),
        record(0, "x", 0, 0), record(1, "1", 0, 0),
    };
    // Both directions are tried, as sorting needs a strict order in which two records are never
    // each before the other.
    for (std::size_t i = 0; i + 1 < ordered.size(); ++i) {
        EXPECT_TRUE(ordered[i] < ordered[i + 1]) << i;
        EXPECT_FALSE(ordered[i + 1] < ordered[i]) << i;
    }
}

TEST(DiffRecordTest, EncodedRecordsComeBackWhole)
{
    std::vector<Record> records(3);
    records[0].key = KeyOf("0012");
    records[0].number = "0012";
    records[0].text = "Motor \xFC" "berlast";
    records[0].line = 7;
    records[1].language = 3;
    // The length is passed because a plain literal would end at the NUL. Key, number and text must
    // carry such bytes unchanged.
    records[1].key = KeyOf(std::string_view("x\0y", 3));
    records[1].list = 1;
    records[1].seq = -1;
    records[1].number = std::string("x\0y", 3);
    records[1].text = std::string(70000, 'T');  // more than a run's buffer
    records[2].seq = INT64_MAX;
    records[2].line = INT64_MIN;
    std::string bytes;
    std::string out;
    for (const Record& r : records) {
        // The same string is reused for each record, so Encode has to replace its contents. If it
        // appended, the earlier records would appear again in bytes.
        Encode(r, out);
        bytes += out;
    }
    const char* p = bytes.data();
    for (const Record& r : records) {
        std::uint32_t size = 0;
        // A record begins with its size in four bytes, which counts the whole record, itself
        // included, as the step to the next one shows. Copying avoids a read through a misaligned
        // pointer.
        std::copy_n(p, sizeof size, reinterpret_cast<char*>(&size));
        Record back;
        // Filled beforehand to show that Decode overwrites the text. The third record has an empty
        // one, where a leftover would remain unnoticed otherwise.
        back.text = "left over";
        Decode(p, back);
        EXPECT_EQ(back.language, r.language);
        EXPECT_EQ(back.key, r.key);
        EXPECT_EQ(back.list, r.list);
        EXPECT_EQ(back.seq, r.seq);
        EXPECT_EQ(back.line, r.line);
        EXPECT_EQ(back.number, r.number);
        EXPECT_EQ(back.text, r.text);
        p += size;
    }
    // The sizes must add up to exactly the bytes written, with no gap or rest.
    EXPECT_EQ(p, bytes.data() + bytes.size());
}

}  // namespace
}  // namespace velmar::testing
