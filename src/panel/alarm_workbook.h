#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "panel/alarm_sources.h"
#include "panel/panel_template.h"
#include "export/workbook.h"

namespace velmar {

// The choices of the panel workbooks (alarms and tags); texts in UTF-8.
struct AlarmWorkbookOptions {
    std::string tag;                        // trigger tag; empty: each source's block name
    std::optional<std::string> alarmClass;  // else the template's, else "Errors"
    // The AWL texts' language, else "de-DE"; a template's column of another
    // language gets the translations, and a language named needs its column.
    std::optional<std::string> language;
    // The further languages written beside the source language, in order;
    // their texts come from each alarm's translations.
    std::vector<std::string> languages;
    std::int64_t firstId = 1;               // the ID of message 1
    std::optional<std::string> connection;  // tags: else the template's, else "HMI_Verbindung_1"
    std::optional<std::int32_t> db;         // tags: else the number in the block's name
    std::string templatePath;               // empty: the built-in layout
    // Called before each row is written (the window's progress); what it
    // throws ends the export, the old file kept.
    std::function<void()> eachRow;
};

// A workbook of the panel formats, given whole.
struct PanelWorkbook {
    std::vector<WorkbookSheet> sheets;
    std::vector<WorkbookProperty> properties;
};

// "DiscreteAlarms" with the columns of the engineering software's versions
// 14 and 15: the alarm text columns of `languages`, the first the source
// language's, and their info text columns.
SheetLayout BuiltInAlarmLayout(const std::vector<std::string>& languages);

// The alarm sheet of a template: "DiscreteAlarms", else its first sheet.
const SheetLayout& AlarmSheetOf(const PanelTemplate& layout);

// The alarm workbook: only "DiscreteAlarms", and the custom property
// TIA_Version ("1.1", a template's own value wins). Per alarm: ID (first ID
// - 1 + number; a further source continues behind the previous one's IDs),
// name (tag_number), its text in each language's column (the source
// language's from the AWL, the others from its translations), class (the
// alarm's, else the option, the template's, "Errors"), trigger tag and the
// bit of its BOOL's address; an acknowledgement tag keeps the template's
// value (its trigger tag becomes the alarm's), its bit the template's offset
// from the trigger bit (trigger_tag.h); group and report keep the template's
// value, else "<No value>", 0 and "False"; unknown columns keep the
// template's value. `notes` names the template's languages the list lacks,
// the alarms left without acknowledgement bit, and a tag sheet of the
// template, which the tag workbook takes. Throws ExportError for a layout without the columns an alarm needs,
// for sources on the same tag or DB and for IDs beyond 2147483647.
PanelWorkbook AlarmWorkbook(const std::vector<AlarmSource>& sources, const AlarmWorkbookOptions& options,
                            const PanelTemplate* layout, std::vector<std::string>& notes);

// The same, each source's rows into `out` as it is read; gives the
// workbook's properties.
std::vector<WorkbookProperty> WriteAlarmWorkbook(AlarmSources& sources, const AlarmWorkbookOptions& options,
                                                 const PanelTemplate* layout, std::vector<std::string>& notes,
                                                 WorkbookSink& out);

}  // namespace velmar
