#include "base/blanks.h"

#include <gtest/gtest.h>

#include <string>

namespace velmar {
namespace {

TEST(Blanks, TrimTakesSpacesAndTabsAtEitherEndOnly)
{
    using namespace std::string_literals;
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {" \t \t", ""},
        {" \ta b\t ", "a b"},
        {"a\t\tb", "a\t\tb"},
        {"\r\na\n\r", "\r\na\n\r"},       // line-end bytes are no blanks
        {"\0a\0"s, "\0a\0"s},
        {"\xA0x\xA0", "\xA0x\xA0"},       // nor the cp1252 no-break space
    };
    for (const auto& [text, trimmed] : cases)
        EXPECT_EQ(TrimBlanks(text), trimmed) << text;
}

}  // namespace
}  // namespace velmar
