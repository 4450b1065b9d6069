#pragma once

#include <string>
#include <vector>

#include "panel/alarm_workbook.h"

namespace velmar {

// "DiscreteAlarms" with the 44 columns of a Unified panel's alarm export,
// each text's column once per language of `languages` (the source
// language's first), side by side.
SheetLayout BuiltInUnifiedAlarmLayout(const std::vector<std::string>& languages);

// The Unified panels' alarm workbook (export --format unified-alarms): only
// "DiscreteAlarms" and the custom property TIA_Version ("1.1", a
// template's own value wins). One alarm per message on its own BOOL tag
// (unified_tag.h), trigger bit 0, on the rising edge: ID (first ID - 1 +
// number, further sources behind the previous one's IDs), name, the text in
// each language's column (the source language, `options.language` or
// de-DE, from the source; the others from the translations), class (the
// alarm's, else the option, the template's, "Alarm"). Acknowledgement,
// priority, area and origin keep the template's values, else the export's;
// the further texts and the parameters are "<No value>". `notes` names the
// languages a template and the list do not share. Throws ExportError for a
// template without the columns an alarm needs, for clashing names and IDs
// beyond 2147483647.
PanelWorkbook UnifiedAlarmWorkbook(const std::vector<AlarmSource>& sources, const AlarmWorkbookOptions& options,
                                   const PanelTemplate* layout, std::vector<std::string>& notes);

// The same, each row into `out` once it is made, after every refusal;
// gives the workbook's properties.
std::vector<WorkbookProperty> WriteUnifiedAlarms(AlarmSources& sources,
                                                 const AlarmWorkbookOptions& options, const PanelTemplate* layout,
                                                 std::vector<std::string>& notes, WorkbookSink& out);

}  // namespace velmar
