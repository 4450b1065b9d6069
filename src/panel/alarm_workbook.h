#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "panel/alarm_list.h"
#include "export/workbook.h"

namespace velmar {

// The choices of an alarm workbook; texts in UTF-8.
struct AlarmWorkbookOptions {
    std::string tag;                        // trigger tag; empty: each source's block name
    std::optional<std::string> alarmClass;  // else the template's, else "Errors"
    std::optional<std::string> language;    // else the template's first, else "de-DE"
    // The further languages written beside the source language, in order;
    // their texts come from each alarm's translations.
    std::vector<std::string> languages;
    std::int64_t firstId = 1;               // the ID of message 1
    std::optional<std::string> connection;  // else the template's, else "HMI_Verbindung_1"
    std::optional<std::int32_t> db;         // else the number in the block's name
    std::string templatePath;               // empty: the built-in layout
};

// One sheet's layout: its name, its header, and the values of a template's
// first alarm (or tag), kept in the columns that are not filled.
struct SheetLayout {
    std::string name;
    std::vector<std::string> header;
    std::vector<std::string> values;
};

struct AlarmLayout {
    SheetLayout alarms;
    std::optional<SheetLayout> tags;  // nothing: no tag sheet
};

// "DiscreteAlarms" with the columns of the engineering software's versions
// 14 and 15 and "Hmi Tags" with the trigger tag's columns.
AlarmLayout BuiltInAlarmLayout(const std::string& language);

// The layout of a template workbook: its sheet "DiscreteAlarms" (else its
// first sheet) and its sheet "Hmi Tags" if there is one; header in row 1,
// kept values in row 2. Throws IoError, ExportError.
AlarmLayout ReadAlarmTemplate(const std::string& path);

// The workbook's sheets. Per alarm: ID (first ID - 1 + number; a further
// source continues behind the previous one's IDs), name (tag_number), the
// text in the language's column, class, trigger tag and the bit of its
// BOOL's address; settings
// columns (class, group, report, acknowledgement) keep the template's
// value, else their default; unknown columns keep the template's value.
// The tag sheet gets one array of words over the DB's length per source
// whose DB number is known, at its absolute address; `notes` says which are
// left out and why. Throws ExportError for a layout without the columns an
// alarm needs, for sources on the same tag or DB and for IDs beyond
// 2147483647.
std::vector<WorkbookSheet> AlarmSheets(const std::vector<AlarmSource>& sources, const AlarmWorkbookOptions& options,
                                       const AlarmLayout& layout, std::vector<std::string>& notes);

}  // namespace velmar
