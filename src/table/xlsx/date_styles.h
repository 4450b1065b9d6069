#pragma once

// Which cell formats show a date or a time, so that a number in such a cell
// is a Date.

#include <string>
#include <vector>

#include "table/xlsx/xml_part.h"

namespace velmar {

// A number format shows a date or a time: the built-in ones 14-22 and
// 45-47, or a format code (`code`, nullptr for a built-in one) with a date
// or time letter outside quotes and brackets ("dd.mm.yyyy", "[h]:mm", not
// "0.00 \"m\"" or "[Red]0").
bool IsDateFormat(int id, const std::string* code);

// The styles part: by cell format (a cell's s=""), whether it shows a date.
// Throws TableError.
std::vector<bool> ReadDateStyles(PartSource& styles);

}  // namespace velmar
