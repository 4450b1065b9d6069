/*
 * Turns a walk over an AWL source into a stream of messages, and recodes such a stream to UTF-8
 * where needed. The walk classifies the lines; those before the declaration are tried for the
 * block name until one gives it, and each message line fills one reused ListedMessage that goes
 * straight to the sink. Nothing is collected, so a sink must copy what it wants to keep.
 */
#include "engine/message_list.h"

#include "base/blanks.h"
#include "base/cp1252.h"
#include "engine/declaration_walk.h"

namespace velmar {

namespace {

constexpr std::string_view kDataBlock = "DATA_BLOCK";

}  // namespace

// `DATA_BLOCK "Stoer"` gives the name with its quotes; the keyword alone counts as well and gives
// an empty name. When the result is false, `name` is left as it was.
bool BlockNameOf(std::string_view line, std::string& name)
{
    line = TrimBlanks(line);
    if (!line.starts_with(kDataBlock))
        return false;
    std::string_view rest = line.substr(kDataBlock.size());
    if (!rest.empty() && !IsBlank(rest.front()))
        return false;  // "DATA_BLOCKS" or the like
    rest = TrimBlanks(rest);
    name.assign(rest);
    return true;
}

MessageSink InUtf8(MessageSink sink)
{
    // The two buffers belong to the returned sink and are overwritten by the next message that
    // needs recoding. The block name is passed on as it came.
    return [sink = std::move(sink), number = std::string(), text = std::string()](const ListedMessage& m) mutable {
        if (m.utf8)
            return sink(m);
        number = Cp1252ToUtf8(m.number);
        text = Cp1252ToUtf8(m.text);
        ListedMessage message = m;
        message.number = number;
        message.text = text;
        sink(message);
    };
}

MessageListInfo ReadMessageList(const std::string& path, const MessageSink& sink)
{
    return ReadMessageList(path, sink, 0);
}

MessageListInfo ReadMessageList(const std::string& path, const MessageSink& sink, std::size_t lineLimit)
{
    MessageListInfo info;
    bool named = false;
    ListedMessage message;
    // The conversion's own walk, so that the list cannot differ from the
    // import file.
    info.exists = WalkSource(path, [&](const WalkLine& line) {
        if (line.kind == LineKind::BeforeDeclaration) {
            if (!named)
                named = BlockNameOf(line.line, info.block);
        } else if (line.kind == LineKind::Message) {
            message.line = line.lineNo;
            message.k = static_cast<std::int32_t>(line.k);
            message.number = line.number;
            message.numbered = line.message.hasNumberMark;
            message.text = line.text;
            message.block = info.block;
            ++info.messages;
            sink(message);
        }
        return true;
    }, lineLimit);
    return info;
}

}  // namespace velmar
