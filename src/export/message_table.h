#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/message_list.h"

namespace velmar {

// The message list as a table: "Nummer", "Text", "Zeile", "Baustein".
enum class TableFormat { Csv, Xlsx, Json };

// "csv", "xlsx", "json"; nothing for any other name.
std::optional<TableFormat> TableFormatNamed(std::string_view name);
// ".csv", ".xlsx", ".json".
std::string_view ExtensionOf(TableFormat format);
// True for the formats that are text (and may go to standard output).
bool IsTextFormat(TableFormat format);

// A table that cannot be written as asked; German, UTF-8.
class ExportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Where the bytes of a text table go.
using ByteSink = std::function<void(std::string_view)>;

// One output of an export: one section (a sheet) per source. Texts, numbers
// and block names arrive as code page 1252 bytes and are written as UTF-8.
class MessageTable {
public:
    virtual ~MessageTable() = default;
    // `sourceName` as given by the user; it names the sheet or entry.
    virtual void BeginSource(const std::string& sourceName) = 0;
    virtual void Add(const ListedMessage& message) = 0;
    virtual void EndSource(const MessageListInfo& info) = 0;
    // Completes the output. Throws ExportError or IoError.
    virtual void Finish() = 0;
};

std::unique_ptr<MessageTable> MakeCsvTable(ByteSink sink);
std::unique_ptr<MessageTable> MakeJsonTable(ByteSink sink);
// The workbook is written to `path` at Finish(), as libxlsxwriter does it.
std::unique_ptr<MessageTable> MakeXlsxTable(const std::string& path);

}  // namespace velmar
