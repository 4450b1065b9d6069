#pragma once

// A sheet's rows, parsed one at a time: each row is handed out before the
// next is read, its cells' texts resolved (shared strings, inline strings,
// escapes), their kinds told (dates by their cell format), the cells that
// merged ranges cover marked.

#include <cstdint>
#include <functional>
#include <vector>

#include "table/xlsx/shared_strings.h"
#include "table/xlsx/workbook.h"
#include "table/xlsx/xml_part.h"

namespace velmar {

class SheetRowParser {
public:
    // What the sheet refers to, found before (ScanSheet, ReadSharedTexts,
    // ReadDateStyles); all of it outlives the parser.
    SheetRowParser(const SharedStrings& shared, const std::vector<bool>& dateStyles,
                   const std::vector<MergedRange>& merged, const XlsxBounds& bounds)
        : shared_(shared), dateStyles_(dateStyles), merged_(merged), bounds_(bounds)
    {
    }

    // Hands every row of `sheet` that holds a cell to `row`, in order, until
    // it returns false. Throws TableError; what `row` throws passes through.
    void Read(PartSource& sheet, const std::function<bool(XlsxRow&&)>& row) const;

private:
    const SharedStrings& shared_;
    const std::vector<bool>& dateStyles_;
    const std::vector<MergedRange>& merged_;
    const XlsxBounds& bounds_;
};

}  // namespace velmar
