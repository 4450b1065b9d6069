/*
 * Finds out what kind of file a table is and passes its rows from the matching reader to the
 * caller's sink. ReadTextTable makes that choice; ChoicesOf runs the same reading with a sink that
 * keeps only block names, so it meets the same refusals. ReadDelimitedFile skips the choice and
 * splits the file at the given separator.
 */
#include "export/text_table.h"

#include <algorithm>
#include <set>

#include "base/file_names.h"
#include "engine/import_file.h"
#include "export/json_list_reader.h"
#include "export/list_readers.h"
#include "export/message_table.h"
#include "table/column_names.h"
#include "table/csv_records.h"
#include "table/file_kind.h"
#include "table/table_error.h"
#include "table/xlsx/workbook.h"

namespace velmar {

std::string ReadTextTable(const std::string& path, const std::string& sheet, const RowSink& row,
                          const TextChoice& choice, std::vector<std::string>* notes)
{
    if (!FileExists(path))
        throw ExportError(MissingFileReason("Tabelle", path));
    // Only FileKind::Other goes on below the switch; the other kinds return or throw here.
    switch (FileKindOf(path)) {
    case FileKind::Workbook:
        return FromXlsx(path, sheet, row, choice, notes);
    case FileKind::OpenDocument:
        throw TableError(path, "eine OpenDocument-Tabelle (.ods) kann Velmar nicht lesen; bitte als "
                               "„Excel 2007-365 (.xlsx)“ oder als „Text CSV (.csv)“ in UTF-8 speichern");
    case FileKind::Compound:
        // Asked before the .xls refusal, since an encrypted workbook is a compound file too and
        // would otherwise be called an old format.
        if (IsEncrypted(path)) {
            throw TableError(path, "die Arbeitsmappe ist mit einem Kennwort verschlüsselt; bitte ohne "
                                   "Kennwort als „Excel-Arbeitsmappe (.xlsx)“ speichern");
        }
        throw TableError(path, "eine Arbeitsmappe im alten Format .xls (Excel 97-2003) kann Velmar nicht "
                               "lesen; bitte als „Excel-Arbeitsmappe (.xlsx)“ oder „CSV UTF-8“ speichern");
    case FileKind::Other:
        break;
    }
    // Workbooks have returned by now, so a sheet name cannot apply and is refused instead of
    // ignored.
    if (!sheet.empty())
        throw TableError(path, "nur in einer Excel-Arbeitsmappe (.xlsx) ist ein Tabellenblatt zu wählen",
                         UserSetting::Sheet);
    if (IsImportFile(path))
        return FromImportFile(path, row);
    if (IsJsonFile(path))
        return FromJson(path, row, choice);
    // CSV comes last: it takes whatever the two tests above did not claim.
    return FromCsv(path, row, choice, notes);
}

void ReadDelimitedFile(const std::string& path, char separator, const FieldsSink& record)
{
    if (!FileExists(path))
        throw ExportError(MissingFileReason("Datei", path));
    ReadDelimitedRecords(path, separator, [&](Record&& r) { return record(r.line, r.fields); });
}

TableChoices ChoicesOf(const std::string& path, const std::string& sheet)
{
    TableChoices choices;
    if (FileKindOf(path) == FileKind::Workbook)
        choices.sheets = XlsxWorkbook(path).SheetNames();
    // With `everyBlock` a table of several blocks is listed, not refused; `languages` points into
    // `choices`, which the reading fills.
    TextChoice every;
    every.everyBlock = true;
    every.language.clear();
    every.languages = &choices.languages;
    // The blocks of the sheet that would be read (the first of a list of
    // several, not all of them, as a list of translations is read).
    std::string read = sheet;
    // With sheets A and B, neither passing IsDiscreteSheet, A is read; with a single sheet or a
    // discrete one `read` stays empty and the reader decides.
    if (read.empty() && choices.sheets.size() > 1 &&
        std::none_of(choices.sheets.begin(), choices.sheets.end(), IsDiscreteSheet))
        read = choices.sheets.front();
    std::set<std::string> seen;
    // The set drops repeats while the vector keeps the order of first appearance: P3, P1, P3 gives
    // P3, P1.
    ReadTextTable(path, read, [&](TextRow&& row) {
        if (!row.block.empty() && seen.insert(row.block).second)
            choices.blocks.push_back(row.block);
    }, every);
    return choices;
}

}  // namespace velmar
