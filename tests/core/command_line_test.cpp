#include "base/command_line.h"

#include <gtest/gtest.h>

namespace velmar {
namespace {

using Params = std::vector<std::string>;

TEST(CommandLine, Splitting)
{
    using namespace std::string_literals;
    const std::pair<std::string, Params> cases[] = {
        {"prog a b", {"prog", "a", "b"}},
        {"", {}},
        {"   ", {}},
        {"prog", {"prog"}},
        {"  \t prog\ta\x01" "b\x1F" "c  ", {"prog", "a", "b", "c"}},
        {R"("C:\Program Files\v.exe" "my file.awl" out.txt)", {R"(C:\Program Files\v.exe)", "my file.awl", "out.txt"}},
        {R"(prog "" a b)", {"prog", "a", "b"}},
        {R"(prog x "" y)", {"prog", "x", "y"}},
        {R"(prog "" "" )", {"prog"}},
        {R"(""prog a)", {"prog", "a"}},
        {R"(prog """a b")", {"prog", "a b"}},
        {R"(prog a""b)", {"prog", "ab"}},
        {R"(prog ab"c d"ef)", {"prog", "abc def"}},
        {R"(prog "a b"c "d")", {"prog", "a bc", "d"}},
        {R"(prog "unterminated arg)", {"prog", "unterminated arg"}},
        {R"(prog " a)", {"prog", " a"}},
        {"prog \xE4\xF6\xA0x", {"prog", "\xE4\xF6\xA0x"}},
        {"prog a\0b"s, {"prog", "a"}},
        {R"(C:\velmar.exe "D:\Projekt 1\DB13.AWL" D:\out.txt extra)",
         {R"(C:\velmar.exe)", R"(D:\Projekt 1\DB13.AWL)", R"(D:\out.txt)", "extra"}},
    };
    for (const auto& [line, params] : cases)
        EXPECT_EQ(SplitCommandLine(line), params) << line;
}

#ifndef _WIN32
// The shell has split the arguments; only empty ones are dropped, as the
// Windows rule never gives one. (The Windows rule over the real command line
// is tested in windows_test.cpp.)
TEST(CommandLine, ProgramParametersWithoutEmptyArguments)
{
    using Params = std::vector<std::string>;
    const std::pair<Params, Params> cases[] = {
        {{"prog"}, {"prog"}},
        {{"prog", "", "a", "b"}, {"prog", "a", "b"}},
        {{"prog", "a", "", "", "b"}, {"prog", "a", "b"}},
        {{"prog", " ", "b"}, {"prog", " ", "b"}},  // a blank is a name
    };
    for (const auto& [arguments, params] : cases)
        EXPECT_EQ(ProgramParameters(arguments), params);
}
#endif

}  // namespace
}  // namespace velmar
