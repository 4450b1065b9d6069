// The alarm workbook, given whole, through libxlsxwriter in the module
// velmar_xlsx (see workbook.h).

#include <xlsxwriter.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "base/numbers.h"
#include "export/message_table.h"
#include "export/workbook.h"
#include "export/xlsx_library.h"
#include "export/xlsx_module.h"
#include "table/spreadsheet_limits.h"
#include "table/xlsx/cell_escapes.h"

namespace velmar {

namespace {

// A whole workbook as given; the header row bold, the widths fitted.
void WriteSheets(const std::string& path, const std::vector<WorkbookSheet>& sheets,
                 const std::vector<WorkbookProperty>& properties)
{
    // Nothing has to be freed when this fails, so the exception is thrown directly and not through
    // the helper below.
    lxw_workbook* workbook = workbook_new(path.c_str());
    if (!workbook)
        throw ExportError("Arbeitsmappe kann nicht angelegt werden");
    // The library is plain C and nothing frees the workbook when an exception passes, so errors up
    // to the close go through here.
    auto fail = [&](const std::string& what) {
        lxw_workbook_free(workbook);
        throw ExportError(what);
    };
    for (const WorkbookProperty& p : properties) {
        if (workbook_set_custom_property_string(workbook, p.name.c_str(), p.value.c_str()) != LXW_NO_ERROR)
            fail("Eigenschaft " + p.name + " der Arbeitsmappe kann nicht gesetzt werden");
    }
    // The format belongs to the workbook and is freed with it.
    lxw_format* bold = workbook_add_format(workbook);
    format_set_bold(bold);
    std::string cell;
    for (const WorkbookSheet& sheet : sheets) {
        lxw_worksheet* ws = workbook_add_worksheet(workbook, sheet.name.c_str());
        if (!ws)
            fail("Tabellenblatt " + sheet.name + " kann nicht angelegt werden");
        // The widest content of each column in characters, started afresh for each sheet.
        std::vector<std::size_t> widths;
        for (std::size_t r = 0; r < sheet.rows.size(); ++r) {
            const WorkbookRow& row = sheet.rows[r];
            // Rows may differ in length; the maximum keeps a short row from cutting off widths
            // already found: after rows of 3 and 2 cells there are still 3.
            widths.resize(std::max(widths.size(), row.size()));
            for (std::size_t c = 0; c < row.size(); ++c) {
                const WorkbookCell& value = row[c];
                const auto rowAt = static_cast<lxw_row_t>(r);
                const auto colAt = static_cast<lxw_col_t>(c);
                lxw_error error = LXW_NO_ERROR;
                // An empty text is treated like an empty cell: nothing is written and the width
                // stays.
                if (value.kind == WorkbookCell::Kind::Text && !value.text.empty()) {
                    // The limit applies to the text as given, before escaping can lengthen it. The
                    // library's own error code is used so that both cases end in the same message
                    // below.
                    if (CellLength(value.text) > kMaxCellCharacters)
                        error = LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED;
                    cell = value.text;
                    // A literal sequence such as _x000D_ would be read by Excel as an escaped
                    // character. The escape works on a copy, and the width is taken from the
                    // unescaped text.
                    EscapeUnderscoreX(cell);
                    if (error == LXW_NO_ERROR)
                        error = worksheet_write_string(ws, rowAt, colAt, cell.c_str(), r == 0 ? bold : nullptr);
                    widths[c] = std::max(widths[c], Characters(value.text));
                } else if (value.kind == WorkbookCell::Kind::Number) {
                    error = worksheet_write_number(ws, rowAt, colAt, value.number, nullptr);
                    // Numbers are not measured; their column gets at least 6 characters.
                    widths[c] = std::max<std::size_t>(widths[c], 6);
                }
                // Rows count from 0 in the library but from 1 in the message, as a spreadsheet
                // shows them.
                if (error == LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED)
                    fail(sheet.name + ", Zeile " + IntToStr(static_cast<std::int64_t>(r + 1)) + ": " + CellTooLong());
                if (error != LXW_NO_ERROR)
                    fail(sheet.name + ", Zeile " + IntToStr(static_cast<std::int64_t>(r + 1)) + ": " +
                         lxw_strerror(error));
            }
        }
        for (std::size_t c = 0; c < widths.size(); ++c) {
            worksheet_set_column(ws, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), ColumnWidth(widths[c]),
                                 nullptr);
        }
    }
    // The close writes the file and frees the workbook even when it fails, so the helper must not
    // be used here: it would free it a second time.
    if (const lxw_error error = workbook_close(workbook); error != LXW_NO_ERROR)
        throw ExportError(std::string("Arbeitsmappe nicht geschrieben: ") + lxw_strerror(error));
}

}  // namespace

}  // namespace velmar

// The whole workbook of the alarm export (see workbook.h).
extern "C" VELMAR_MODULE_EXPORT void VelmarWriteWorkbook(const char* path,
                                                         const std::vector<velmar::WorkbookSheet>* sheets,
                                                         const std::vector<velmar::WorkbookProperty>* properties)
{
    // No pointer may be null, as all are used unchecked. The vectors cross the module boundary as
    // C++ objects, so both sides must be built with the same layout of these types.
    velmar::WriteSheets(path, *sheets, *properties);
}
