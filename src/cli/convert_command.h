#pragma once

#include <ostream>
#include <string>

#include "cli/command_list.h"

namespace velmar {

// velmar-cli convert SOURCE... [-o IMPORT]
void RegisterConvertCommand(CLI::App& app, CommandList& commands);

// Converts one source into `importName` ("-": standard output), replacing
// that file without a question. 0 done, 1 failed (the reason is written to
// `err`).
int ConvertFile(const std::string& sourceName, const std::string& importName,
                std::ostream& out, std::ostream& err);

}  // namespace velmar
