#pragma once

#include <string>
#include <vector>

#include "generator/field_texts.h"

namespace velmar {

// A table of message texts as read from a file.
struct TextTable {
    std::vector<TextRow> rows;
    std::string block;  // the first name in a "Baustein" column, UTF-8; may be empty
};

// Reads a CSV file as export writes it (any order of rows; the header
// "Nummer;Text;..." optional, its columns found by name; ";" or ","
// detected from the first row; UTF-8 with or without byte-order mark, or
// code page 1252 when the bytes are no UTF-8), or an import file (":N: " and
// ":T: " pairs, code page 1252). Throws IoError, ExportError (a missing
// file, a table without a text column) and ImportFormatError.
TextTable ReadTextTable(const std::string& path);

}  // namespace velmar
