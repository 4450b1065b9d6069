#pragma once

#include <string>
#include <vector>

#include "engine/message_list.h"
#include "engine/portal_messages.h"
#include "engine/portal_source.h"

namespace velmar {

// What a file of messages is to the portal's readers.
enum class PortalFileKind {
    None,    // no portal block: a classic source, a table or anything else
    Source,  // a text source: DATA_BLOCK with a byte-order mark, a { } attribute line or VAR
    Xml,     // an XML export of a global DB or of a PLC data type
};

// Tells from the file's head, up to its declaration. A missing file, a
// line over kListLineLimit: None. Throws IoError.
PortalFileKind KindOfPortalFile(const std::string& path);

// A block or type of either kind: XML by its first line, else a text
// source. Throws IoError and PortalSourceError.
PortalBlock ReadPortalFile(const std::string& path, const PortalLimits& limits = {});

// The reader of the XML exports, which lives beside the workbook reader
// (expat) and is installed by the library that holds it. Throws
// PortalSourceError naming the file. Without one, an XML export is refused.
using PortalXmlReader = PortalBlock (*)(const std::string& path);
void SetPortalXmlReader(PortalXmlReader reader) noexcept;

// How portal blocks are read: the language of their texts and the
// exports of the PLC data types their members use.
struct PortalReading {
    std::string language = "de-DE";
    std::vector<std::string> types;
    // What the text sources of a block and all its types hold together,
    // so that many type files cannot add up past the memory bound.
    std::size_t heldBytes = 24 * 1024 * 1024;
};

// The block of `path` walked with the given types. Errors name the file
// they are in. Throws IoError and PortalSourceError.
PortalMessages ReadPortalMessages(const std::string& path, const PortalReading& reading);

// The same as a message list: number as four digits, text, name and
// translations in UTF-8, the block's name in quotes (code page 1252) as a
// symbolic name of a classic source is. A member of a type not given is
// refused (PortalSourceError) before any message reaches the sink.
MessageListInfo ReadPortalList(const std::string& path, const PortalReading& reading, const MessageSink& sink);

}  // namespace velmar
