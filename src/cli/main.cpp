/*
 * Prepares interrupt handling and the console, then passes the arguments and standard streams to
 * RunCli, whose result becomes the exit code.
 */
#include <iostream>
#include <string>
#include <vector>

#include "base/platform.h"
#include "base/temporary_files.h"
#include "cli/cli.h"

int main(int argc, char** argv)
{
    velmar::RemoveTemporaryFilesOnInterrupt();
    velmar::platform::UseUtf8Console();
    // File names in UTF-8 on every system; on Windows wildcards expanded.
    const std::vector<std::string> arguments = velmar::platform::ProgramArguments(argc, argv);
    // Borrows from `arguments`, which must stay unchanged until RunCli returns.
    std::vector<const char*> args;
    for (const std::string& argument : arguments)
        args.push_back(argument.c_str());
    return velmar::RunCli(static_cast<int>(args.size()), args.data(), std::cout, std::cerr);
}
