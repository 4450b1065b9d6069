#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "table/cell_type.h"
#include "table/file_pieces.h"

struct csv_parser;

namespace velmar {

// A row of a table as read: its fields (UTF-8) and the line it begins on.
struct Record {
    std::int64_t line = 0;
    std::vector<std::string> fields;
    std::vector<CellType> types;  // a workbook's, parallel to fields; none in CSV
    std::vector<MergedRange> merged;  // a workbook's, over Merged fields
};

// True when no field holds anything.
bool IsEmptyRecord(const Record& record);

// Digits alone, blanks around them aside: a number as a table's field
// holds it.
bool IsDigitField(std::string_view field);

// Takes a record; false stops the reading.
using RecordSink = std::function<bool(Record&&)>;

// Why a record was refused: a field longer than a spreadsheet cell, a record
// wider than a sheet, at the line it stands on.
struct CsvFault {
    std::int64_t line = 0;
    std::string reason;
};

// libcsv, fed piece by piece and split at line ends (CR LF, LF or CR alone)
// so that each record knows the line it begins on. A field or a record
// beyond a sheet's bounds stops the reading before libcsv holds more of it
// (Fault() says where); the records come to the sink between libcsv's
// calls, never from inside them.
class CsvRecords {
public:
    CsvRecords(char separator, RecordSink sink);
    ~CsvRecords();
    CsvRecords(const CsvRecords&) = delete;
    CsvRecords& operator=(const CsvRecords&) = delete;

    // False once the sink or a bound has stopped the reading.
    bool Feed(std::string_view text);
    bool Finish();

    const std::optional<CsvFault>& Fault() const noexcept { return fault_; }
    // Throws TableError naming `path` for a fault.
    void CheckFault(const std::string& path) const;
    // The fields of the record being read, up to where it stopped.
    std::vector<std::string>& PendingFields() noexcept { return current_.fields; }

private:
    static void Field(void* data, std::size_t size, void* self);
    static void RecordEnd(int, void* self);
    bool Deliver();

    std::unique_ptr<csv_parser> parser_;
    std::int64_t line_ = 1;
    std::int64_t rowLine_ = 1;  // where the record being read began
    bool afterCr_ = false;
    bool stopped_ = false;
    std::optional<CsvFault> fault_;
    Record current_;
    std::vector<Record> done_;  // ended inside the last call of libcsv
    std::string held_;          // a piece's end that may begin a byte-order mark
    RecordSink sink_;
};

// The fields of the first row that holds any, under `separator`, comments
// of the alarm file aside. A probe: a row too wide or a field too long gives
// the fields before it (a wrong separator makes one long field of a wide
// header); the reading itself refuses such a row.
std::vector<std::string> FirstRow(std::string_view text, char separator);

// The separator that makes the first row a header with a text column, else
// the one that leaves a number alone in the first field: ";" before ","
// before tab; ";" for anything else.
char Separator(std::string_view text);

// True when `line` (a file's first line that holds anything) begins a
// table as the CSV reading takes it: a header naming a column, or a number
// with a field beside it.
bool IsTableStart(std::string_view line);

// The records of a delimited text file: its encoding told from a first
// pass (text_encoding.h), then decoded and split by `separator` in a second,
// a piece of `pieceSize` at a time. Throws IoError and TableError.
void ReadDelimitedRecords(const std::string& path, char separator, const RecordSink& sink,
                          std::size_t pieceSize = kFilePiece);

// The same for a CSV table, its separator told from its first kFilePiece
// bytes (Separator), whatever `pieceSize`.
void ReadCsvRecords(const std::string& path, const RecordSink& sink, std::size_t pieceSize = kFilePiece);

}  // namespace velmar
