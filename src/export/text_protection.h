#pragma once

#include <string_view>

namespace velmar {

// How a text survives a spreadsheet that opens a CSV file: a text that the
// spreadsheet would take as a formula (a leading "=", "+", "-", "@"), as
// a number, date or percentage ("0009", "1.000", "12.03.", "5%"), or whose
// leading tab, line break or apostrophe it would alter, is written with an
// apostrophe in front. Spreadsheets show that apostrophe and keep it when
// they save the file again; reading a CSV file takes one leading apostrophe
// off again. The rule looks at ASCII characters only, so it holds for code
// page 1252 and UTF-8 alike.
inline constexpr char kTextMark = '\'';

bool NeedsTextMark(std::string_view text) noexcept;

// The text without its mark, as written by a CSV export.
std::string_view WithoutTextMark(std::string_view field) noexcept;

}  // namespace velmar
