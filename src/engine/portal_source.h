#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "engine/portal_block.h"

namespace velmar {

// A portal file that cannot be read as a block; the text names the file,
// and where it can the line and column ("a.db: Zeile 7, Spalte 12: ...").
class PortalSourceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What a portal reader holds at most, so that any input stays within
// 64 MB: a test turns them small.
struct PortalLimits {
    std::size_t lineBytes = 1024 * 1024;           // one line of a text source
    std::int32_t depth = 24;                       // nested Structs
    std::size_t members = 65536;                   // members of the block, nested ones too
    std::size_t textBytes = 16 * 1024 * 1024;      // members with their names, types and comments
};

// The text source of a global DB (.db) or of a PLC data type (.udt) as the
// portal exports it: UTF-8 (byte-order mark optional), CR LF or LF,
// DATA_BLOCK / TYPE, attributes, STRUCT or VAR, BEGIN ... END_DATA_BLOCK.
// A member's comment is kept under the empty culture code, without the
// blank the export puts behind "//". Throws IoError and PortalSourceError.
PortalBlock ReadPortalSource(const std::string& path, const PortalLimits& limits = {});

}  // namespace velmar
