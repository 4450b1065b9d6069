#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmar {

// Splits a process command line given as one string: characters 1..32 and
// a "" where a parameter would begin are skipped; a parameter runs to the
// first character <= 32 outside double quotes; quoted and unquoted stretches
// join, the quotes dropped. Element 0 is the program's own path.
std::vector<std::string> SplitCommandLine(std::string_view commandLine);

}  // namespace velmar
