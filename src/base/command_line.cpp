#include "base/command_line.h"

#include "base/cp1252.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace velmar {

namespace {

// Codes 1..32 end a parameter outside quotes; the string ends at a NUL.
bool EndsParameter(char c) noexcept
{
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
    return SplitCommandLine(::GetCommandLineA());
#else
    std::vector<std::string> params;
    for (const std::string& argument : arguments) {
        if (!argument.empty())
            params.push_back(argument);
    }
    return params;
#endif
}

std::string ParameterToCp1252(const std::string& parameter)
{
#ifdef _WIN32
    if (::GetACP() == 1252 || parameter.empty())
        return parameter;
    const int size = static_cast<int>(parameter.size());
    const int wide = ::MultiByteToWideChar(CP_ACP, 0, parameter.data(), size, nullptr, 0);
    std::wstring utf16(static_cast<std::size_t>(wide), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, parameter.data(), size, utf16.data(), wide);
    const int bytes = ::WideCharToMultiByte(1252, 0, utf16.data(), wide, nullptr, 0, "?", nullptr);
    std::string text(static_cast<std::size_t>(bytes), '\0');
    ::WideCharToMultiByte(1252, 0, utf16.data(), wide, text.data(), bytes, "?", nullptr);
    return text;
#else
    return Utf8ToCp1252(parameter);
#endif
}

}  // namespace velmar
