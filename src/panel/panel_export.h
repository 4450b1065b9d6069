#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "panel/alarm_workbook.h"

namespace velmar {

struct AlarmExport {
    std::int64_t alarms = 0;         // or tags, for the tag workbook
    std::vector<std::string> notes;  // German, UTF-8: what the workbook leaves out
};

// The alarms of `sources`, to be written to `output`. Refused with
// ExportError, before anything is written, for a missing source, an output
// that is one of them, and messages that cannot sit on the bit of their
// number: every such line is named.
std::vector<AlarmSource> ReadAlarmSources(const std::vector<std::string>& sources, const std::string& output);

// The alarm workbook of `sources` (one trigger tag each) into `output`.
// Refused with ExportError, before anything is written, when a message
// cannot sit on the bit of its number: every such line is named.
AlarmExport ExportAlarms(const std::vector<std::string>& sources, const AlarmWorkbookOptions& options,
                         const std::string& output);

// The tag workbook of the same sources' trigger tags, refused alike.
AlarmExport ExportTags(const std::vector<std::string>& sources, const AlarmWorkbookOptions& options,
                       const std::string& output);

}  // namespace velmar
