#pragma once

// What the workbook writers in the module share of libxlsxwriter: kept
// quiet, its errors told in German, the columns' widths.

#include <xlsxwriter.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace velmar {

// libxlsxwriter prints its own English messages on standard error; the
// program says in German what failed.
class QuietLibrary {
public:
    QuietLibrary();
    ~QuietLibrary();
    QuietLibrary(const QuietLibrary&) = delete;
    QuietLibrary& operator=(const QuietLibrary&) = delete;

private:
    int saved_;
};

// What went wrong, in German; the system's reason where there is one.
std::string ErrorText(lxw_error error, int systemError);

// A column fits its longest entry, counted in characters, up to
// kMaxWidth: longer texts wrap off screen anyway.
inline constexpr std::size_t kMaxWidth = 100;
std::size_t Characters(std::string_view utf8) noexcept;
// The width to set for a column whose longest entry has `characters`.
double ColumnWidth(std::size_t characters) noexcept;

// The refusal of a text longer than a cell holds.
std::string CellTooLong();

}  // namespace velmar
