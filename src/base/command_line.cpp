/*
 * Turns the process's command line into a list of parameters. On Windows ProgramParameters has
 * SplitCommandLine cut up the one string that the platform layer gives; elsewhere it only filters
 * a list that is already split. The splitter alternates between skipping separators and collecting
 * one parameter.
 */
#include "base/command_line.h"

#include "base/platform.h"

namespace velmar {

namespace {

// Codes 1..32 end a parameter outside quotes; the string ends at a NUL.
bool EndsParameter(char c) noexcept
{
    // Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed and would
    // split a parameter.
    return static_cast<unsigned char>(c) <= ' ';
}

}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view commandLine)
{
    // A NUL ends the command line, as it would in the process's own string.
    if (const auto nul = commandLine.find('\0'); nul != std::string_view::npos)
        commandLine = commandLine.substr(0, nul);

    std::vector<std::string> params;
    std::size_t i = 0;
    const std::size_t n = commandLine.size();
    for (;;) {
        // Repeats because blanks may follow a skipped "" and another "" may follow those.
        for (;;) {
            while (i < n && EndsParameter(commandLine[i]))
                ++i;
            if (i + 1 < n && commandLine[i] == '"' && commandLine[i + 1] == '"')
                i += 2;
            else
                break;
        }
        if (i >= n)
            break;
        std::string param;
        while (i < n && !EndsParameter(commandLine[i])) {
            if (commandLine[i] == '"') {
                ++i;
                // Blanks count as text here, so a" b"c gives "a bc"; an unclosed quote runs to the
                // end.
                while (i < n && commandLine[i] != '"')
                    param.push_back(commandLine[i++]);
                if (i < n)
                    ++i;  // the closing quote
            } else {
                param.push_back(commandLine[i++]);
            }
        }
        params.push_back(std::move(param));
    }
    return params;
}

std::vector<std::string> ProgramParameters(const std::vector<std::string>& arguments)
{
#ifdef _WIN32
    (void)arguments;
    return SplitCommandLine(platform::ProcessCommandLine());
#else
    std::vector<std::string> params;
    for (const std::string& argument : arguments) {
        if (!argument.empty())
            params.push_back(argument);
    }
    return params;
#endif
}

}  // namespace velmar
