// The words of the language columns: culture codes in brackets, lists of
// codes, what is no code.

#include "export/language_codes.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace velmar::testing {
namespace {

TEST(LanguageCodesTest, TheCodeInAHeadersBrackets)
{
    struct Case {
        const char* header;
        const char* code;
    };
    // The first closed pair of brackets counts and blanks inside it are trimmed. An opening
    // bracket without a later closing one gives no code, as does an empty pair.
    const Case cases[] = {
        {"Text [en-US]", "en-US"},
        {"Text[en-US]", "en-US"},
        {"Alarm text [ pl-PL ], Alarm text", "pl-PL"},
        {"Text [en-US] [fr-FR]", "en-US"},
        {"Text", ""},
        {"Text [en-US", ""},
        {"Text ]en-US[", ""},
        {"[]", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CodeInBrackets(c.header), c.code) << c.header;
    // Writer and reader of the header must agree, or a list's language column would not be
    // recognised when read back.
    EXPECT_EQ(CodeInBrackets(TranslationHeader("de-AT")), "de-AT");
}

TEST(LanguageCodesTest, CodesOfAListEachOnce)
{
    using Codes = std::vector<std::string>;
    struct Case {
        const char* text;
        Codes codes;
    };
    // Commas, semicolons and blanks all separate, and a run of them yields no empty code. A
    // repeated code keeps its first place.
    const Case cases[] = {
        {"en-US, pl-PL", {"en-US", "pl-PL"}},
        {"en-US;pl-PL en-US", {"en-US", "pl-PL"}},
        {" ,, ;", {}},
        {"", {}},
        {"x y!", {"x", "y!"}},  // what is no code is CodeFault's to say
    };
    for (const Case& c : cases)
        EXPECT_EQ(CodesIn(c.text), c.codes) << c.text;
    EXPECT_EQ(JoinCodes({"en-US", "pl-PL"}), "en-US, pl-PL");
    // Hyphens are no separators, so codes of several parts survive joining and splitting.
    EXPECT_EQ(CodesIn(JoinCodes({"en-US", "zh-Hans-CN"})), (Codes{"en-US", "zh-Hans-CN"}));
    EXPECT_EQ(JoinCodes({}), "");
}

TEST(LanguageCodesTest, WhatIsNoCultureCode)
{
    struct Case {
        const char* code;
        bool valid;
    };
    // Two ASCII letters before the first hyphen are the least, and something must follow it. The
    // length limit is tested on both sides: "ab-" with 17 digits is 20 characters and passes, with
    // 18 it is 21 and fails.
    const Case cases[] = {
        {"en-US", true},        {"de-DE", true},          {"zh-Hans-CN", true}, {"es-419", true},
        {"sr-Latn-RS", true},   {"ab-12345678901234567", true},  // 20 characters
        {"ab-123456789012345678", false},                         // 21
        {"en", false},          {"e-US", false},          {"en-", false},       {"-US", false},
        {"en_US", false},       {"1e-US", false},         {"en-U S", false},    {"", false},
        {"\xC3\xA4n-US", false},
    };
    for (const Case& c : cases) {
        const std::optional<std::string> fault = CodeFault(c.code);
        // An empty optional means a valid code, hence the negation.
        EXPECT_EQ(!fault, c.valid) << c.code;
        // EXPECT_EQ does not end the test, so the message is read just when there is one.
        if (fault)
            EXPECT_EQ(*fault, "„" + std::string(c.code) + "“ ist kein Sprachcode wie en-US");
    }
}

}  // namespace
}  // namespace velmar::testing
