#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/portal_block.h"

namespace velmar {

// What the reader holds at most, whatever the file says. The defaults are
// far above what the portal writes for a block; a test turns them small.
struct PortalXmlLimits {
    std::int64_t fileBytes = 64 * 1024 * 1024;  // the file
    int depth = 64;                             // nesting of elements
    std::size_t members = 65536;                // members and element comments together
    std::size_t nameBytes = 4096;               // a name, type, path, culture code, block name or number
    std::size_t commentBytes = 64 * 1024;       // one comment in one language
    std::size_t heldBytes = 16 * 1024 * 1024;   // everything kept, together
    std::size_t pendingBytes = 1024 * 1024;     // one tag with its attributes, one XML comment
                                                // (measured after each piece of 64 KiB read)
};

// Reads the portal's XML export of a global DB (SW.Blocks.GlobalDB, its
// section "Static") or of a PLC data type (SW.Types.PlcStruct, its section
// "None"): name, number, memory layout and the members in declaration order,
// each with the line of its Member element and its comments by culture code
// ("de-DE", the empty code for a text without one); empty ones are left out. Elements are matched by their
// local name, so every version of the interface's namespace reads alike. A
// member's own Sections (a UDT's members, where an export lists them) become
// its members. Member attributes and start values are not read.
//
// Read in the workbook module (velmar_xlsx, the only user of expat), which
// is loaded on first use; ExportError when it is missing. A document type,
// and with it every entity declaration, is refused; so is anything beyond
// `limits`. Throws IoError when the file cannot be read and ExportError,
// German, "PATH: Zeile L, Spalte C: reason", when it is no such export.
PortalBlock ReadPortalXml(const std::string& path, const PortalXmlLimits& limits = {});

// The module's entry point by its C name: fills `block` or throws as
// ReadPortalXml does.
inline constexpr const char kReadPortalXmlSymbol[] = "VelmarReadPortalXml";
using ReadPortalXmlFunction = void (*)(const char* path, const PortalXmlLimits* limits, PortalBlock* block);

}  // namespace velmar
