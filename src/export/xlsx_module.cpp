// The workbook writer and reader are a module of their own (velmar_xlsx,
// from the writers here and the reader in table/xlsx/), loaded the first
// time a workbook is asked for: linked
// into the programs, libxlsxwriter and what it pulls in (minizip, zlib,
// zstd, OpenSSL's libcrypto) and expat would be loaded at every start of the window.
// Its place relative to the programs' folder is the same in the build tree
// and installed: <bin>/../lib/velmar/modules/, on Windows <bin>/ itself.

#include <filesystem>

#include "base/file_names.h"
#include "base/platform.h"
#include "export/message_table.h"
#include "export/workbook.h"
#include "export/xlsx_module.h"

namespace velmar {

namespace {

using XlsxFactory = MessageTable* (*)(const char* path);

void* LoadXlsxModule()
{
    const std::string path = NameOf(PathOf(platform::ProgramFolder() + "/" VELMAR_XLSX_MODULE).lexically_normal());
    std::string reason;
    void* module = platform::OpenLibrary(path, reason);
    if (!module) {
        throw ExportError("Das Modul für Excel-Arbeitsmappen fehlt oder lässt sich nicht laden: " + reason +
                          ". CSV und JSON gehen ohne es.");
    }
    return module;
}

}  // namespace

void* XlsxModuleSymbol(const char* name)
{
    static void* const module = LoadXlsxModule();  // a failure is retried next time
    void* symbol = platform::SymbolOf(module, name);
    if (!symbol)
        throw ExportError(std::string("Das Modul für Excel-Arbeitsmappen ist unvollständig (") + name + ")");
    return symbol;
}

std::unique_ptr<MessageTable> MakeXlsxTable(const std::string& path)
{
    const auto make = reinterpret_cast<XlsxFactory>(XlsxModuleSymbol("VelmarMakeXlsxTable"));
    return std::unique_ptr<MessageTable>(make(path.c_str()));
}

void WriteWorkbook(const std::string& path, const std::vector<WorkbookSheet>& sheets,
                   const std::vector<WorkbookProperty>& properties)
{
    using WorkbookWriter = void (*)(const char* path, const std::vector<WorkbookSheet>* sheets,
                                    const std::vector<WorkbookProperty>* properties);
    const auto write = reinterpret_cast<WorkbookWriter>(XlsxModuleSymbol("VelmarWriteWorkbook"));
    write(path.c_str(), &sheets, &properties);
}

std::unique_ptr<WorkbookStream> OpenWorkbookStream(const std::string& path)
{
    using Open = WorkbookStream* (*)(const char* path);
    const auto open = reinterpret_cast<Open>(XlsxModuleSymbol("VelmarOpenWorkbookStream"));
    return std::unique_ptr<WorkbookStream>(open(path.c_str()));
}

// The facade's one part that needs the loader; the rest is in
// table/xlsx/workbook.cpp.
XlsxWorkbook::XlsxWorkbook(const std::string& path, const XlsxBounds& bounds)
    : XlsxWorkbook(path, std::unique_ptr<Impl>(reinterpret_cast<OpenXlsxWorkbookFunction>(
                             XlsxModuleSymbol(kOpenXlsxWorkbookSymbol))(path.c_str(), &bounds)))
{
}

}  // namespace velmar
