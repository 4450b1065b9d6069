#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "generator/field_texts.h"

namespace velmar {

// A table of message texts as read from a file.
struct TextTable {
    std::vector<TextRow> rows;
    std::string block;  // the first name in a "Baustein" column, UTF-8; may be empty
};

// Reads a table of texts: a CSV file (";", "," or tab between fields, told
// from the first row; UTF-8 with or without byte-order mark, UTF-16 with
// one, or code page 1252; texts with the text mark of text_protection.h
// taken off), an .xlsx workbook's first sheet or the sheet `sheet`, or an
// import file (code page 1252 or UTF-8). A header row names its columns
// ("Nummer" or "Nr", "Text", "Meldung" or "Meldetext", "Baustein"); without
// one, number and text stand in the first two columns and the block in the
// fourth, as export writes them. Throws IoError, ExportError (a missing
// file, an encoding that cannot be told, a table without a text column),
// XlsxReadError and ImportFormatError.
TextTable ReadTextTable(const std::string& path, const std::string& sheet = {});

// The same row by row, for tables of any size: memory holds one piece of the
// file (256 KiB) and one record, not the table. Gives the block name.
using RowSink = std::function<void(TextRow&&)>;
std::string ReadTextTable(const std::string& path, const std::string& sheet, const RowSink& row);

// True when the file begins as a zip container does, as an .xlsx workbook.
bool IsWorkbook(const std::string& path);

// True when `line` (a file's first line that holds anything) begins a
// table as the CSV reading takes it: a header naming a column, or a number
// with a field beside it.
bool IsTableStart(std::string_view line);

}  // namespace velmar
