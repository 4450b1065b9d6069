#pragma once

// The reader inside the module: the package, the date styles, and for each
// sheet asked for its shared strings and its rows.

#include <memory>
#include <string>

#include "table/xlsx/workbook_module.h"

namespace velmar {

// Opens `path`; throws IoError or TableError. What the module's entry point
// VelmarOpenXlsxWorkbook gives; a test may call it in its own process.
std::unique_ptr<XlsxWorkbook::Impl> OpenWorkbookReader(const std::string& path, const XlsxBounds& bounds);

}  // namespace velmar
