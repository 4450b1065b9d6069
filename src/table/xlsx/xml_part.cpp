/*
 * Feeds the XML of a part to expat piece by piece and turns a refusal into a TableError. Handlers
 * run inside expat's C code, so they do not throw but leave a reason in the shared PartState, and
 * ParsePart looks there after each return from the parser. They also note their position in it,
 * which shows when expat holds too much without an event.
 */
#include "table/xlsx/xml_part.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <new>
#include <vector>

#include "base/numbers.h"
#include "table/spreadsheet_limits.h"
#include "table/table_error.h"

namespace velmar {

namespace {

constexpr std::size_t kChunk = 64 * 1024;
// What expat may hold between two events.
constexpr std::size_t kMaxPending = 1024 * 1024;
constexpr std::size_t kMaxRawCellBytes = 7 * kMaxCellCharacters;

}  // namespace

// A name without a namespace has no separator and comes back whole. The view points into the
// string passed in and must not outlive it.
std::string_view Local(const XML_Char* name)
{
    const std::string_view n(name);
    const auto at = n.rfind(kNsSeparator);
    return at == std::string_view::npos ? n : n.substr(at + 1);
}

const XML_Char* Attribute(const XML_Char** attrs, std::string_view local)
{
    for (; attrs && *attrs; attrs += 2) {
        // Names and values alternate up to a null; where two namespaces share a local name, the
        // first one listed wins.
        if (Local(attrs[0]) == local)
            return attrs[1];
    }
    return nullptr;
}

std::string Quoted(std::string_view text, std::size_t most)
{
    if (text.size() <= most)
        return std::string(text);
    // With `most` at 24, a text of 25 bytes is cut at byte 20; the loop moves the cut back while
    // it would split a UTF-8 character.
    std::size_t end = most - 4;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return std::string(text.substr(0, end)) + "…";
}

bool ToIndex(std::string_view text, std::int64_t& n)
{
    // "12a" gives false although n is already 12, so n counts only after true.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    return ec == std::errc() && end == text.data() + text.size();
}

XmlParser NewNsParser()
{
    XmlParser parser(XML_ParserCreateNS(nullptr, kNsSeparator));
    if (!parser)
        throw std::bad_alloc();
    return parser;
}

bool PartState::Enter()
{
    lastEvent = XML_GetCurrentByteIndex(parser);
    if (++depth > kMaxDepth)
        Stop("Arbeitsmappe beschädigt, Elemente mehr als " + IntToStr(kMaxDepth) + " Ebenen tief");
    return failed.empty();
}

bool PartState::Leave()
{
    lastEvent = XML_GetCurrentByteIndex(parser);
    --depth;
    return failed.empty();
}

bool PartState::Text()
{
    lastEvent = XML_GetCurrentByteIndex(parser);
    return failed.empty();
}

void PartState::Stop(const std::string& why, std::int64_t line)
{
    // Only the first reason is kept, as expat can still deliver events after a stop. XML_FALSE
    // makes the stop final, so it cannot be resumed.
    if (failed.empty()) {
        failed = why;
        failedLine = line;
    }
    XML_StopParser(parser, XML_FALSE);
}

void PartState::AppendCellText(std::string& to, const XML_Char* text, int len)
{
    if (to.size() + static_cast<std::size_t>(len) > kMaxRawCellBytes)
        Stop(TooLong());
    else
        to.append(text, static_cast<std::size_t>(len));
}

std::string PartState::TooLong()
{
    return "Zelltext länger als " + IntToStr(static_cast<std::int64_t>(kMaxCellCharacters)) +
           " Zeichen, mehr fasst eine Zelle nicht";
}

XmlParser PartParser(PartState& state)
{
    XmlParser parser = NewNsParser();
    state.parser = parser.get();
    XML_SetUserData(parser.get(), &state);
    XML_SetStartDoctypeDeclHandler(parser.get(), [](void* data, const XML_Char*, const XML_Char*, const XML_Char*,
                                                    int) {
        static_cast<PartState*>(data)->Stop("Arbeitsmappe beschädigt, Dokumenttyp im XML");
    });
    // Counts plain text as an event; a reader that sets its own character handler has to call
    // Text() there itself.
    XML_SetCharacterDataHandler(parser.get(), [](void* data, const XML_Char*, int) {
        static_cast<PartState*>(data)->Text();
    });
    return parser;
}

void PartSource::Fail(const std::string& why, std::int64_t line) const
{
    throw TableError(path_, line, why);
}

std::size_t TextPart::Read(char* buffer, std::size_t size)
{
    const std::size_t n = std::min({size, chunk_, text_.size() - at_});
    std::memcpy(buffer, text_.data() + at_, n);
    at_ += n;
    return n;
}

void ParsePart(PartSource& source, XML_Parser parser, PartState& state, const std::function<void()>& between)
{
    const std::string& part = source.Name();
    std::vector<char> chunk(kChunk);
    XML_Index fed = 0;
    for (;;) {
        const std::size_t got = source.Read(chunk.data(), chunk.size());
        fed += static_cast<XML_Index>(got);
        XML_Status status = XML_Parse(parser, chunk.data(), static_cast<int>(got), got == 0);
        for (;;) {
            if (!state.failed.empty())
                source.Fail(state.failed + " (" + part + ")", state.failedLine);
            // Tested before the status, because a handler that stops the parser once it has enough
            // leaves an error status behind.
            if (state.done)
                return;
            if (status == XML_STATUS_ERROR) {
                const auto line = static_cast<std::int64_t>(XML_GetCurrentLineNumber(parser));
                source.Fail("Arbeitsmappe beschädigt, fehlerhaftes XML in " + part + " (Zeile " + IntToStr(line) + ")");
            }
            if (status != XML_STATUS_SUSPENDED)
                break;
            if (between)
                between();
            if (state.done)
                return;
            // One piece can suspend the parser several times, so the new status goes through the
            // same checks again.
            status = XML_ResumeParser(parser);
        }
        // Without any event, sixteen full pieces of 64 KiB make exactly 1 MiB and pass; the
        // seventeenth is refused.
        if (fed - state.lastEvent > static_cast<XML_Index>(kMaxPending))
            source.Fail("Arbeitsmappe beschädigt, ein Element in " + part + " ist länger als " +
                        IntToStr(static_cast<std::int64_t>(kMaxPending / (1024 * 1024))) + " MiB");
        if (between)
            between();
        if (state.done)
            return;
        if (got == 0)
            break;
    }
    // Reached only when the whole part was read; a return on `done` skips it.
    source.Finish();
}

}  // namespace velmar
