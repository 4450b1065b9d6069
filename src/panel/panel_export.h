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

// The alarm workbook of `sources` (one trigger tag each) into `output`.
// Refused with ExportError, before anything is written, when a message
// cannot sit on the bit of its number: every such line is named.
// `languages`: the languages and classes from a message list
// (TakeTranslations), the translations to review going to `note`.
AlarmExport ExportAlarms(const std::vector<std::string>& sources, const AlarmWorkbookOptions& options,
                         const std::string& output, const LanguageOptions& languages = {},
                         const NoteSink& note = {});

// The tag workbook of the same sources' trigger tags, refused alike.
AlarmExport ExportTags(const std::vector<std::string>& sources, const AlarmWorkbookOptions& options,
                       const std::string& output, const LanguageOptions& languages = {},
                       const NoteSink& note = {});

}  // namespace velmar
