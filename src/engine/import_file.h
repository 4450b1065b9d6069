#pragma once

#include <stdexcept>
#include <string>

#include "engine/message_list.h"
#include "engine/portal_file.h"

namespace velmar {

// An import file that breaks the record pairs; the text names the line.
class ImportFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// True when the file's first line begins with ":N: ": it is an import file,
// not an AWL source. False for an empty or missing file, and for a first
// line over kListLineLimit, which no import file has.
bool IsImportFile(const std::string& path);

// The messages of an import file, pair by pair: ":N: " and the number field,
// then ":T: " and the text between double quotes. `line` is that of the
// ":N: " record; there is no block name. Throws IoError, ImportFormatError.
MessageListInfo ReadImportFile(const std::string& path, const MessageSink& sink);
// The same, a line over `lineLimit` bytes refused (ImportFormatError).
MessageListInfo ReadImportFile(const std::string& path, const MessageSink& sink, std::size_t lineLimit);

// An import file, a portal block (portal_file.h, read as `portal` says) or
// an AWL source, told apart by content; a source's line over
// kListLineLimit is refused (LineTooLongError).
MessageListInfo ReadMessages(const std::string& path, const MessageSink& sink, const PortalReading& portal = {});

// Why `path` gives no message, for a file that gave none (German, UTF-8):
// an empty file, an import file without records, a portal block without
// Bool, a source without STRUCT line or without comment in its declaration.
std::string NoMessageReason(const std::string& path);

}  // namespace velmar
