#pragma once

#include <string_view>

namespace velmar {

// How a text survives a spreadsheet that opens a CSV file: a text that the
// spreadsheet would take as a formula (a leading "=", "+", "-", "@"), as
// a number, currency, date, time, percentage or truth value ("0009",
// "1.000", "12.03.", "5%", "(5)", "12,50 €", "5. Mai", "Jan-24", "10:30 PM",
// "wahr", "TRUE "), or whose leading tab, line break or apostrophe it would
// alter, is written with an apostrophe in front. Spreadsheets show that
// apostrophe and keep it when they save the file again, as CSV or as a
// workbook; reading a table that carries these marks takes the mark off
// again. The rule takes a text in UTF-8 or code page 1252 alike.
inline constexpr char kTextMark = '\'';

bool NeedsTextMark(std::string_view text) noexcept;

// Whether the field begins with an apostrophe where the rule would have
// set one: the mark to take off. A text typed with an apostrophe in front
// of a plain text ("'Apostroph vorne") has none.
bool HasTextMark(std::string_view field) noexcept;

}  // namespace velmar
