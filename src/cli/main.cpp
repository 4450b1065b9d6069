#include <iostream>

#include "base/temporary_files.h"
#include "cli/cli.h"

int main(int argc, char** argv)
{
    velmar::RemoveTemporaryFilesOnInterrupt();
    return velmar::RunCli(argc, argv, std::cout, std::cerr);
}
