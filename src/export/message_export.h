#pragma once

#include <string>
#include <vector>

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

// The table's file beside a source: the ".txt" rule with the format's
// extension.
std::string ExportNameFor(const std::string& source, TableFormat format);

}  // namespace velmar
