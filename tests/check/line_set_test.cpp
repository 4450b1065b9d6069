// Rising line numbers kept as bits from the first one on.

#include "check/line_set.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace velmar::testing {
namespace {

std::vector<std::pair<std::int64_t, std::int64_t>> Visited(const LineSet& set)
{
    std::vector<std::pair<std::int64_t, std::int64_t>> out;
    set.ForEach([&](std::int64_t line, std::int64_t index) { out.emplace_back(line, index); });
    return out;
}

TEST(LineSetTest, GivesEachLineInOrderWithItsIndex)
{
    struct Case {
        std::vector<std::int64_t> lines;
    };
    const Case cases[] = {
        {{}},
        {{1}},
        {{7, 8, 9}},
        {{5, 68, 69, 133}},              // across words of 64 bits
        {{1000000, 1000063, 1000064}},   // far from line 1: bits from the first on
        {{2, 2, 3}},                     // a line added twice is one line
    };
    for (const Case& c : cases) {
        LineSet set;
        for (std::int64_t line : c.lines)
            set.Add(line);
        std::vector<std::pair<std::int64_t, std::int64_t>> expected;
        for (std::int64_t line : c.lines) {
            if (expected.empty() || expected.back().first != line)
                expected.emplace_back(line, static_cast<std::int64_t>(expected.size()));
        }
        EXPECT_EQ(Visited(set), expected) << c.lines.size() << " lines";
    }
}

TEST(LineSetTest, ClearStartsAfresh)
{
    LineSet set;
    set.Add(100);
    set.Add(164);
    set.Clear();
    EXPECT_TRUE(Visited(set).empty());
    set.Add(3);  // now the first: earlier than before
    EXPECT_EQ(Visited(set), (std::vector<std::pair<std::int64_t, std::int64_t>>{{3, 0}}));
}

}  // namespace
}  // namespace velmar::testing
