#pragma once

#include <string>

namespace velmar {

// What a file is by its first bytes, as far as a table reader asks.
enum class FileKind {
    Other,         // text: CSV, JSON, an import file
    Workbook,      // a ZIP archive: an .xlsx workbook
    OpenDocument,  // a ZIP archive whose first entry names an OpenDocument type (.ods)
    Compound,      // an OLE compound file: .xls (Excel 97-2003) or an encrypted workbook
};

// Other for a file that cannot be read.
FileKind FileKindOf(const std::string& path);

// True when the file's first bytes are those of a spreadsheet's own format
// (.xlsx, and .ods, .xls or an encrypted workbook, which are refused).
bool IsSpreadsheetFile(const std::string& path);

// True for a compound file holding the stream "EncryptedPackage": a
// workbook encrypted with a password. Throws IoError.
bool IsEncrypted(const std::string& path);

// True when the first character that is no blank or line end (behind a
// byte-order mark) opens a JSON object. Throws IoError.
bool IsJsonFile(const std::string& path);

}  // namespace velmar
