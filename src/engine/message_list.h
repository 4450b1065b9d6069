#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmar {

// One message as the conversion writes it. The views stay valid only during
// the sink's call.
struct ListedMessage {
    std::int64_t line = 0;      // 1-based line of the source (or of the ":N: " record)
    std::int32_t k = 0;         // 0-based index among the messages
    std::string_view number;    // the number field as written after ":N: "
    std::string_view text;      // the text as written between the quotes after ":T: "
    std::string_view block;     // the DB's name from its DATA_BLOCK line; empty without one
    bool numbered = true;       // false: no "Stoer_" in the line, `number` is the fallback by position
    // A portal block's message: its member path, its text in UTF-8 (not
    // code page 1252) and the further languages of its comments.
    std::string_view name;
    bool utf8 = false;
    const std::map<std::string, std::string>* translations = nullptr;
};

using MessageSink = std::function<void(const ListedMessage&)>;

// A message's texts in further languages: (culture code, text).
using MessageTranslations = std::vector<std::pair<std::string, std::string>>;
using TranslatedMessageSink = std::function<void(const ListedMessage&, const MessageTranslations&)>;

// The longest line that diff and generate --texts read from a source or an
// import file, so that a line cannot take their memory; the conversion reads
// any. An import file's text line is ":T: \"" and a text of at most 255
// characters, a source's declaration line with its comment far less.
inline constexpr std::size_t kListLineLimit = 1024 * 1024;

struct MessageListInfo {
    bool exists = false;        // false: no existing file; nothing was read
    std::int32_t messages = 0;
    std::string block;
    bool named = false;         // a portal block's: its messages carry member paths
    std::vector<std::string> notes;      // a portal block's "Hinweis" lines, German, UTF-8
    std::vector<std::string> languages;  // a portal block's further languages
};

// The message list of an AWL source, read by the conversion's rules and
// handed to the sink message by message (memory grows with the longest line
// only). The block name is what follows "DATA_BLOCK" on the first line
// before the declaration that begins with it, trimmed; a symbolic name keeps
// its double quotes, so that a block written with it is the same block. Open and read errors throw IoError.
MessageListInfo ReadMessageList(const std::string& path, const MessageSink& sink);
// The same, a line over `lineLimit` bytes refused (LineTooLongError).
MessageListInfo ReadMessageList(const std::string& path, const MessageSink& sink, std::size_t lineLimit);

// The same messages with number and text turned from code page 1252 into
// UTF-8, as the lists read from sources and import files are; a message
// already in UTF-8 passes as it is.
MessageSink InUtf8(MessageSink sink);

// The name on a "DATA_BLOCK" line; nothing when the line is none.
bool BlockNameOf(std::string_view line, std::string& name);

}  // namespace velmar
