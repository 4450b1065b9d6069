/*
 * Reads a table into checked block texts and turns the reading errors it knows into one line of
 * text in the result. Rows go one by one from ReadTextTable through a lambda into a
 * FieldTextChecker, whose Finish is reached only when no error was noted. An exception of a type
 * not caught here goes on to the caller.
 */
#include "export/table_texts.h"

#include "base/file_names.h"
#include "base/io_error.h"
#include "base/numbers.h"
#include "engine/import_file.h"
#include "export/message_file.h"
#include "export/message_table.h"
#include "table/xlsx/workbook.h"
#include "table/table_error.h"

namespace velmar {

TableTexts ReadTableTexts(const std::string& path, const std::string& sheet, const TextChoice& choice,
                          std::optional<std::int32_t> length, const std::function<void()>& eachRow)
{
    TableTexts result;
    FieldTextChecker checker(length);
    try {
        const MessageFileKind kind = KindOfMessageFile(path);
        // Thrown inside the try, so this refusal also ends up in `result.error`.
        if (kind == MessageFileKind::Source)
            throw ExportError(path + " ist eine AWL-Quelle, keine Tabelle; export schreibt "
                                     "ihre Meldungen als Tabelle");
        if (kind == MessageFileKind::Empty)
            RefuseEmptyFile(path);
        // A language chosen that lacks a text leaves a comment empty: said.
        std::int64_t untranslated = 0;
        result.block = ReadTextTable(path, sheet, [&](TextRow&& row) {
            if (eachRow)
                eachRow();
            // Adds 1 or 0: a row with an empty text counts only when the user chose the language.
            untranslated += choice.languageChosen && row.text.empty();
            checker.Add(row);
        }, choice, &result.notes);
        if (untranslated > 0)
            result.notes.push_back(IntToStr(untranslated) + (untranslated == 1 ? " Meldung hat" : " Meldungen haben") +
                                   " keinen Text in " + choice.language + ", " +
                                   (untranslated == 1 ? "ihr Kommentar bleibt" : "ihre Kommentare bleiben") + " leer");
    } catch (const TableError& e) {
        result.error = e.what();
        result.wanted = e.Wanted();
    } catch (const ExportError& e) {
        result.error = e.what();
        result.wanted = e.Wanted();
    } catch (const ImportFormatError& e) {
        // These two kinds of message get the path put in front; the two above are taken as they
        // are.
        result.error = path + ": " + e.what();
    } catch (const IoError& e) {
        result.error = path + ": " + WithFullStop(e.what());
    }
    // Notes may have been added before the reading failed; they are dropped so that a result with
    // an error carries no half-read table.
    if (!result.error.empty()) {
        result.block.clear();
        result.notes.clear();
        return result;
    }
    result.checked = checker.Finish();
    return result;
}

}  // namespace velmar
