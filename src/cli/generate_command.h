#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "cli/command_list.h"
#include "cli/table_choice.h"

namespace velmar {

// velmar-cli generate --name NAME --length TEXT FILE [--force]
// velmar-cli generate --texts TABLE [--sheet NAME] [--language CODE] [--tag NAME] [--first-id N] [--name NAME]
//                    [--length TEXT] FILE [--force]
void RegisterGenerateCommand(CLI::App& app, CommandList& commands);

struct GenerateOptions {
    std::string blockName;  // UTF-8, as typed
    std::string lengthText;
    std::string textsTable;  // empty: every field keeps its placeholder
    TableChoice table;       // --sheet, --language, --tag
    std::int64_t firstId = 1;  // a Unified alarm workbook's ID of message 1
    bool nameGiven = true;
    bool lengthGiven = true;
    std::string fileName;
    bool force = false;
    bool progress = false;  // --progress: rows read, at a terminal
};

// Writes a fault-message DB, empty or with the comments of a table. 0 done, 1 refused or failed (the reason
// is written to `err`).
int GenerateFaultDb(const GenerateOptions& options, std::ostream& out, std::ostream& err);

}  // namespace velmar
