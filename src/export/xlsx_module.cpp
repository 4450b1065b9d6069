// The workbook writer is a module of its own (velmar_xlsx, from
// xlsx_table.cpp), loaded the first time a workbook is asked for: linked
// into the programs, libxlsxwriter and what it pulls in (minizip, zlib,
// zstd, OpenSSL's libcrypto) would be loaded at every start of the window.
// The module lies beside the programs' folder, as in the build tree and
// in the installed layout: <bin>/../lib/velmar/modules/.

#include <filesystem>

#include "base/platform.h"
#include "export/message_table.h"
#include "export/workbook.h"

namespace velmar {

namespace {

using XlsxFactory = MessageTable* (*)(const char* path);
using WorkbookWriter = void (*)(const char* path, const std::vector<WorkbookSheet>* sheets);

void* LoadXlsxModule()
{
    const std::string path =
        std::filesystem::path(platform::ProgramFolder() + "/../" VELMAR_XLSX_MODULE).lexically_normal().string();
    std::string reason;
    void* module = platform::OpenLibrary(path, reason);
    if (!module) {
        throw ExportError("Das Modul für Excel-Arbeitsmappen fehlt oder lässt sich nicht laden: " + reason +
                          ". CSV und JSON gehen ohne es.");
    }
    return module;
}

void* SymbolOfXlsxModule(const char* name)
{
    static void* const module = LoadXlsxModule();  // a failure is retried next time
    void* symbol = platform::SymbolOf(module, name);
    if (!symbol)
        throw ExportError(std::string("Das Modul für Excel-Arbeitsmappen ist unvollständig: ") + name + " fehlt");
    return symbol;
}

}  // namespace

std::unique_ptr<MessageTable> MakeXlsxTable(const std::string& path)
{
    static const auto make = reinterpret_cast<XlsxFactory>(SymbolOfXlsxModule("VelmarMakeXlsxTable"));
    return std::unique_ptr<MessageTable>(make(path.c_str()));
}

void WriteWorkbook(const std::string& path, const std::vector<WorkbookSheet>& sheets)
{
    static const auto write = reinterpret_cast<WorkbookWriter>(SymbolOfXlsxModule("VelmarWriteWorkbook"));
    write(path.c_str(), &sheets);
}

}  // namespace velmar
