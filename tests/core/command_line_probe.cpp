// Started by windows_test.cpp with a command line of the test's choosing:
// writes the parameters that velmar::ProgramParameters finds in it to the
// file named by VELMAR_PROBE_OUT, each followed by a NUL byte.
#include <cstdio>
#include <cstdlib>

#include "base/command_line.h"

int main()
{
    const char* out = std::getenv("VELMAR_PROBE_OUT");
    if (!out)
        return 2;
    std::FILE* file = std::fopen(out, "wb");
    if (!file)
        return 3;
    for (const std::string& param : velmar::ProgramParameters({})) {
        std::fwrite(param.data(), 1, param.size(), file);
        std::fputc('\0', file);
    }
    return std::fclose(file) == 0 ? 0 : 4;
}
