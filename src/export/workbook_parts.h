#pragma once

// The parts of the workbook written as its rows come, beside its sheets and
// its shared strings: the workbook part and its relationships, the styles,
// the custom document properties, the package's relationships and content
// types.

#include <string>
#include <utility>
#include <vector>

#include "export/workbook.h"

namespace velmar {

namespace ooxml {
inline constexpr const char* kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
inline constexpr const char* kRelationships = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
inline constexpr const char* kPackageRelationships = "http://schemas.openxmlformats.org/package/2006/relationships";
}  // namespace ooxml

// The parts by name, in the order they are written, for the sheets
// "xl/worksheets/sheetN.xml" (1-based) named `sheets`, their styles with a
// bold font as cell format 1, and the shared strings "xl/sharedStrings.xml".
std::vector<std::pair<std::string, std::string>> PackageParts(const std::vector<std::string>& sheets,
                                                              const std::vector<WorkbookProperty>& properties);

}  // namespace velmar
