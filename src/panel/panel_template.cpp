/*
 * Reads a workbook into a PanelTemplate and turns its kept strings back into cells for a new one.
 * ReadPanelTemplate keeps rows 1 and 2 of each sheet as header and values, which share one column
 * index; KeptCell, Setting and HeaderRow rely on that. Errors of the table reader leave as
 * ExportError, so callers handle one kind for an unreadable template.
 */
#include "panel/panel_template.h"

#include <algorithm>

#include "base/file_names.h"
#include "base/numbers.h"
#include "base/utf8.h"
#include "export/export_error.h"
#include "export/message_languages.h"
#include "table/xlsx/workbook.h"
#include "table/table_error.h"

namespace velmar {

const SheetLayout* PanelTemplate::Sheet(std::string_view name) const
{
    const auto it = std::find_if(sheets.begin(), sheets.end(),
                                 [&](const SheetLayout& s) { return CaselessKey(s.name) == CaselessKey(name); });
    // Points into `sheets`, so it holds only while the template lives and that vector is
    // unchanged.
    return it == sheets.end() ? nullptr : &*it;
}

std::optional<std::string> PanelTemplate::Property(std::string_view name) const
{
    for (const WorkbookProperty& p : properties) {
        // Compared exactly, case included, unlike the sheet names.
        if (p.name == name)
            return p.value;
    }
    return std::nullopt;
}

PanelTemplate ReadPanelTemplate(const std::string& path, const TemplateBounds& bounds)
{
    if (!FileExists(path))
        throw ExportError(MissingFileReason("Vorlage", path));
    try {
        const XlsxWorkbook book(path, bounds.workbook);
        PanelTemplate result;
        result.path = path;
        const std::vector<std::string>& names = book.SheetNames();
        if (names.empty())
            throw ExportError("Die Vorlage " + path + " hat kein Tabellenblatt");
        if (names.size() > bounds.sheets)
            throw ExportError("Die Vorlage " + path + " hat " + IntToStr(static_cast<std::int64_t>(names.size())) +
                              " Tabellenblätter, mehr als " + IntToStr(static_cast<std::int64_t>(bounds.sheets)) +
                              "; so viele hat kein Export");
        // Runs on over all sheets and the properties, so the bound is for the template as a whole,
        // not for each sheet.
        std::size_t held = 0;
        auto hold = [&](const std::vector<std::string>& cells) {
            for (const std::string& c : cells)
                held += c.size();
            if (held > bounds.heldBytes)
                throw ExportError("Die Vorlage " + path + " hat in Kopfzeilen, ersten Zeilen und Eigenschaften "
                                  "zusammen mehr als " + IntToStr(static_cast<std::int64_t>(bounds.heldBytes / 1024)) +
                                  " KiB Text; so viel hat kein Export");
        };
        // Rows 1 and 2 alone are kept; the rest of a sheet is not read.
        for (std::size_t i = 0; i < names.size(); ++i) {
            SheetLayout layout{names[i], {}, {}};
            book.ReadRowsWhile(i, [&](XlsxRow&& row) {
                // Goes by the row's number, not by a count of rows: a sheet with rows 1 and 3
                // alone gets no kept values, rather than those of row 3.
                if (row.number > 2)
                    return false;
                // Counted before the move below, which leaves nothing in the row to count.
                hold(row.cells);
                if (row.number == 1)
                    layout.header = std::move(row.cells);
                else
                    layout.values = std::move(row.cells);
                return true;
            });
            // Only empty headers at the end go. One in the middle must stay, or the later headers
            // would no longer match their values: "Name", "", "Path", "" becomes three columns.
            while (!layout.header.empty() && layout.header.back().empty())
                layout.header.pop_back();
            result.sheets.push_back(std::move(layout));
        }
        for (const auto& [name, value] : book.CustomProperties()) {
            hold({name, value});
            result.properties.push_back({name, value});
        }
        return result;
    } catch (const TableError& e) {
        throw ExportError(e.what());
    }
}

std::optional<std::string> HeaderLanguage(const std::string& header, std::string_view prefix)
{
    const std::string folded = FoldedHeader(header);
    // The bracket must follow the prefix directly: with "alarm text", "Alarm text [de-DE]" passes
    // and "Alarm text 2 [de-DE]" does not.
    if (!folded.starts_with(prefix) || folded.compare(prefix.size(), 2, " [") != 0)
        return std::nullopt;
    if (folded.find(']', prefix.size()) == std::string::npos)
        return std::nullopt;
    // Read from the header as written, not from the folded one used for matching.
    return CodeInBrackets(header);
}

WorkbookCell KeptCell(const SheetLayout& layout, std::size_t column)
{
    // The values row can be shorter than the header; a column beyond it counts as empty.
    if (column >= layout.values.size() || layout.values[column].empty())
        return {};
    const std::string& value = layout.values[column];
    // Up to nine digits and nothing else make a number. "100" does; "1 s", "-5", "1.5" and a
    // string of ten digits stay text.
    if (value.size() <= 9 && std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return WorkbookCell::Number(std::stod(value));
    return WorkbookCell::Text(value);
}

WorkbookCell Setting(const std::optional<std::string>& option, const SheetLayout& layout, std::size_t column,
                     const WorkbookCell& fallback)
{
    // Its presence alone decides, so an option set to an empty string still wins over the
    // template.
    if (option)
        return WorkbookCell::Text(*option);
    WorkbookCell kept = KeptCell(layout, column);
    return kept.kind == WorkbookCell::Kind::Empty ? fallback : kept;
}

WorkbookRow HeaderRow(const SheetLayout& layout)
{
    // An empty header in the middle still gives a cell, which keeps the following ones in their
    // columns.
    WorkbookRow row;
    for (const std::string& h : layout.header)
        row.push_back(WorkbookCell::Text(h));
    return row;
}

}  // namespace velmar
