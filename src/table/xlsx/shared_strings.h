#pragma once

// The shared strings a sheet refers to, and only those: a first pass over
// the sheet finds their indices (and its merged ranges, which stand after
// its rows), a pass over the shared strings part keeps their texts.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "table/xlsx/workbook.h"
#include "table/xlsx/xml_part.h"

namespace velmar {

// The distinct shared strings a sheet may use, and their bytes together
// (the workbook's other shared strings are skipped).
inline constexpr std::size_t kMaxSharedStrings = 262144;
inline constexpr std::size_t kMaxSharedBytes = 16 * 1024 * 1024;

// The indices in order (`used`) and their texts beside them, as many as the
// list has (`texts`; a used index past it has none). `count` is the list's
// length.
struct SharedStrings {
    std::vector<std::uint32_t> used;
    std::vector<std::string> texts;
    std::uint64_t count = 0;
};

// The first pass over a sheet: the shared strings it uses and its merged
// ranges, those by their first row. Throws TableError.
void ScanSheet(PartSource& sheet, SharedStrings& strings, std::vector<MergedRange>& merged);

// The texts of `strings.used` from the shared strings part; the rest of a
// long list behind the last used one is not read. Throws TableError.
void ReadSharedTexts(PartSource& part, SharedStrings& strings);

}  // namespace velmar
