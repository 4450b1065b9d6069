#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "panel/alarm_workbook.h"
#include "panel/panel_export.h"

namespace velmar {

// The tag file beside the alarm file (export --format tags-csv): a UTF-16
// tab file (tab_file.h) with "#" comment lines, the column descriptions
// ("#Column A: tag name") among them, and one line per trigger tag: an
// array of words over the DB's length at "DB n DBW 0".

// The tag file's columns: description and the value written where Velmar
// has none of its own.
struct TagFileColumn {
    std::string_view description;
    std::string_view value;
};
extern const std::vector<TagFileColumn> kTagFileColumns;

// Writes one line per source with alarms, stamped with `when`. Throws
// ExportError for a source whose DB number is unknown (neither --db nor
// "DB n" in its name), for sources on one tag or one DB, and IoError; a
// failure leaves the old file.
std::int64_t WriteTagFile(const std::vector<AlarmSource>& sources, const AlarmWorkbookOptions& options,
                          const std::string& output, std::time_t when);

// export --format tags-csv: ReadAlarmSources, then WriteTagFile now.
AlarmExport ExportTagFile(const std::vector<std::string>& sources, const AlarmWorkbookOptions& options,
                          const std::string& output, const LanguageOptions& languages = {}, const NoteSink& note = {});

}  // namespace velmar
