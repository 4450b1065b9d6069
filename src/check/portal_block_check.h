#pragma once

#include <string>

#include "check/source_check.h"

namespace velmar {

// A portal block: what its walk found, and numbers that two Bools share
// (the panels' alarms would share their ID). Findings in line order.
SourceCheckCounts CheckPortalBlock(const std::string& path, const FindingSink& sink, const PortalReading& portal);

}  // namespace velmar
