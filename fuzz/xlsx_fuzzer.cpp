// Workbooks into the xlsx reader (built into the target, not loaded as the
// module): mutated XML parts in a valid zip, or raw zips. Every row and cell
// handed on must lie in the sheet's range, with its kind beside it and a
// text a cell can hold; any other outcome than rows or TableError (with
// the file's name in front) aborts.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "base/io_error.h"
#include "table/table_error.h"
#include "table/xlsx/workbook_module.h"
#include "workbook_input.h"

extern "C" velmar::XlsxWorkbook::Impl* VelmarOpenXlsxWorkbook(const char* path, const velmar::XlsxBounds* bounds);

namespace {

using namespace velmar_fuzz;

std::size_t Utf16Length(const std::string& s)
{
    std::size_t n = 0;
    for (const char c : s)
        n += ((static_cast<unsigned char>(c) & 0xC0) != 0x80) + (static_cast<unsigned char>(c) >= 0xF0);
    return n;
}

void CheckRow(const velmar::XlsxRow& row, std::int64_t& last)
{
    using velmar::CellType;
    Expect(row.number >= 1 && row.number <= 1048576, "row number out of range");
    (void)last;
    last = row.number;
    Expect(!row.cells.empty() && row.cells.size() <= 16384, "row width out of range");
    Expect(row.types.size() == row.cells.size(), "types not beside the cells");
    Expect(row.types.back() != CellType::Empty, "an empty cell at the row's end");
    for (std::size_t c = 0; c < row.cells.size(); ++c) {
        const CellType t = row.types[c];
        Expect(t >= CellType::Empty && t <= CellType::Merged, "unknown cell type");
        Expect(Utf16Length(row.cells[c]) <= 32767, "cell text longer than a cell holds");
        if (t == CellType::Merged) {
            Expect(c < 1024, "a covered cell marked beyond the first 1024 columns");
            Expect(std::any_of(row.merged.begin(), row.merged.end(),
                               [&](const velmar::MergedRange& m) {
                                   return m.firstColumn <= c && c <= m.lastColumn && m.firstRow <= row.number &&
                                          row.number <= m.lastRow;
                               }),
                   "a Merged cell without its range");
        } else if (t == CellType::Empty || t == CellType::Formula)
            Expect(row.cells[c].empty(), "text in an empty or formula cell");
        else
            Expect(!row.cells[c].empty(), "a cell with a kind but no text");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string& path = WriteWorkbook(std::string_view(reinterpret_cast<const char*>(data), size));
    try {
        std::unique_ptr<velmar::XlsxWorkbook::Impl> book(VelmarOpenXlsxWorkbook(path.c_str(), nullptr));
        const std::size_t sheets = book->SheetNames().size();
        for (std::size_t i = 0; i < sheets && i < 3; ++i) {
            std::int64_t last = 0;
            try {
                book->ReadRows(i, [&](velmar::XlsxRow&& row) {
                    CheckRow(row, last);
                    return true;
                });
            } catch (const velmar::TableError& e) {
                Expect(std::string(e.what()).starts_with(path + ": "), "refusal without the file's name");
            }
        }
    } catch (const velmar::TableError& e) {
        Expect(std::string(e.what()).starts_with(path + ": "), "refusal without the file's name");
    }
    return 0;
}
