#include "engine/import_file.h"

#include "base/file_names.h"
#include "base/io_error.h"
#include "base/numbers.h"
#include "base/text_reader.h"

namespace velmar {

namespace {

constexpr std::string_view kNumberRecord = ":N: ";
constexpr std::string_view kTextRecord = ":T: \"";

void Open(TextReader& reader, const std::string& path)
{
    if (const int err = reader.Open(path); err != 0)
        throw IoError::FromNative(err);
}

[[noreturn]] void Malformed(std::int64_t line, std::string_view expected)
{
    throw ImportFormatError("Zeile " + IntToStr(line) + ": " + std::string(expected) +
                            " erwartet");
}

}  // namespace

bool IsImportFile(const std::string& path)
{
    if (!FileExists(path))
        return false;
    TextReader reader;
    Open(reader, path);
    const bool import = !reader.AtEnd() && reader.ReadLine().starts_with(kNumberRecord);
    reader.Close();
    return import;
}

MessageListInfo ReadImportFile(const std::string& path, const MessageSink& sink)
{
    MessageListInfo info;
    if (!FileExists(path))
        return info;
    info.exists = true;
    TextReader reader;
    Open(reader, path);
    std::int64_t lineNo = 0;
    std::string number;
    ListedMessage message;
    while (!reader.AtEnd()) {
        const std::string_view numberLine = reader.ReadLine();
        ++lineNo;
        if (!numberLine.starts_with(kNumberRecord))
            Malformed(lineNo, "Nummernsatz \":N: \"");
        number.assign(numberLine.substr(kNumberRecord.size()));
        if (reader.AtEnd())
            Malformed(lineNo + 1, "Textsatz \":T: \"");
        const std::string_view textLine = reader.ReadLine();
        ++lineNo;
        if (!textLine.starts_with(kTextRecord) || textLine.size() < kTextRecord.size() + 1 ||
            textLine.back() != '"')
            Malformed(lineNo, "Textsatz \":T: \" mit Text in doppelten Anführungszeichen");
        message.line = lineNo - 1;
        message.k = info.messages;
        message.number = number;
        message.text = textLine.substr(kTextRecord.size(), textLine.size() - kTextRecord.size() - 1);
        ++info.messages;
        sink(message);
    }
    reader.Close();
    return info;
}

MessageListInfo ReadMessages(const std::string& path, const MessageSink& sink)
{
    return IsImportFile(path) ? ReadImportFile(path, sink) : ReadMessageList(path, sink);
}

}  // namespace velmar
