#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "generator/field_texts.h"

namespace velmar {

// A table of message texts as read from a file.
struct TextTable {
    std::vector<TextRow> rows;
    std::string block;  // the one name in a "Baustein" column, UTF-8; may be empty
};

// Reads a table of texts: a CSV file (";", "," or tab between fields, told
// from the first row; UTF-8 with or without byte-order mark, UTF-16 with
// one, or code page 1252), an .xlsx workbook's first sheet or the sheet
// `sheet` (text cells only in the text column), a JSON list as export
// writes it, or an import file (code page 1252 or UTF-8). A list with
// languages gives each row its "Text [xx-XX]" texts (each language once, by
// a code as CodeFault takes it; an alarm file's "xx-XX=" taken off), "Klasse"
// ("Alarm class"; blanks alone are none) and "Zu prüfen" (codes spelled as
// their columns); TextChoice::language picks its "Text [xx-XX]" as the text.
// A field of more than 32767 characters is refused, naming line and column.
// A header row names its columns ("Nummer" or "Nr", "Text", "Meldung" or
// "Meldetext", "Baustein"); without one, number and
// text stand in the first two columns and the block ("DB 13", "\"Name\"")
// in the fourth, as export writes them. Under export's own header the text
// marks of text_protection.h are taken off; elsewhere a text that begins
// with one is refused as unclear. Throws IoError, ExportError (a missing
// file, an encoding that cannot be told, a table without a text column, a
// cell that is no text, .xls, .ods or an encrypted workbook),
// XlsxReadError and ImportFormatError.
TextTable ReadTextTable(const std::string& path, const std::string& sheet = {});

// What to take from a table that holds more than one block's texts.
struct TextChoice {
    // The "Alarm text [xx-XX]" column of an alarm workbook with several.
    std::string language = "de-DE";
    // Only the rows of this block ("Baustein", or an alarm workbook's
    // "Trigger tag"); empty: a table of several blocks is refused.
    std::string block;
    // Every block's rows, each with its block name, where several blocks
    // would be refused.
    bool everyBlock = false;
    // `language` named by the user: a table whose every text column names
    // its language must have that one.
    bool languageChosen = false;
    // A Unified alarm workbook's rows: number = ID - first ID + 1; without
    // it, the number its alarm's name ends with ("Stoermeldungen_P3_0009").
    std::optional<std::int64_t> firstId;
    // Filled, when given, with the languages the table's header offers as
    // `language`, in column order: the codes of an alarm workbook's or
    // alarm file's text columns; for a list with further languages its
    // "Text" column as "de-DE", then theirs. Empty for a table of one text.
    std::vector<std::string>* languages = nullptr;
};

// The same row by row, for tables of any size: memory holds one piece of the
// file (256 KiB), one record and the distinct block names, not the table.
// Gives the block name. Where a table has a trigger bit, the number is bit + 1,
// never an ID; its trigger tag, unless "DB n", becomes a symbolic name in
// quotes. A Unified alarm workbook's number and block come from its ID and
// names instead (TextChoice::firstId), and its "<No value>" is no text.
// Without `sheet`, a workbook's sheet "DiscreteAlarms" is read, and for
// TextChoice::everyBlock every sheet of a workbook of several;
// alarms of other kinds (the other "...Alarms" sheets, rows whose "Alarm
// type" is not discrete) are skipped, and `notes` gets one German line
// (UTF-8) counting them.
using RowSink = std::function<void(TextRow&&)>;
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
// as ReadTextTable.
using FieldsSink = std::function<bool(std::int64_t line, std::vector<std::string>& fields)>;
void ReadDelimitedFile(const std::string& path, char separator, const FieldsSink& record);

// A block's name without the quotes of a symbolic name ("\"Name\"" gives
// "Name"), blanks at either end taken off.
std::string_view UnquotedBlockName(std::string_view name);

// True when the file's first bytes are those of a spreadsheet's own format
// (.xlsx, and .ods, .xls or an encrypted workbook, which are refused).
bool IsSpreadsheetFile(const std::string& path);

// True when `line` (a file's first line that holds anything) begins a
// table as the CSV reading takes it: a header naming a column, or a number
// with a field beside it.
bool IsTableStart(std::string_view line);

}  // namespace velmar
