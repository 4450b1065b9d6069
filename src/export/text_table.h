#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "export/text_choice.h"

namespace velmar {

// Reads a table of message texts row by row, for tables of any size: memory
// holds one piece of the file, one record and the distinct block names, not
// the table. A CSV file (";", "," or tab between fields, told from the first
// row; UTF-8 with or without byte-order mark, UTF-16 with one, or code page
// 1252), an .xlsx workbook's sheet `sheet` (text cells only in the text
// column), a JSON list as Velmar writes it, or an import file (code page
// 1252 or UTF-8). A list with languages gives each row its "Text [xx-XX]"
// texts (each language once, by a code as CodeFault takes it; an alarm
// file's "xx-XX=" taken off), "Klasse" ("Alarm class"; blanks alone are
// none) and "Zu prüfen" (codes spelled as their columns);
// TextChoice::language picks its "Text [xx-XX]" as the text. A field of
// more than 32767 characters (UTF-16 units) is refused, naming line and
// column. A header row names its columns ("Nummer" or "Nr", "Text",
// "Meldung" or "Meldetext", "Baustein"); without one, number and text stand
// in the first two columns and the block ("DB 13", "\"Name\"") in the
// fourth, as the list is written (row_assembler.h).
// Gives the block name. Where a table has a trigger bit, the number is bit
// + 1, never an ID; its trigger tag, unless "DB n", becomes a symbolic name
// in quotes. A Unified alarm workbook's number and block come from its ID
// and names instead (TextChoice::firstId), and its "<No value>" is no text.
// Without `sheet`, a workbook's sheet "DiscreteAlarms" is read, and for
// TextChoice::everyBlock every sheet of a workbook of several; alarms of
// other kinds (the other "...Alarms" sheets, rows whose "Alarm type" is not
// discrete) are skipped, and `notes` gets one German line (UTF-8) counting
// them. Throws IoError, ExportError (a missing file), TableError (an
// encoding that cannot be told, a table without a text column, a cell that
// is no text, .xls, .ods or an encrypted workbook, a sheet asked of a text
// file, a broken workbook) and ImportFormatError.
std::string ReadTextTable(const std::string& path, const std::string& sheet, const RowSink& row,
                          const TextChoice& choice = {}, std::vector<std::string>* notes = nullptr);

// What a table offers to choose from before its texts become a block: a
// workbook's sheets, the blocks or trigger tags of its rows (in `sheet`, or
// the sheet read without one) and its languages (TextChoice::languages).
// Throws as ReadTextTable.
struct TableChoices {
    std::vector<std::string> sheets;
    std::vector<std::string> blocks;  // UTF-8, in the order of the rows
    std::vector<std::string> languages;
};
TableChoices ChoicesOf(const std::string& path, const std::string& sheet = {});

// The records of a delimited text file (`separator` between fields),
// decoded as ReadTextTable decodes a CSV file, in UTF-8 with the line each
// begins on, under the same bounds; `record` returns false to stop. Throws
// IoError, ExportError (a missing file) and TableError.
using FieldsSink = std::function<bool(std::int64_t line, std::vector<std::string>& fields)>;
void ReadDelimitedFile(const std::string& path, char separator, const FieldsSink& record);

}  // namespace velmar
