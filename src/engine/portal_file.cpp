#include "engine/portal_file.h"

#include "base/blanks.h"
#include "base/cp1252.h"
#include "base/file_names.h"
#include "base/io_error.h"
#include "base/numbers.h"
#include "base/text_reader.h"

namespace velmar {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// How far into a file its kind is looked for.
constexpr std::int64_t kHeadLines = 256;
constexpr std::size_t kXmlHead = 64 * 1024;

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

PortalFileKind KindOfPortalFile(const std::string& path)
{
    if (!FileExists(path))
        return PortalFileKind::None;
    TextReader reader;
    reader.SetLineLimit(kListLineLimit);
    if (const int err = reader.Open(path); err != 0)
        throw IoError::FromNative(err);
    PortalFileKind kind = PortalFileKind::None;
    bool first = true;      // no line with anything yet
    bool dataBlock = false;
    bool mark = false;
    bool xml = false;
    std::size_t xmlBytes = 0;
    try {
        for (std::int64_t lines = 0; !reader.AtEnd() && lines < kHeadLines;) {
            const std::string_view whole = reader.ReadLine();
            bool decided = false;
            for (std::size_t start = 0; start <= whole.size() && !decided; ++lines) {
                const std::size_t lf = std::min(whole.find('\n', start), whole.size());
                std::string_view line = whole.substr(start, lf - start);
                start = lf + 1;
                if (lines == 0 && line.starts_with(kByteOrderMark)) {
                    mark = true;
                    line.remove_prefix(kByteOrderMark.size());
                }
                if (xml) {
                    if (line.find("SW.Blocks.GlobalDB") != std::string_view::npos ||
                        line.find("SW.Types.PlcStruct") != std::string_view::npos) {
                        kind = PortalFileKind::Xml;
                        decided = true;
                    }
                    xmlBytes += line.size();
                    decided = decided || xmlBytes > kXmlHead;
                    continue;
                }
                line = TrimBlanks(line);
                if (line.empty())
                    continue;
                if (first) {
                    first = false;
                    if (line.starts_with("<?xml")) {
                        xml = true;
                        continue;
                    }
                    const std::string word = LeadingWord(line);
                    dataBlock = word == "DATA_BLOCK" || word == "TYPE";
                    if (dataBlock && mark)
                        kind = PortalFileKind::Source;
                    decided = !dataBlock || mark;
                    continue;
                }
                const std::string word = LeadingWord(line);
                if (line.front() == '{' || word == "VAR")
                    kind = PortalFileKind::Source;
                decided = kind != PortalFileKind::None || word == "STRUCT" || word == "BEGIN";
            }
            if (decided)
                break;
        }
    } catch (const LineTooLongError&) {
        // Left to the readers of classic sources and tables, which refuse it.
    }
    reader.Abandon();
    return kind;
}

PortalBlock ReadPortalFile(const std::string& path, const PortalLimits& limits)
{
    if (KindOfPortalFile(path) == PortalFileKind::Xml)
        throw PortalSourceError(path + ": XML-Export des Portals; sein Leser ist in diesem Stand noch nicht eingebaut");
    return ReadPortalSource(path, limits);
}

PortalMessages ReadPortalMessages(const std::string& path, const PortalReading& reading)
{
    std::vector<PortalBlock> types;
    for (const std::string& file : reading.types) {
        if (!FileExists(file))
            throw PortalSourceError("Typdatei " + file + " existiert nicht");
        types.push_back(ReadPortalFile(file));
    }
    const PortalBlock block = ReadPortalFile(path);
    try {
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
    if (const PortalFinding* missing = FirstMissingType(messages))
        throw PortalSourceError(path + ": Zeile " + IntToStr(missing->line) + ": " + missing->text);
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
        listed.k = info.messages++;
        listed.number = number;
        listed.text = m.text;
        listed.name = m.name;
        listed.translations = &m.translations;
        sink(listed);
    }
    return info;
}

}  // namespace velmar
