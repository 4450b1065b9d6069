#pragma once

#include <string>
#include <vector>

#include "export/text_choice.h"

namespace velmar {

// The readers of a message list by the file's kind, each giving the
// table's block and handing out its rows one by one; `notes` gets a German
// line (UTF-8) for each kind of alarm skipped.

// A CSV table, its encoding and separator told from the file (csv_records.h).
// Throws IoError and TableError.
std::string FromCsv(const std::string& path, const RowSink& sink, const TextChoice& choice,
                    std::vector<std::string>* notes);

// An .xlsx workbook's sheet `sheet`; without one its "DiscreteAlarms" (the
// other alarm sheets counted in `notes`), and for TextChoice::everyBlock
// each sheet of a list of several. Throws IoError, TableError and
// TableError (a workbook).
std::string FromXlsx(const std::string& path, const std::string& sheet, const RowSink& sink,
                     const TextChoice& choice, std::vector<std::string>* notes);

// An import file: written by Velmar in code page 1252, by an editor
// perhaps in UTF-8; one pass tells which (a file of both is refused), the
// second hands out the rows. No block. Throws IoError, TableError and
// ImportFormatError.
std::string FromImportFile(const std::string& path, const RowSink& sink);

}  // namespace velmar
