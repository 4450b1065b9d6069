#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "export/workbook.h"
#include "table/column_names.h"
#include "table/xlsx/workbook.h"

namespace velmar {

// What the panel workbooks share: a template from the user's own export,
// read once, and its headers and kept values.

// One sheet's layout: its name, its header, and the values of a template's
// first row (alarm or tag), kept in the columns that are not filled.
struct SheetLayout {
    std::string name;
    std::vector<std::string> header;
    std::vector<std::string> values;
};

struct PanelTemplate {
    std::string path;
    std::vector<SheetLayout> sheets;           // header in row 1, kept values in row 2
    std::vector<WorkbookProperty> properties;  // its custom document properties

    // The sheet named `name` (without regard to case), or nothing.
    const SheetLayout* Sheet(std::string_view name) const;
    // The custom property `name`, or nothing.
    std::optional<std::string> Property(std::string_view name) const;
};

// What a template may hold: its sheets, and the bytes of the headers, kept
// values and properties together (a real export's are a few KB); the
// workbook's own bounds beside them. A test may make them small.
struct TemplateBounds {
    std::size_t sheets = 256;
    std::size_t heldBytes = 4 * 1024 * 1024;
    XlsxBounds workbook;
};

// Reads every sheet's header and first row and the custom properties of
// the workbook `path`. Throws IoError, ExportError (a missing file, a
// workbook without a sheet, one that cannot be read, one beyond `bounds`,
// naming the file).
PanelTemplate ReadPanelTemplate(const std::string& path, const TemplateBounds& bounds = {});

// The custom property every export of the engineering software carries.
inline constexpr std::string_view kVersionProperty = "TIA_Version";

// The culture code in "<prefix> [de-DE], ..." (prefix folded, "alarm text");
// nothing for another header.
std::optional<std::string> HeaderLanguage(const std::string& header, std::string_view prefix);

// The template's value of column `column` as it stands: a whole number as a
// number, nothing as an empty cell.
WorkbookCell KeptCell(const SheetLayout& layout, std::size_t column);

// A setting: the option, else the template's value, else the fallback.
WorkbookCell Setting(const std::optional<std::string>& option, const SheetLayout& layout, std::size_t column,
                     const WorkbookCell& fallback);

// The layout's header as the sheet's first row.
WorkbookRow HeaderRow(const SheetLayout& layout);

}  // namespace velmar
