#pragma once

#include <string>

#include "export/text_choice.h"

namespace velmar {

// A JSON list as Velmar writes it: {"sources": [{"messages": [{"number",
// "text", "translations", "class", "review", "name"}...], "block"}...]}.
// Each source's messages wait for its block name, which follows them; the
// document's other values are dropped as they are read, and the file is
// read a piece at a time. A row is the line of its message's "number".
// Gives the block (BlockChoice). Throws IoError and TableError.
std::string FromJson(const std::string& path, const RowSink& sink, const TextChoice& choice);

}  // namespace velmar
