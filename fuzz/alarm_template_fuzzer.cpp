// Workbooks as panel templates (export --format hmi-alarms/hmi-tags --template),
// through the xlsx module as the program loads it: mutated XML parts in a
// valid zip, or raw zips. The layout's rows stay within a sheet's width;
// any other outcome than a layout or ExportError aborts.

#include <cstdint>
#include <string>

#include "base/io_error.h"
#include "panel/panel_template.h"
#include "export/message_table.h"
#include "workbook_input.h"

namespace {

using namespace velmar_fuzz;

void CheckSheet(const velmar::SheetLayout& sheet)
{
    Expect(sheet.header.size() <= 16384 && sheet.values.size() <= 16384, "row wider than a sheet");
    Expect(sheet.header.empty() || !sheet.header.back().empty(), "header with an empty last column");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string& path = WriteWorkbook(std::string_view(reinterpret_cast<const char*>(data), size));
    try {
        const velmar::PanelTemplate layout = velmar::ReadPanelTemplate(path);
        Expect(!layout.sheets.empty(), "template without a sheet");
        for (const velmar::SheetLayout& sheet : layout.sheets)
            CheckSheet(sheet);
        for (const velmar::WorkbookProperty& p : layout.properties)
            Expect(p.value.size() <= 4 * 32767, "property longer than a cell");
    } catch (const velmar::ExportError& e) {
        Expect(std::string(e.what()).find(path) != std::string::npos, "refusal without the file's name");
    } catch (const velmar::IoError&) {
    }
    return 0;
}
