#pragma once

// What the programs and the workbook module velmar_xlsx share beyond the
// workbook reader's interface (table/xlsx/workbook_module.h): the lookup of
// the module's entry points.

#include "table/xlsx/workbook_module.h"

namespace velmar {

// The module's entry point by its C name; throws ExportError when the
// module or the name is missing.
void* XlsxModuleSymbol(const char* name);

}  // namespace velmar
