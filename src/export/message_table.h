#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "base/user_setting.h"
#include "engine/message_list.h"
#include "export/message_languages.h"

namespace velmar {

// The message list as a table: "Nummer", "Text", "Zeile", "Baustein"; with
// languages, one "Text [xx-XX]" per further language, "Klasse" and
// "Zu prüfen" behind them (message_languages.h).
enum class TableFormat { Csv, Xlsx, Json };

// "csv", "xlsx", "json"; nothing for any other name.
std::optional<TableFormat> TableFormatNamed(std::string_view name);
// ".csv", ".xlsx", ".json".
std::string_view ExtensionOf(TableFormat format);
// True for the formats that are text (and may go to standard output).
bool IsTextFormat(TableFormat format);

// A table that cannot be written as asked; German, UTF-8. Where the user
// can mend it by a setting, `Wanted()` says which; the edge that shows the
// error adds its own word for where to give it.
class ExportError : public std::runtime_error {
public:
    explicit ExportError(const std::string& what, UserSetting wanted = UserSetting::None)
        : std::runtime_error(what), wanted_(wanted)
    {
    }
    UserSetting Wanted() const noexcept { return wanted_; }

private:
    UserSetting wanted_ = UserSetting::None;
};

// An export that would hold no message at all: nothing is written.
class NoMessagesError : public ExportError {
public:
    using ExportError::ExportError;
};

// Where the bytes of a text table go.
using ByteSink = std::function<void(std::string_view)>;

// One output of an export: one section (a sheet) per source. Texts, numbers
// and block names arrive as code page 1252 bytes and are written as UTF-8.
class MessageTable {
public:
    virtual ~MessageTable() = default;
    // A list with languages: these columns beside the source language's,
    // then class and review. Before the first source; never: the list as
    // it was before languages.
    virtual void SetLanguages(const std::vector<std::string>& languages) = 0;
    // A list of portal sources: a "Name" column behind "Baustein" (JSON:
    // "name" where a message has one). Before the first source; never: the
    // list as it was before names.
    virtual void SetNamed() = 0;
    // `sourceName` as given by the user; it names the sheet or entry.
    virtual void BeginSource(const std::string& sourceName) = 0;
    // `translation`: what a list with languages carries beside the text.
    virtual void Add(const ListedMessage& message, const MessageTranslation* translation = nullptr) = 0;
    virtual void EndSource(const MessageListInfo& info) = 0;
    // Completes the output. Throws ExportError or IoError.
    virtual void Finish() = 0;
};

std::unique_ptr<MessageTable> MakeCsvTable(ByteSink sink);
std::unique_ptr<MessageTable> MakeJsonTable(ByteSink sink);
// The workbook is written to `path` at Finish(), as libxlsxwriter does it.
std::unique_ptr<MessageTable> MakeXlsxTable(const std::string& path);

}  // namespace velmar
