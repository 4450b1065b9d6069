// A conversion in a process of its own, for the tests that interrupt one:
//   velmar_convert_child SOURCE IMPORT
// Prints the message count; exit 0, 1 on an I/O error, 2 when refused.
#include <cstdio>

#include "base/io_error.h"
#include "base/temporary_files.h"
#include "engine/conversion.h"

int main(int argc, char** argv)
{
    velmar::RemoveTemporaryFilesOnInterrupt();
    if (argc != 3)
        return 2;
    velmar::Conversion conversion;
    if (conversion.OpenConversion(argv[1], argv[2]) != 0)
        return 2;
    try {
        std::int32_t count = 0;
        while (conversion.Converting())
            count = conversion.ConvertStep();
        std::printf("%d\n", count);
        return 0;
    } catch (const velmar::IoError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
