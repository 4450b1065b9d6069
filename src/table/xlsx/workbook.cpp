// The workbook as the programs see it, outside the module: what it holds
// comes through XlsxWorkbook::Impl.

#include "table/xlsx/workbook.h"

#include "base/utf8.h"
#include "table/table_error.h"
#include "table/xlsx/workbook_module.h"

namespace velmar {

// Takes over impl. The path serves here only to name the file in errors.
XlsxWorkbook::XlsxWorkbook(std::string path, std::unique_ptr<Impl> impl)
    : path_(std::move(path)), impl_(std::move(impl))
{
}

// Defined here because deleting Impl needs its full definition, which workbook.h only declares.
XlsxWorkbook::~XlsxWorkbook() = default;

const std::vector<std::string>& XlsxWorkbook::SheetNames() const
{
    return impl_->SheetNames();
}

const std::vector<std::pair<std::string, std::string>>& XlsxWorkbook::CustomProperties() const
{
    return impl_->CustomProperties();
}

std::size_t XlsxWorkbook::SheetIndex(std::string_view name) const
{
    const std::vector<std::string>& names = impl_->SheetNames();
    // Both sides go through CaselessKey; the first sheet with an equal key wins.
    const std::string key = CaselessKey(name);
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (CaselessKey(names[i]) == key)
            return i;
    }
    // Collects the names for the message, so sheets A and B appear as „A“, „B“. An empty list
    // means the workbook has no sheets and gets its own wording.
    std::string list;
    for (const std::string& n : names)
        list += (list.empty() ? "„" : ", „") + n + "“";
    throw TableError(path_, "kein Tabellenblatt „" + std::string(name) + "“" +
                                (list.empty() ? std::string(", die Arbeitsmappe hat keins") : "; es gibt " + list));
}

void XlsxWorkbook::ReadRows(std::size_t index, const std::function<void(XlsxRow&&)>& row) const
{
    // Wraps the callback in one that always asks for more.
    ReadRowsWhile(index, [&](XlsxRow&& r) {
        row(std::move(r));
        return true;
    });
}

void XlsxWorkbook::ReadRowsWhile(std::size_t index, const std::function<bool(XlsxRow&&)>& row) const
{
    impl_->ReadRows(index, row);
}

std::vector<XlsxRow> XlsxWorkbook::ReadSheet(std::size_t index) const
{
    // Holds the whole sheet in memory. Positions are not row numbers: if only rows 1 and 5 hold
    // cells, rows[1].number is 5.
    std::vector<XlsxRow> rows;
    ReadRows(index, [&](XlsxRow&& r) { rows.push_back(std::move(r)); });
    return rows;
}

}  // namespace velmar
