// The words of a portal text source: keywords, names and comments.

#include "engine/portal_source_words.h"

#include <gtest/gtest.h>

#include <string>

namespace velmar::testing {
namespace {

using namespace velmar::portal;

TEST(PortalSourceWordsTest, KeywordsAndWords)
{
    EXPECT_TRUE(SameWord("S7_Optimized_Access", "s7_optimized_access"));
    EXPECT_TRUE(SameWord("", ""));
    EXPECT_FALSE(SameWord("TRUE", "TRUE "));
    EXPECT_FALSE(SameWord("\xC4", "\xE4"));  // only ASCII letters fold
    struct Case {
        const char* line;
        const char* word;
    };
    const Case cases[] = {
        {"DATA_BLOCK \"Faults\"", "DATA_BLOCK"},
        {"end_struct;", "END_STRUCT"},
        {"Stoer_0001 : Bool;", "STOER_0001"},
        {"\"Faults\"", ""},
        {"", ""},
        {"\xC3\xA4nderung : Bool;", "\xC3\xA4NDERUNG"},  // a name's UTF-8 bytes belong to it
    };
    for (const Case& c : cases)
        EXPECT_EQ(LeadingWord(c.line), c.word) << c.line;
}

TEST(PortalSourceWordsTest, TheCommentOutsideQuotes)
{
    struct Case {
        const char* line;
        std::size_t start;
        const char* comment;  // of the text behind "//", where there is one
    };
    constexpr std::size_t kNone = std::string::npos;
    const Case cases[] = {
        {"A : Bool; // Motor", 10, "Motor"},
        {"A : Bool;//Motor  ", 9, "Motor"},
        {"A : Bool; //  two blanks", 10, " two blanks"},  // only the export's one blank goes
        {"A : String := 'a//b'; // c", 22, "c"},
        {"\"a//b\" : Bool;", kNone, ""},
        {"A : String := 'it''s'; // c", 23, "c"},  // a doubled quote ends and starts again
        {"A : Bool; /", kNone, ""},
        {"A : Bool; //", 10, ""},
    };
    for (const Case& c : cases) {
        const std::string_view line = c.line;
        const std::size_t start = CommentStart(line);
        EXPECT_EQ(start, c.start) << c.line;
        if (start != kNone)
            EXPECT_EQ(CommentText(line.substr(start + 2)), c.comment) << c.line;
    }
}

}  // namespace
}  // namespace velmar::testing
