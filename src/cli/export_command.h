#pragma once

#include "cli/command_list.h"

namespace velmar {

// velmar-cli export SOURCE... [--format csv|xlsx|json] [-o FILE|-]
void RegisterExportCommand(CLI::App& app, CommandList& commands);

}  // namespace velmar
