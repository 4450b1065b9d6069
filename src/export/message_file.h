#pragma once

#include <string>
#include <vector>

#include "engine/message_list.h"
#include "export/text_table.h"
#include "engine/portal_file.h"

namespace velmar {

// Which reader reads a file of messages; generate --texts and diff both ask
// here, so that they read a file alike.
enum class MessageFileKind {
    Source,  // an AWL source, read by the conversion's rules, or a portal block (portal_file.h)
    Table,   // for ReadTextTable: a workbook, an import file or CSV
    Empty,   // nothing but blanks and line ends: a table without rows
};

// A spreadsheet's own file (a workbook), an import file and a file whose first line
// that holds anything begins a table (IsTableStart) are tables; otherwise a
// file that has a line holding "STRUCT", where the conversion begins, is a
// source. A file beginning with a DATA_BLOCK line but without such a line is
// refused (TableError): its messages cannot be read. Anything else is left
// to the table reader, which refuses what is no table; so is a first line
// over kListLineLimit, while a later one before the declaration is refused
// (TableError). Throws IoError.
MessageFileKind KindOfMessageFile(const std::string& path);

// An empty file is no list of messages, not even an empty one: TableError
// with the one reason every command gives for it.
[[noreturn]] void RefuseEmptyFile(const std::string& path);

// What is read of a table of several sheets, blocks or languages, as
// ReadTextTable takes it; a source has one of each.
struct TableReading {
    std::string sheet;
    TextChoice choice;
    PortalReading portal;  // a portal block's language and types
};

// The messages of a source or a table, one by one, number and text in
// UTF-8: a source's as the conversion reads them (code page 1252), a
// table's row by row through ReadTextTable (its number without the blanks
// around it, its row as `line`). Memory holds one row, not the list.
// Throws IoError, ImportFormatError (without the path), ExportError and
// TableError (with it); `exists` false for a missing file. A line over
// kListLineLimit is refused, in a source (ExportError) as in an import file
// (ImportFormatError). An empty
// file is refused (ExportError): it is no list, not an empty one.
// A portal block is read as `reading.portal` says (its texts already UTF-8).
MessageListInfo ReadMessageFile(const std::string& path, const MessageSink& sink, const TableReading& reading = {});
// The same with each message's further languages (none in a classic source).
MessageListInfo ReadMessageFile(const std::string& path, const TranslatedMessageSink& sink,
                                const TableReading& reading = {});

// The further languages of a table ("Text [xx-XX]", an alarm workbook's
// other "Alarm text [xx-XX]"), in column order; none for a source, an
// import file or a missing file. Reads the table once.
// A portal block's are those of its comments (read as `reading.portal` says).
std::vector<std::string> LanguagesOfMessageFile(const std::string& path, const TableReading& reading = {});

// A table's messages as ReadMessageFile gives them, with the translation
// into `language` as their text (empty where a row has none).
// A portal block's messages with their comment in `language`.
MessageListInfo ReadTranslationFile(const std::string& path, const std::string& language, const MessageSink& sink,
                                    const TableReading& reading = {});

}  // namespace velmar
