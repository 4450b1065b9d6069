#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/user_setting.h"
#include "panel/alarm_workbook.h"

namespace velmar {

// The "Hmi Tags" sheet with the 33 columns of the tag export, the source
// language's display name and comment (`language`).
SheetLayout BuiltInTagLayout(const std::string& language);

// The tag workbook (export --format hmi-tags): "Hmi Tags" with one array of
// words per source over its DB's length at its absolute address, the empty
// "Multiplexing", and the custom property TIA_Version ("1.4", a template's
// own value wins). A template's sheets "Hmi Tags" (else its first) and
// "Multiplexing" give the headers; columns not filled keep the template's
// first tag's values, else the export's defaults ("<No Value>", "False",
// "None", ...). `notes` names the sources left out for want of a DB number;
// ExportError when none is left, for sources on the same tag or DB.
PanelWorkbook TagWorkbook(const std::vector<AlarmSource>& sources, const AlarmWorkbookOptions& options,
                          const PanelTemplate* layout, std::vector<std::string>& notes);

// The setting that would write the tag a note of TagWorkbook says is left
// out (the DB number), for the edge to name; None for any other note.
UserSetting SettingOfNote(std::string_view note);

}  // namespace velmar
