#pragma once

#include <string>
#include <vector>

#include "export/alarm_workbook.h"
#include "export/message_table.h"

namespace velmar {

// The message lists of `sources`, one section each, as one table. Every
// source is checked to exist before anything is written (ExportError
// otherwise); read errors throw IoError. The results hold each source's
// count and block name.
std::vector<MessageListInfo> ExportMessages(const std::vector<std::string>& sources,
                                            TableFormat format, const std::string& output);

// The same for a text format, into `sink` (standard output).
std::vector<MessageListInfo> ExportMessages(const std::vector<std::string>& sources,
                                            TableFormat format, ByteSink sink);

struct AlarmExport {
    std::int64_t alarms = 0;
    std::vector<std::string> notes;  // German, UTF-8: what the workbook leaves out
};

// The alarm workbook of `sources` (one trigger tag each) into `output`.
// Refused with ExportError, before anything is written, when a message
// cannot sit on the bit of its number: every such line is named.
AlarmExport ExportAlarms(const std::vector<std::string>& sources, const AlarmWorkbookOptions& options,
                         const std::string& output);

// The table's file beside a source: the ".txt" rule with the format's
// extension.
std::string ExportNameFor(const std::string& source, TableFormat format);

}  // namespace velmar
