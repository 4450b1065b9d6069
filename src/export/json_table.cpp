// The message list as one JSON document, written as it is read:
// {"sources": [{"source", "messages": [{"number", "text", "line", "name"}...],
// "block", "count"}...]} ("name" for a portal block's messages); with languages each message also has
// "translations" ({"en-US": "..."}, every language, empty where none),
// "class" and "review" (["en-US"]).

#include <nlohmann/json.hpp>

#include <optional>

#include "base/cp1252.h"
#include "export/buffered_sink.h"
#include "export/message_table.h"

namespace velmar {

namespace {

// File names are bytes; one that is no valid UTF-8 must not stop the dump.
std::string Quoted(const std::string& utf8)
{
    return nlohmann::json(utf8).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The default dump throws on invalid UTF-8; the bytes are converted first, so no replacing handler
// is given here.
std::string QuotedCp1252(std::string_view bytes)
{
    return nlohmann::json(Cp1252ToUtf8(bytes)).dump();
}

class JsonTable : public MessageTable {
public:
    explicit JsonTable(ByteSink sink) : out_(std::move(sink)) { out_.Buffer().append("{\n  \"sources\": ["); }

    void SetLanguages(const std::vector<std::string>& languages) override { languages_ = languages; }
    void SetNamed() override {}  // "name" stands where a message has one

    void BeginSource(const std::string& sourceName) override
    {
        // The comma goes in front of an element, so nobody needs to know which one is last. The
        // counter also tells Finish whether the array stayed empty.
        out_.Buffer()
            .append(sources_++ == 0 ? "\n" : ",\n")
            .append("    {\n      \"source\": ")
            .append(Quoted(sourceName))
            .append(",\n      \"messages\": [");
        // Without the reset the next source's first message would start with a comma.
        messages_ = 0;
    }

    void Add(const ListedMessage& m, const MessageTranslation* translation) override
    {
        std::string& out = out_.Buffer();
        out
            .append(messages_++ == 0 ? "\n" : ",\n")
            .append("        {\"number\": ")
            .append(QuotedCp1252(m.number))
            .append(", \"text\": ")
            .append(m.utf8 ? Quoted(std::string(m.text)) : QuotedCp1252(m.text))
            .append(", \"line\": ")
            .append(std::to_string(m.line));
        if (!m.name.empty())
            out.append(", \"name\": ").append(Quoted(std::string(m.name)));
        if (languages_) {
            static const MessageTranslation kNone;
            const MessageTranslation& t = translation ? *translation : kNone;
            nlohmann::ordered_json texts = nlohmann::ordered_json::object();
            for (const std::string& code : *languages_) {
                const auto text = t.texts.find(code);
                texts[code] = text == t.texts.end() ? std::string() : text->second;
            }
            out.append(", \"translations\": ")
                .append(texts.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace))
                .append(", \"class\": ")
                .append(Quoted(t.alarmClass))
                .append(", \"review\": ")
                .append(nlohmann::json(t.review).dump());
        }
        out.append("}");
        out_.Written();
    }

    void EndSource(const MessageListInfo& info) override
    {
        // Block and count follow the messages because `info` is complete only after reading. A
        // source without messages closes its array at once as [].
        out_.Buffer()
            .append(messages_ == 0 ? "]" : "\n      ]")
            .append(",\n      \"block\": ")
            .append(QuotedCp1252(info.block))
            .append(",\n      \"count\": ")
            .append(std::to_string(info.messages))
            .append("\n    }");
    }

    void Finish() override
    {
        out_.Buffer().append(sources_ == 0 ? "]\n}\n" : "\n  ]\n}\n");
        // The buffer's destructor does not flush, so the end of the document would be lost without
        // this.
        out_.Flush();
    }

private:
    BufferedSink out_;
    std::size_t sources_ = 0;
    std::size_t messages_ = 0;
    std::optional<std::vector<std::string>> languages_;
};

}  // namespace

std::unique_ptr<MessageTable> MakeJsonTable(ByteSink sink)
{
    return std::make_unique<JsonTable>(std::move(sink));
}

}  // namespace velmar
