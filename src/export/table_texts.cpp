#include "export/table_texts.h"

#include "base/file_names.h"
#include "base/io_error.h"
#include "engine/import_file.h"
#include "export/message_file.h"
#include "export/message_table.h"
#include "export/xlsx_reader.h"

namespace velmar {

TableTexts ReadTableTexts(const std::string& path, const std::string& sheet, const TextChoice& choice,
                          std::optional<std::int32_t> length, const std::function<void()>& eachRow)
{
    TableTexts result;
    FieldTextChecker checker(length);
    try {
        if (KindOfMessageFile(path) == MessageFileKind::Source)
            throw ExportError(path + " ist eine AWL-Quelle, keine Tabelle; export schreibt "
                                     "ihre Meldungen als Tabelle");
        result.block = ReadTextTable(path, sheet, [&](TextRow&& row) {
            if (eachRow)
                eachRow();
            checker.Add(row);
        }, choice, &result.notes);
    } catch (const XlsxReadError& e) {
        result.error = e.what();
    } catch (const ExportError& e) {
        result.error = e.what();
    } catch (const ImportFormatError& e) {
        result.error = path + ": " + e.what();
    } catch (const IoError& e) {
        result.error = path + ": " + WithFullStop(e.what());
    }
    if (!result.error.empty()) {
        result.block.clear();
        result.notes.clear();
        return result;
    }
    result.checked = checker.Finish();
    return result;
}

}  // namespace velmar
