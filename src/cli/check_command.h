#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "cli/command_list.h"
#include "engine/portal_file.h"

namespace velmar {

// velmar-cli check SOURCE... [--format=text|json]
void RegisterCheckCommand(CLI::App& app, CommandList& commands);

// Checks every source. Text: "SOURCE:LINE: warning: TEXT" per finding and a
// summary line per source; JSON: one document on `out`. Missing and
// unreadable sources are reported on `err`. 0 when every source was read and
// none has a finding, 1 otherwise.
// Portal blocks are read as `portal` says.
int RunCheck(const std::vector<std::string>& sources, bool json, std::ostream& out,
             std::ostream& err, const PortalReading& portal = {});

// For convert --check: true when the source exists and has no finding.
// Otherwise the findings (as by check) or the failure are written and the
// result is false.
bool PassesCheck(const std::string& source, std::ostream& out, std::ostream& err);

}  // namespace velmar
