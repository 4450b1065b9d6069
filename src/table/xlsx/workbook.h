#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "table/cell_type.h"

namespace velmar {

// What one reading of a workbook may hold beyond the bounds of a sheet
// (cells, rows, columns), so that a few KB of zipped XML cannot unpack to
// gigabytes; more is refused (TableError). A test may make them small.
struct XlsxBounds {
    // The texts of one row together.
    std::size_t rowBytes = 16 * 1024 * 1024;
    // The shared strings' texts that one reading of a sheet hands out,
    // each reference counted: a few bytes of XML each, they could repeat one
    // long text without end.
    std::size_t sharedTextBytes = 32 * 1024 * 1024;
    // The custom document properties' names and values together.
    std::size_t propertyBytes = 1024 * 1024;
};

// One row of a sheet as it stands in the workbook.
struct XlsxRow {
    std::int64_t number = 0;  // 1-based row number in the sheet
    // Cell texts in UTF-8 by column (A = 0). Empty cells in between are
    // empty strings, so columns stay aligned; nothing behind the last cell.
    // Shared and inline strings are resolved, numbers are their stored
    // text ("12", "1.5"), error values their code ("#N/A"), booleans "0"/"1".
    // Dates and times are their stored serial number ("45292.5").
    std::vector<std::string> cells;
    // Each cell's kind, parallel to `cells` (Empty in the gaps). A row is
    // widened to its Merged cells up to the first 1024 columns (or its
    // own width).
    std::vector<CellType> types;
    // The merged ranges that make cells of this row Merged.
    std::vector<MergedRange> merged;
};

// An .xlsx workbook (Office Open XML), read through minizip and expat in the
// workbook module velmar_xlsx, which is loaded on the first workbook (an
// ExportError when it is missing). The file is read into memory once; each
// sheet is parsed as it is asked for, its rows handed out one at a time.
// The shared strings are kept while the workbook is open.
class XlsxWorkbook {
public:
    // The reader inside the module (workbook_module.h).
    struct Impl;

    // Throws IoError when the file cannot be read, TableError when it is
    // no workbook. Beside the module's loader (export/xlsx_module.cpp).
    explicit XlsxWorkbook(const std::string& path, const XlsxBounds& bounds = {});
    // A workbook opened by `impl`.
    XlsxWorkbook(std::string path, std::unique_ptr<Impl> impl);
    ~XlsxWorkbook();
    XlsxWorkbook(const XlsxWorkbook&) = delete;
    XlsxWorkbook& operator=(const XlsxWorkbook&) = delete;

    // The sheets' names in workbook order.
    const std::vector<std::string>& SheetNames() const;

    // The custom document properties (docProps/custom.xml) by name, their
    // values' text, in the file's order.
    const std::vector<std::pair<std::string, std::string>>& CustomProperties() const;

    // Index of the sheet named `name` (compared as Excel compares sheet
    // names, without regard to case); throws TableError naming the sheets
    // there are.
    std::size_t SheetIndex(std::string_view name) const;

    // Hands every row of sheet `index` that holds a cell to `row`, in
    // order. Throws TableError.
    void ReadRows(std::size_t index, const std::function<void(XlsxRow&&)>& row) const;

    // The same while `row` returns true; after a false the rest of the sheet
    // is not read.
    void ReadRowsWhile(std::size_t index, const std::function<bool(XlsxRow&&)>& row) const;

    // The whole sheet.
    std::vector<XlsxRow> ReadSheet(std::size_t index) const;

private:
    std::string path_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace velmar
