#pragma once

#include "cli/command_list.h"

namespace velmar {

// velmar-cli diff OLD NEW [--format=text|json] [--sheet NAME] [--language CODE] [--tag NAME]: exit 0 equal, 1 different,
// 2 errors.
void RegisterDiffCommand(CLI::App& app, CommandList& commands);

}  // namespace velmar
