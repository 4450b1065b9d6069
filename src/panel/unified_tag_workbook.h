#pragma once

#include <string>
#include <vector>

#include "panel/alarm_workbook.h"

namespace velmar {

// "Hmi Tags" with the 30 columns of a Unified panel's tag export, the
// comment once per language of `languages`.
SheetLayout BuiltInUnifiedTagLayout(const std::vector<std::string>& languages);

// The Unified panels' tag workbook (export --format unified-tags): "Hmi
// Tags" with one BOOL tag per message (unified_tag.h), its text as the
// comment in each language, over connection HMI_Connection_1
// (`options.connection`), acquired cyclically every second; the empty
// "Substitute Value Usage"; the custom property TIA_Version ("1.7", a
// template's own value wins). A template's "Hmi Tags" (else its first
// sheet) gives the header and, in the columns not filled, its first tag's
// values; its other sheets are written with their headers. Throws
// ExportError for a template without Name, PLC tag or Address, for
// clashing names, and when no source has messages.
PanelWorkbook UnifiedTagWorkbook(const std::vector<AlarmSource>& sources, const AlarmWorkbookOptions& options,
                                 const PanelTemplate* layout, std::vector<std::string>& notes);

// The same, each row into `out` once it is made, after every refusal;
// gives the workbook's properties.
std::vector<WorkbookProperty> WriteUnifiedTags(AlarmSources& sources,
                                               const AlarmWorkbookOptions& options, const PanelTemplate* layout,
                                               std::vector<std::string>& notes, WorkbookSink& out);

}  // namespace velmar
