/*
 * Hands the rows of a CSV table, a workbook or an import file to the caller's sink one by one and
 * returns the block name. CSV records and sheet rows pass through a RowAssembler, which is asked
 * for its block after the last row has been added; an import file builds its rows directly and has
 * no block. Notes on skipped alarms come after the reading, so a sink that throws leaves none from
 * that table.
 */
#include "export/list_readers.h"

#include <algorithm>

#include "base/cp1252.h"
#include "base/numbers.h"
#include "base/utf8.h"
#include "engine/import_file.h"
#include "export/row_assembler.h"
#include "table/xlsx/workbook.h"
#include "table/column_names.h"
#include "table/csv_records.h"
#include "table/table_error.h"
#include "table/text_encoding.h"

namespace velmar {

namespace {

// The alarms on the other alarm sheets of a workbook read from
// "DiscreteAlarms": their rows below the header, counted and named.
void NoteOtherAlarmSheets(const XlsxWorkbook& book, std::size_t read, std::vector<std::string>* notes)
{
    const std::vector<std::string>& names = book.SheetNames();
    // Without `notes` the loop ends at once and no further sheet is read.
    for (std::size_t i = 0; notes && i < names.size(); ++i) {
        if (i == read || !IsAlarmSheet(names[i]))
            continue;
        std::int64_t alarms = 0;
        book.ReadRows(i, [&](XlsxRow&& row) {
            const bool any = std::any_of(row.cells.begin(), row.cells.end(), [](const std::string& c) { return !c.empty(); });
            // Row 1 is the header, and a row of empty cells is no alarm: a header with two filled
            // rows below it counts 2, a header alone 0 and gives no note.
            alarms += row.number > 1 && any;
        });
        if (alarms > 0)
            notes->push_back("Blatt „" + names[i] + "“: " + IntToStr(alarms) + (alarms == 1 ? " Alarm" : " Alarme") +
                             " anderer Art übersprungen, nur „" + std::string(kDiscreteSheet) + "“ gelesen");
    }
}

// A sheet's rows through `rows`.
void ReadSheet(const XlsxWorkbook& book, std::size_t index, RowAssembler& rows)
{
    book.ReadRows(index, [&](XlsxRow&& row) {
        rows.Add(Record{row.number, std::move(row.cells), std::move(row.types), std::move(row.merged)});
    });
}

}  // namespace

std::string FromCsv(const std::string& path, const RowSink& sink, const TextChoice& choice,
                    std::vector<std::string>* notes)
{
    RowAssembler rows(path, sink, choice);
    ReadCsvRecords(path, [&](Record&& r) {
        rows.Add(std::move(r));
        return true;
    });
    std::string block = rows.Block();
    NoteOtherKinds(rows, notes);
    return block;
}

std::string FromXlsx(const std::string& path, const std::string& sheet, const RowSink& sink,
                     const TextChoice& choice, std::vector<std::string>* notes)
{
    const XlsxWorkbook book(path);
    const std::vector<std::string>& names = book.SheetNames();
    std::size_t index = 0;
    bool alarmBook = false;
    if (!sheet.empty()) {
        // A sheet named by the caller wins over the alarm lookup; `alarmBook` then stays false and
        // the other alarm sheets are not noted.
        index = book.SheetIndex(sheet);
    } else if (const auto discrete = std::find_if(names.begin(), names.end(), IsDiscreteSheet);
               discrete != names.end()) {
        index = static_cast<std::size_t>(discrete - names.begin());
        alarmBook = true;
    } else if (!names.empty() &&
               std::all_of(names.begin(), names.end(), [](const std::string& n) { return IsAlarmSheet(n); })) {
        // The names are joined for the refusal, as in „A“, „B“. A workbook without sheets must not
        // end up here, and since all_of holds for an empty range the condition asks for names
        // first.
        std::string list;
        for (const std::string& n : names)
            list += (list.empty() ? "„" : ", „") + n + "“";
        throw TableError(path, "Alarm-Arbeitsmappe ohne Blatt „" + std::string(kDiscreteSheet) + "“, nur " + list +
                                   "; Alarme anderer Art werden keine Meldungen");
    }
    // A list of several sources holds one sheet each, every row naming its
    // block: each sheet is read.
    if (choice.everyBlock && sheet.empty() && !alarmBook && names.size() > 1) {
        // Each sheet gets an assembler of its own, so nothing learned from one sheet's header
        // reaches the next. The first block name that is not empty is returned: sheets giving "",
        // "DB1" and "DB2" return "DB1".
        std::string first;
        for (std::size_t i = 0; i < names.size(); ++i) {
            RowAssembler rows(path, sink, choice);
            ReadSheet(book, i, rows);
            if (first.empty())
                first = rows.Block();
            NoteOtherKinds(rows, notes);
        }
        return first;
    }
    RowAssembler rows(path, sink, choice);
    ReadSheet(book, index, rows);
    std::string block = rows.Block();
    if (alarmBook)
        NoteOtherAlarmSheets(book, index, notes);
    NoteOtherKinds(rows, notes);
    return block;
}

std::string FromImportFile(const std::string& path, const RowSink& sink)
{
    bool anyUtf8 = false;
    std::int64_t otherLine = 0;
    const char* otherField = "";
    // A field of pure ASCII tells nothing, its bytes being the same in both encodings. An "ü"
    // stored as C3 BC is valid UTF-8, stored as the single byte FC it is not. Only the first such
    // field is kept for the refusal, with 0 in `otherLine` meaning none yet.
    auto look = [&](std::string_view field, std::int64_t line, const char* name) {
        if (FindNonAscii(field) == std::string_view::npos)
            return;
        if (IsValidUtf8(field))
            anyUtf8 = true;
        else if (!otherLine)
            otherLine = line, otherField = name;
    };
    ReadImportFile(path, [&](const ListedMessage& m) {
        look(m.number, m.line, "Nummer");
        look(m.text, m.line + 1, "Text");
    }, kListLineLimit);
    if (anyUtf8 && otherLine) {
        // Thrown between the two passes, so the sink has not seen a row of a mixed file.
        throw TableError(path, otherLine,
                         std::string(otherField) + " ist kein UTF-8, die Datei mischt UTF-8 mit einer anderen "
                                                   "Kodierung; bitte ganz als UTF-8 speichern");
    }
    // UTF-8 where any field is, else code page 1252.
    const Encoding encoding = anyUtf8 ? Encoding::Utf8 : Encoding::Cp1252;
    ReadImportFile(path, [&](const ListedMessage& m) {
        sink(TextRow(m.line, ToUtf8(m.number, encoding), ToUtf8(m.text, encoding)));
    }, kListLineLimit);
    return {};
}

}  // namespace velmar
