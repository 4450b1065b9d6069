#pragma once

// What the programs and the workbook module velmar_xlsx share: the mark of
// the module's entry points and the reader's interface behind XlsxWorkbook.

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "table/xlsx/workbook.h"

#ifdef _WIN32
#define VELMAR_MODULE_EXPORT __declspec(dllexport)
#else
#define VELMAR_MODULE_EXPORT __attribute__((visibility("default")))
#endif

namespace velmar {

// An open workbook inside the module.
struct XlsxWorkbook::Impl {
    virtual ~Impl() = default;
    virtual const std::vector<std::string>& SheetNames() const = 0;
    virtual const std::vector<std::pair<std::string, std::string>>& CustomProperties() const = 0;
    // Hands rows to `row` until it returns false. Throws TableError.
    virtual void ReadRows(std::size_t index, const std::function<bool(XlsxRow&&)>& row) const = 0;
};

// The module's entry point for reading, by its C name: opens `path` under
// `bounds` or throws IoError or TableError; the caller owns the result.
inline constexpr const char kOpenXlsxWorkbookSymbol[] = "VelmarOpenXlsxWorkbook";
using OpenXlsxWorkbookFunction = XlsxWorkbook::Impl* (*)(const char* path, const XlsxBounds* bounds);

}  // namespace velmar
