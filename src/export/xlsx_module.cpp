// The workbook writer is a module of its own (velmar_xlsx, from
// xlsx_table.cpp), loaded the first time a workbook is asked for: linked
// into the programs, libxlsxwriter and what it pulls in (minizip, zlib,
// zstd, OpenSSL's libcrypto) would be loaded at every start of the window.
// Its place relative to the programs' folder is the same in the build tree
// and installed: <bin>/../lib/velmar/modules/, on Windows <bin>/ itself.

#include <filesystem>

#include "base/file_names.h"
#include "base/platform.h"
#include "export/message_table.h"

namespace velmar {

namespace {

using XlsxFactory = MessageTable* (*)(const char* path);

XlsxFactory LoadXlsxFactory()
{
    const std::string path = NameOf(PathOf(platform::ProgramFolder() + "/" VELMAR_XLSX_MODULE).lexically_normal());
    std::string reason;
    void* module = platform::OpenLibrary(path, reason);
    if (!module) {
        throw ExportError("Das Modul für Excel-Arbeitsmappen fehlt oder lässt sich nicht laden: " + reason +
                          ". CSV und JSON gehen ohne es.");
    }
    auto factory = reinterpret_cast<XlsxFactory>(platform::SymbolOf(module, "VelmarMakeXlsxTable"));
    if (!factory)
        throw ExportError("Das Modul für Excel-Arbeitsmappen " + path + " ist unvollständig");
    return factory;
}

}  // namespace

std::unique_ptr<MessageTable> MakeXlsxTable(const std::string& path)
{
    static const XlsxFactory make = LoadXlsxFactory();  // a failure is retried next time
    return std::unique_ptr<MessageTable>(make(path.c_str()));
}

}  // namespace velmar
