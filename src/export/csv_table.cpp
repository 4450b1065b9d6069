// The message list as CSV for a German spreadsheet program: UTF-8 with a
// byte-order mark, ";" between fields, CR LF after every row, a header row,
// quoting as RFC 4180 gives it.

#include <charconv>

#include "base/cp1252.h"
#include "export/buffered_sink.h"
#include "export/message_table.h"

namespace velmar {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kHeader = "Nummer;Text;Zeile;Baustein\r\n";

bool NeedsQuotes(std::string_view field) noexcept
{
    return field.find_first_of(";\"\r\n") != std::string_view::npos;
}

// A field from code page 1252 bytes; quoted, with doubled quotes, when it
// holds a separator, a quote or a line break.
void AppendField(std::string& out, std::string_view bytes)
{
    if (!NeedsQuotes(bytes)) {
        AppendCp1252AsUtf8(out, bytes);
        return;
    }
    out.push_back('"');
    std::size_t start = 0;
    for (std::size_t q = bytes.find('"'); q != std::string_view::npos; q = bytes.find('"', start)) {
        AppendCp1252AsUtf8(out, bytes.substr(start, q + 1 - start));
        out.push_back('"');
        start = q + 1;
    }
    AppendCp1252AsUtf8(out, bytes.substr(start));
    out.push_back('"');
}

class CsvTable : public MessageTable {
public:
    explicit CsvTable(ByteSink sink) : out_(std::move(sink))
    {
        out_.Buffer().append(kByteOrderMark).append(kHeader);
    }

    void BeginSource(const std::string&) override {}

    void Add(const ListedMessage& m) override
    {
        std::string& out = out_.Buffer();
        AppendField(out, m.number);
        out.push_back(';');
        AppendField(out, m.text);
        out.push_back(';');
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, m.line).ptr;
        out.append(digits, end);
        out.push_back(';');
        AppendField(out, m.block);
        out.append("\r\n");
        out_.Written();
    }

    void EndSource(const MessageListInfo&) override {}

    void Finish() override { out_.Flush(); }

private:
    BufferedSink out_;
};

}  // namespace

std::unique_ptr<MessageTable> MakeCsvTable(ByteSink sink)
{
    return std::make_unique<CsvTable>(std::move(sink));
}

}  // namespace velmar
