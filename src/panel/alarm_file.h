#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "panel/alarm_workbook.h"
#include "panel/panel_export.h"

namespace velmar {

// The alarm file of the panel generation between ProTool/Pro and the
// portal (export --format alarms-csv): a UTF-16 tab file (tab_file.h) with
// "//" comment lines, the header line "//Alarm type ..." between two empty
// lines, and one line per alarm, "D" (discrete) first. generate --texts
// reads it back through the table reader (export/text_table.h), which reads
// every table by its header.

// The header line's fields (the first one "//Alarm type") and the values of
// a template's first discrete alarm, kept in the columns not filled.
struct AlarmFileLayout {
    std::vector<std::string> header;
    std::vector<std::string> values;
};

// The columns the software writes: one "Text[xx-XX]" and one
// "Infotext[xx-XX]" per language, `language` first.
AlarmFileLayout BuiltInAlarmFileLayout(const std::string& language, const std::vector<std::string>& languages);

// The layout of one of the user's own alarm files: the header line and its
// first "D" line. Throws IoError, ExportError (no header line).
AlarmFileLayout ReadAlarmFileTemplate(const std::string& path);

// Writes the alarms of `sources` to `output` in the template's layout
// (options.templatePath), else the built-in one, stamped with `when`. Per
// alarm: number = ID (first ID - 1 + message number), class from the alarm,
// else --class, else the template's, else "Errors"; the trigger tag and bit
// as in the alarm workbook, and so the acknowledgement; the source
// language's text ("de-DE=Text"), the further languages' from the alarm's
// translations ("en-US=" where there is none). `notes` names the template's
// languages left empty and the alarms without acknowledgement bit. Throws
// ExportError, IoError; a failure leaves the old file.
std::int64_t WriteAlarmFile(const std::vector<AlarmSource>& sources, const AlarmWorkbookOptions& options,
                            const std::string& output, std::time_t when, std::vector<std::string>& notes);
// The same, each source's lines written as it is read.
std::int64_t WriteAlarmFile(AlarmSources& sources, const AlarmWorkbookOptions& options, const std::string& output,
                            std::time_t when, std::vector<std::string>& notes);

// export --format alarms-csv: ReadAlarmSources, then WriteAlarmFile now.
AlarmExport ExportAlarmFile(const std::vector<std::string>& sources, const AlarmWorkbookOptions& options,
                            const std::string& output, const LanguageOptions& languages = {}, const NoteSink& note = {});

}  // namespace velmar
