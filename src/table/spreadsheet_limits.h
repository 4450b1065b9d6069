#pragma once

#include <cstddef>
#include <string_view>

namespace velmar {

// What a sheet of a spreadsheet holds at most, and so what Velmar writes
// and reads: a cell's characters, a row's columns.
constexpr std::size_t kMaxCellCharacters = 32767;
constexpr std::size_t kMaxColumns = 16384;

// A cell's length as spreadsheets count it: UTF-16 units, so a character
// beyond U+FFFF counts twice. UTF-8 in.
constexpr std::size_t CellLength(std::string_view utf8) noexcept
{
    std::size_t n = 0;
    for (const char c : utf8) {
        const auto b = static_cast<unsigned char>(c);
        n += (b & 0xC0) != 0x80;
        n += b >= 0xF0;
    }
    return n;
}

}  // namespace velmar
