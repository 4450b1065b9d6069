/*
 * Reads messages from import files, which hold them as pairs of a number record and a text record,
 * and chooses the reader for a list file by its content. ReadImportFile checks each pair and
 * passes it to the sink at once, so messages before a broken record have already been delivered
 * when it throws. NoMessageReason looks at a file again to explain an empty result.
 */
#include "engine/import_file.h"

#include "base/file_names.h"
#include "base/io_error.h"
#include "base/numbers.h"
#include "base/text_reader.h"
#include "engine/declaration_walk.h"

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
    reader.SetLineLimit(kListLineLimit);
    Open(reader, path);
    // Stays false when the first line is too long; the exception is swallowed so that the other
    // formats can still be tried.
    bool import = false;
    try {
        import = !reader.AtEnd() && reader.ReadLine().starts_with(kNumberRecord);
    } catch (const LineTooLongError&) {
        // A table with LF line ends is one long line here.
    }
    reader.Close();
    return import;
}

MessageListInfo ReadImportFile(const std::string& path, const MessageSink& sink)
{
    return ReadImportFile(path, sink, 0);
}

MessageListInfo ReadImportFile(const std::string& path, const MessageSink& sink, std::size_t lineLimit)
{
    MessageListInfo info;
    // A missing file is reported through `exists`, not by an exception; one that exists but can't
    // be opened throws in Open.
    if (!FileExists(path))
        return info;
    info.exists = true;
    TextReader reader;
    reader.SetLineLimit(lineLimit);
    Open(reader, path);
    // A line over the limit breaks the file like a missing record.
    const auto next = [&reader] {
        try {
            return reader.ReadLine();
        } catch (const LineTooLongError& e) {
            throw ImportFormatError(e.what());
        }
    };
    std::int64_t lineNo = 0;
    std::string number;
    ListedMessage message;
    while (!reader.AtEnd()) {
        const std::string_view numberLine = next();
        ++lineNo;
        if (!numberLine.starts_with(kNumberRecord))
            Malformed(lineNo, "Nummernsatz \":N: \"");
        // Copied, because the text line is read before the number is used and the view would
        // depend on the reader's buffer.
        number.assign(numberLine.substr(kNumberRecord.size()));
        // The missing record would stand on the line after the number, hence lineNo + 1.
        if (reader.AtEnd())
            Malformed(lineNo + 1, "Textsatz \":T: \"");
        const std::string_view textLine = next();
        ++lineNo;
        // The shortest valid line is :T: "" with 6 characters. Without the length check the
        // opening quote of a 5-character line would pass for the closing one, and the length of
        // the text below would wrap around.
        if (!textLine.starts_with(kTextRecord) || textLine.size() < kTextRecord.size() + 1 ||
            textLine.back() != '"')
            Malformed(lineNo, "Textsatz \":T: \" mit Text in doppelten Anführungszeichen");
        message.line = lineNo - 1;
        message.k = info.messages;
        message.number = number;
        // Only the outer quotes are cut off; quotes inside the text stay as they are. The views in
        // message refer to this pair, so a sink that keeps them has to copy.
        message.text = textLine.substr(kTextRecord.size(), textLine.size() - kTextRecord.size() - 1);
        ++info.messages;
        sink(message);
    }
    reader.Close();
    return info;
}

MessageListInfo ReadMessages(const std::string& path, const MessageSink& sink, const PortalReading& portal)
{
    // Import files are read without a line limit here, whereas an AWL source gets kListLineLimit.
    if (IsImportFile(path))
        return ReadImportFile(path, sink);
    if (KindOfPortalFile(path) != PortalFileKind::None)
        return ReadPortalList(path, portal, sink);
    return ReadMessageList(path, sink, kListLineLimit);
}

std::string NoMessageReason(const std::string& path)
{
    if (IsImportFile(path))
        return "die Importdatei hat keine Meldung";
    if (KindOfPortalFile(path) != PortalFileKind::None)
        return "der Baustein hat keine Variable vom Typ Bool, keine Meldung";
    bool anything = false;
    bool entered = false;
    // The walk stops at the first line that enters the declaration. A file of empty lines alone
    // leaves `anything` false and counts as empty.
    WalkSource(path, [&](const WalkLine& line) {
        anything = anything || !line.line.empty();
        entered = line.kind != LineKind::BeforeDeclaration;
        return !entered;
    }, kListLineLimit);
    if (!anything)
        return "die Datei ist leer";
    if (!entered)
        return "keine Zeile enthält STRUCT, die Datei ist keine AWL-Quelle eines Meldungs-DBs";
    // Reached with the declaration entered; that it has no comment follows only from the caller's
    // knowledge that the file gave no message.
    return "keine Zeile der Deklaration hat einen Kommentar mit //, jede Meldung ist einer";
}

}  // namespace velmar
