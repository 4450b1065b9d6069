#pragma once

#include <ostream>

namespace velmar {

// Parses the arguments and runs the chosen subcommand. Everything is written
// to `out` and `err`. Exit code: 0 done, 1 the command failed, 2 usage error.
int RunCli(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace velmar
