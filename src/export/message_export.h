#pragma once

#include <functional>
#include <string>
#include <vector>

#include "export/message_table.h"

namespace velmar {

// The message lists of `sources`, one section each, as one table. Every
// source is checked to exist before anything is written (ExportError
// otherwise); read errors throw IoError. The results hold each source's
// count and block name.
// With `languages`, the list carries its language, class and review
// columns, filled from an earlier list where one is given; `note` gets the
// translations to review and the list's numbers that the sources lack.
// `eachMessage`, when given, is called for every message read (to show
// progress); what it throws ends the export with `output` as it was.
std::vector<MessageListInfo> ExportMessages(const std::vector<std::string>& sources,
                                            TableFormat format, const std::string& output,
                                            const LanguageOptions& languages = {}, const NoteSink& note = {},
                                            const std::function<void()>& eachMessage = {});

// The same for a text format, into `sink` (standard output).
std::vector<MessageListInfo> ExportMessages(const std::vector<std::string>& sources,
                                            TableFormat format, ByteSink sink,
                                            const LanguageOptions& languages = {}, const NoteSink& note = {});

// The table's file beside a source: the ".txt" rule with the format's
// extension.
std::string ExportNameFor(const std::string& source, TableFormat format);

}  // namespace velmar
