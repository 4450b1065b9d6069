#pragma once

#include <ostream>
#include <string>

#include "cli/command_list.h"

namespace velmar {

// velmar-cli generate --name NAME --length TEXT FILE [--force]
// velmar-cli generate --texts TABLE [--sheet NAME] [--language CODE] [--tag NAME] [--name NAME] [--length TEXT]
//                    FILE [--force]
void RegisterGenerateCommand(CLI::App& app, CommandList& commands);

struct GenerateOptions {
    std::string blockName;  // UTF-8, as typed
    std::string lengthText;
    std::string textsTable;  // empty: every field keeps its placeholder
    std::string sheet;       // of a workbook; empty: the first
    std::string language = "de-DE";  // the text column of an alarm workbook with several
    std::string tag;                 // the block or trigger tag whose rows count; empty: the only one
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
