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

// The program's parameters, element 0 the program itself. On Windows the
// process's own command line (in UTF-8, from its UTF-16 form) split
// by SplitCommandLine; `arguments` is not looked at, as the C run-time
// splits by other rules. Elsewhere there is no such string: the shell has
// split `arguments`, whose empty elements are dropped, as the Windows rule
// never gives one.
std::vector<std::string> ProgramParameters(const std::vector<std::string>& arguments);

}  // namespace velmar
