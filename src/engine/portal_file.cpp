/*
 * Decides whether a file is a portal text source or XML export, reads it with the fitting reader
 * and lists its messages. ReadPortalList drives the whole path: ReadPortalMessages loads the data
 * types and then the block through ReadPortalFile, under one shared memory budget, and walks them
 * into messages, which are then handed to the sink. An XML export can be read only after
 * SetPortalXmlReader has been given a reader.
 */
#include "engine/portal_file.h"

#include <algorithm>

#include "base/utf8.h"
#include "base/blanks.h"
#include "base/cp1252.h"
#include "base/file_names.h"
#include "base/io_error.h"
#include "base/numbers.h"
#include "base/platform.h"
#include "base/text_reader.h"

namespace velmar {

namespace {

// How far into a file its kind is looked for.
constexpr std::int64_t kHeadLines = 256;
constexpr std::size_t kXmlHead = 64 * 1024;

// The leading letters and underscores in upper case, so that keywords compare whatever their case:
// "Struct;" gives "STRUCT", a line starting with "{" gives an empty word.
std::string LeadingWord(std::string_view s)
{
    std::string word;
    for (char c : s) {
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'))
            break;
        word.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c);
    }
    return word;
}

}  // namespace

// Runs as a small state machine over the lines: the first line that is not blank picks the XML or
// the block state, and Decided ends the loop. `kind` stays None unless a state finds proof of a
// portal file, so giving up needs no more than setting Decided.
PortalFileKind KindOfPortalFile(const std::string& path)
{
    // A FIFO or device is read once, by the reader it is meant for.
    platform::FileInfo info;
    if (!FileExists(path) || platform::InfoOfPath(path, info) != platform::Error{} || !info.regular)
        return PortalFileKind::None;
    TextReader reader;
    reader.SetLineLimit(kListLineLimit);
    if (const int err = reader.Open(path); err != 0)
        throw IoError::FromNative(err);
    enum class Seen { Nothing, Xml, DataBlock, Struct, Decided };
    Seen seen = Seen::Nothing;
    PortalFileKind kind = PortalFileKind::None;
    bool mark = false;
    std::size_t xmlBytes = 0;
    try {
        for (std::int64_t lines = 0; !reader.AtEnd() && seen != Seen::Decided; ++lines) {
            std::string_view line = reader.ReadLine();
            // The mark is cut off so that the first word can be recognized, but remembered, since
            // it tips the decision at STRUCT.
            if (lines == 0 && line.starts_with(kByteOrderMark)) {
                mark = true;
                line.remove_prefix(kByteOrderMark.size());
            }
            switch (seen) {
            case Seen::Nothing: {
                const std::string_view first = TrimBlanks(line);
                if (first.empty())
                    break;
                const std::string word = LeadingWord(first);
                if (first.starts_with("<?xml")) {
                    // A file with LF line ends is one line here: its head is
                    // looked at within the same bounds.
                    seen = Seen::Xml;
                    const std::string_view head = line.substr(0, kXmlHead);
                    if (head.find("SW.Blocks.GlobalDB") != std::string_view::npos ||
                        head.find("SW.Types.PlcStruct") != std::string_view::npos) {
                        kind = PortalFileKind::Xml;
                        seen = Seen::Decided;
                    }
                    xmlBytes = line.size();
                    if (xmlBytes > kXmlHead)
                        seen = Seen::Decided;
                } else
                    seen = word == "DATA_BLOCK" || word == "TYPE" ? Seen::DataBlock : Seen::Decided;
                break;
            }
            case Seen::Xml:
                if (line.find("SW.Blocks.GlobalDB") != std::string_view::npos ||
                    line.find("SW.Types.PlcStruct") != std::string_view::npos) {
                    kind = PortalFileKind::Xml;
                    seen = Seen::Decided;
                }
                // Bounded by bytes as well as lines, because an export may put very much on few
                // lines.
                xmlBytes += line.size();
                if (xmlBytes > kXmlHead || lines > kHeadLines)
                    seen = Seen::Decided;
                break;
            case Seen::DataBlock: {
                // Each piece of a line with LF ends, as the portal's reader splits them.
                for (std::size_t start = 0; start <= line.size() && seen == Seen::DataBlock;) {
                    const std::size_t lf = std::min(line.find('\n', start), line.size());
                    const std::string_view piece = TrimBlanks(line.substr(start, lf - start));
                    start = lf + 1;
                    const std::string word = LeadingWord(piece);
                    // An attribute brace or a VAR section ahead of STRUCT and BEGIN settles it as
                    // a portal source.
                    if (piece.starts_with("{") || word == "VAR") {
                        kind = PortalFileKind::Source;
                        seen = Seen::Decided;
                    } else if (word == "STRUCT") {
                        // Without the mark, STRUCT coming first means a classic source, and the
                        // kind stays None.
                        seen = mark ? Seen::Struct : Seen::Decided;
                    } else if (word == "BEGIN" || lines > kHeadLines) {
                        seen = Seen::Decided;
                    }
                }
                break;
            }
            case Seen::Struct:
                // A byte-order mark before STRUCT alone: the portal's where the
                // file is UTF-8 throughout, else a classic source saved oddly.
                if (!IsValidUtf8(line))
                    seen = Seen::Decided;
                break;
            case Seen::Decided:
                break;
            }
        }
    } catch (const LineTooLongError&) {
        // Left to the readers of classic sources and tables, which refuse it.
        seen = Seen::Decided;
    }
    reader.Abandon();
    // Still in this state means that the end was reached without an invalid line; an overlong line
    // has set Decided and so does not get here as Source.
    if (seen == Seen::Struct)
        kind = PortalFileKind::Source;
    return kind;
}

namespace {

// Null until a reader is set; ReadPortalFile refuses XML exports as long as it is.
PortalXmlReader xmlReader = nullptr;

}  // namespace

void SetPortalXmlReader(PortalXmlReader reader) noexcept
{
    xmlReader = reader;
}

// Anything not recognized as XML goes to the text reader, kind None included. `limits` reaches
// that reader alone; what an XML export holds is counted afterwards, in ReadPortalMessages.
PortalBlock ReadPortalFile(const std::string& path, const PortalLimits& limits)
{
    if (KindOfPortalFile(path) == PortalFileKind::Xml) {
        if (!xmlReader)
            throw PortalSourceError(path + ": XML-Export des Portals; dieses Programm hat keinen Leser dafür");
        return xmlReader(path);
    }
    return ReadPortalSource(path, limits);
}

namespace {

// An estimate, not a measurement: 64 bytes stand in for the overhead of each member and map entry.
// A member "A" of type "Bool" with the comment "Text" under the empty code counts
// sizeof(PortalMember) + 64 + 1 + 4 + 64 + 4.
std::size_t HeldBytes(const std::vector<PortalMember>& members)
{
    std::size_t bytes = 0;
    for (const PortalMember& m : members) {
        bytes += sizeof(PortalMember) + 64 + m.name.size() + m.type.size() + HeldBytes(m.members);
        for (const auto& [code, text] : m.comments)
            bytes += 64 + code.size() + text.size();
        for (const auto& [key, comments] : m.elementComments) {
            bytes += 64 + key.size();
            for (const auto& [code, text] : comments)
                bytes += 64 + code.size() + text.size();
        }
    }
    return bytes;
}

}  // namespace

PortalMessages ReadPortalMessages(const std::string& path, const PortalReading& reading)
{
    // One budget for the block and all its types, each file taking its share.
    std::size_t left = reading.heldBytes;
    auto read = [&](const std::string& file) {
        PortalLimits limits;
        limits.textBytes = std::min(limits.textBytes, left);
        PortalBlock block = ReadPortalFile(file, limits);
        // Capped at what is left, since the unsigned subtraction would otherwise wrap to a huge
        // budget. Using it up exactly is refused too: of 1000 bytes, types taking 600 and a block
        // taking 400 leave 0.
        const std::size_t held = std::min(HeldBytes(block.members), left);
        left -= held;
        if (left == 0)
            throw PortalSourceError(file + ": der Baustein und seine Typen halten zusammen mehr als " +
                                    IntToStr(static_cast<std::int64_t>(reading.heldBytes)) + " Byte");
        return block;
    };
    std::vector<PortalBlock> types;
    for (const std::string& file : reading.types) {
        if (!FileExists(file))
            throw PortalSourceError("Typdatei " + file + " existiert nicht");
        types.push_back(read(file));
    }
    const PortalBlock block = read(path);
    try {
        // Only errors of the walk get the path put in front here; those from reading the block
        // arise before the `try` and pass unchanged.
        return WalkPortalBlock(block, types, reading.language);
    } catch (const PortalSourceError& e) {
        throw PortalSourceError(path + ": " + e.what());
    }
}

MessageListInfo ReadPortalList(const std::string& path, const PortalReading& reading, const MessageSink& sink)
{
    MessageListInfo info;
    if (!FileExists(path))
        return info;
    info.exists = true;
    const PortalMessages messages = ReadPortalMessages(path, reading);
    // Checked before the loop, so that a missing type refuses the list before the sink has seen a
    // message.
    if (const PortalFinding* missing = FirstMissingType(messages))
        throw PortalSourceError(path + ": Zeile " + IntToStr(missing->line) + ": " + missing->text);
    // Quoted and in code page 1252, the form in which BlockNameOf gives a symbolic name from a
    // classic source, so that both compare equal. The message texts stay in UTF-8, which `utf8`
    // tells InUtf8.
    info.block = Utf8ToCp1252("\"" + messages.block + "\"");
    info.named = true;
    info.notes = messages.notes;
    info.languages = messages.languages;
    ListedMessage listed;
    listed.utf8 = true;
    listed.block = info.block;
    std::string number;
    for (const PortalMessage& m : messages.messages) {
        number = FormatNumber4(m.number);
        listed.line = m.line;
        // The count before the increment is the 0-based index, so the first message gets 0 and the
        // final count is one past the last index.
        listed.k = info.messages++;
        listed.number = number;
        listed.text = m.text;
        listed.name = m.name;
        // Points into `messages`, like the text and name views, while `number` is overwritten on
        // the next round; the sink has to copy what should outlast its call.
        listed.translations = &m.translations;
        sink(listed);
    }
    return info;
}

}  // namespace velmar
