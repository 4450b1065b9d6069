#pragma once

#include <string>
#include <vector>

namespace CLI {
class App;
}  // namespace CLI

namespace velmar {

// --types FILE, once per file: the exports of the PLC data types (.udt or
// XML) whose members a portal block uses; the same option for every command
// that reads portal blocks.
void AddTypesOption(CLI::App& command, std::vector<std::string>& types);

}  // namespace velmar
