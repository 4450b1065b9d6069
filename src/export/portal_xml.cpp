// ReadPortalXml through the workbook module, where expat is (see
// xlsx_module.cpp): the programs start without it.

#include "export/portal_xml.h"

#include "export/message_table.h"
#include "export/xlsx_module.h"

namespace velmar {

PortalBlock ReadPortalXml(const std::string& path, const PortalXmlLimits& limits)
{
    ReadPortalXmlFunction read = nullptr;
    try {
        read = reinterpret_cast<ReadPortalXmlFunction>(XlsxModuleSymbol(kReadPortalXmlSymbol));
    } catch (const ExportError& e) {
        throw ExportError(path + ": das XML des Portals liest Velmar mit dem Modul für Arbeitsmappen. " + e.what());
    }
    PortalBlock block;
    read(path.c_str(), &limits, &block);
    return block;
}

}  // namespace velmar
