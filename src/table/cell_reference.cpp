/*
 * Translates between A1 references and numeric positions, with columns counted from 0 and rows
 * from 1. Reading is layered: RangeOf splits at the colon and gives each corner to CellOf, which
 * passes the letters to ColumnOf and parses the rest as the row. A refusal is a plain false, and
 * the outputs may be partly written by then, so callers must not use them.
 */
#include "table/cell_reference.h"

#include <charconv>
#include <utility>

#include "base/numbers.h"
#include "table/spreadsheet_limits.h"

namespace velmar {

bool ColumnOf(std::string_view ref, std::size_t& column)
{
    std::size_t n = 0;
    std::size_t letters = 0;
    for (char c : ref) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 32);
        if (c < 'A' || c > 'Z')
            break;
        // The letters are digits 1 to 26 with no zero: "BC" gives 2 * 26 + 3 = 55, stored as
        // column 54.
        n = n * 26 + static_cast<std::size_t>(c - 'A' + 1);
        if (++letters > 3)
            return false;
    }
    if (letters == 0 || n > kMaxColumns)
        return false;
    column = n - 1;
    return true;
}

bool CellOf(std::string_view ref, std::size_t& column, std::int64_t& row)
{
    const auto digits = ref.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    if (digits == std::string_view::npos || digits == 0 || !ColumnOf(ref.substr(0, digits), column))
        return false;
    const std::string_view number = ref.substr(digits);
    // A sign or trailing text is refused too: "B-5" parses but fails the lower bound, "B5x" leaves
    // `end` short.
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), row);
    return ec == std::errc() && end == number.data() + number.size() && row >= 1 && row <= kMaxRows;
}

bool RangeOf(std::string_view ref, MergedRange& range)
{
    const auto colon = ref.find(':');
    const std::string_view first = ref.substr(0, colon);
    const std::string_view last = colon == std::string_view::npos ? first : ref.substr(colon + 1);
    if (!CellOf(first, range.firstColumn, range.firstRow) || !CellOf(last, range.lastColumn, range.lastRow))
        return false;
    // Rows and columns are swapped independently, so "C7:B5" becomes rows 5 to 7, columns 1 to 2.
    if (range.firstRow > range.lastRow)
        std::swap(range.firstRow, range.lastRow);
    if (range.firstColumn > range.lastColumn)
        std::swap(range.firstColumn, range.lastColumn);
    return true;
}

std::string ColumnLetters(std::size_t column)
{
    std::string letters;
    // For column 43, n = 44 gives 'R' (43 % 26 = 17), then n = 1 gives 'A'.
    for (std::size_t n = column + 1; n > 0; n = (n - 1) / 26)
        letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
    return letters;
}

std::string CellName(std::size_t column, std::int64_t row)
{
    return ColumnLetters(column) + IntToStr(row);
}

}  // namespace velmar
