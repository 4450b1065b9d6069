/*
 * Turns expat's events into a PortalBlock by means of a stack with one frame per open element.
 * Start lets Child decide what an element means under its parent and pushes a frame that carries
 * where its results go; Characters gathers text in one shared buffer, and End pops the frame and
 * stores that text. Unwanted elements get an Ignored frame, and so does whatever lies inside them.
 * The first problem is kept by StopAt, after which the handlers do nothing more and Read throws
 * it.
 */
#include "export/portal_xml_walker.h"

#include <charconv>

#include "base/numbers.h"
#include "table/xlsx/xml_part.h"

namespace velmar {

namespace {

// A text from the file for a message, cut short.
std::string Shown(std::string_view text)
{
    return Quoted(text, 40);
}

}  // namespace

void PortalXmlWalk::Stop(const std::string& why)
{
    // The place is that of the event being handled, so this is for use inside a handler.
    StopAt(static_cast<std::int64_t>(XML_GetCurrentLineNumber(parser)),
           static_cast<std::int64_t>(XML_GetCurrentColumnNumber(parser)) + 1, why);
}

void PortalXmlWalk::StopAt(std::int64_t line, std::int64_t column, const std::string& why)
{
    // The first reason wins, since later ones may only follow from it. expat can still call a
    // handler after XML_StopParser, which is why Start, End and Characters test `failed`
    // themselves. XML_FALSE makes the stop final, not a pause.
    if (failed.empty()) {
        failed = why;
        failedLine = line;
        failedColumn = column;
    }
    XML_StopParser(parser, XML_FALSE);
}

// Counts `bytes` more kept; false (and stopped) beyond the bound.
bool PortalXmlWalk::Hold(std::size_t bytes)
{
    // A running total for the whole read; nothing is ever given back.
    held += bytes;
    if (held <= limits.heldBytes)
        return true;
    Stop("Namen und Kommentare zusammen länger als " + Size(limits.heldBytes) +
         ", so viel liest Velmar aus einem Baustein nicht");
    return false;
}

std::string PortalXmlWalk::Size(std::size_t bytes)
{
    // A larger unit is used only where it divides evenly, so the message gives the exact limit:
    // 1048576 is "1 MiB", 1572864 is "1536 KiB" and 1500 stays "1500 Bytes".
    if (bytes >= 1024 * 1024 && bytes % (1024 * 1024) == 0)
        return IntToStr(static_cast<std::int64_t>(bytes / (1024 * 1024))) + " MiB";
    if (bytes >= 1024 && bytes % 1024 == 0)
        return IntToStr(static_cast<std::int64_t>(bytes / 1024)) + " KiB";
    return IntToStr(static_cast<std::int64_t>(bytes)) + " Bytes";
}

// A name-like attribute, bounded; nullptr (and stopped) when too long.
const XML_Char* PortalXmlWalk::Short(const XML_Char* value, const char* what)
{
    // A missing attribute passes through as nullptr as well, so a caller that must tell it from
    // one too long has to look at `failed`.
    if (value && std::char_traits<char>::length(value) > limits.nameBytes) {
        Stop(std::string(what) + " länger als " + Size(limits.nameBytes));
        return nullptr;
    }
    return value;
}

bool PortalXmlWalk::Count()
{
    // Members and Subelements share this count. With the default limit the 65536th still passes
    // and the next one stops.
    if (++entries <= limits.members)
        return true;
    Stop("mehr als " + IntToStr(static_cast<std::int64_t>(limits.members)) +
         " Variablen und Elementkommentare, so viele liest Velmar aus einem Baustein nicht");
    return false;
}

// Returns the kind for the new element and fills in `child` what that kind needs later. Start has
// already set the line and column, which Block and StartMember take over. After a Stop the result
// is Ignored.
PortalElement PortalXmlWalk::Child(const PortalFrame& parent, std::string_view name, const XML_Char** attrs, PortalFrame& child)
{
    switch (parent.kind) {
    case PortalElement::Document:
        if (name == "SW.Blocks.GlobalDB" || name == "SW.Types.PlcStruct") {
            if (haveBlock) {
                Stop("mehr als ein Baustein in der Datei");
                return PortalElement::Ignored;
            }
            haveBlock = true;
            block.isType = name == "SW.Types.PlcStruct";
            block.line = child.line;
            blockColumn = child.column;
            return PortalElement::Block;
        }
        // Another kind of block is refused by name instead of being skipped, so "SW.Blocks.FB"
        // gets a message that says what it is. Elements without the "SW." prefix are passed over.
        if (name.starts_with("SW.")) {
            Stop("„" + Shown(name) + "“ ist kein globaler Datenbaustein (SW.Blocks.GlobalDB) "
                 "und kein PLC-Datentyp (SW.Types.PlcStruct)");
        }
        return PortalElement::Ignored;
    case PortalElement::Block:
        if (name == "AttributeList")
            return PortalElement::BlockAttributes;
        return name == "Interface" ? PortalElement::Interface : PortalElement::Ignored;
    case PortalElement::BlockAttributes:
        if (name == "Name" || name == "Number" || name == "MemoryLayout") {
            child.field = name;
            // The buffer is shared by block fields and comments, so it has to start empty for
            // each.
            text.clear();
            return PortalElement::BlockField;
        }
        // The Interface is accepted inside the AttributeList as well as directly under the block.
        return name == "Interface" ? PortalElement::Interface : PortalElement::Ignored;
    case PortalElement::Interface:
        return name == "Sections" ? PortalElement::Sections : PortalElement::Ignored;
    case PortalElement::Sections:
    case PortalElement::MemberSections:
        if (name != "Section")
            return PortalElement::Ignored;
        // Sections inside a member are taken whatever their name, and their members join that
        // member's own list. The name is checked only for the block's sections.
        if (parent.kind == PortalElement::MemberSections) {
            child.list = &parent.member->members;
            return PortalElement::Section;
        }
        if (const XML_Char* section = Attribute(attrs, "Name");
            !section || section != std::string_view(block.isType ? "None" : "Static"))
            return PortalElement::Ignored;
        child.list = &block.members;
        return PortalElement::Section;
    case PortalElement::Section:
    case PortalElement::Member:
        if (name == "Member")
            return StartMember(parent.kind == PortalElement::Section ? *parent.list : parent.member->members, attrs, child);
        if (parent.kind == PortalElement::Section)
            return PortalElement::Ignored;
        child.member = parent.member;
        if (name == "Comment") {
            child.texts = &parent.member->comments;
            return PortalElement::Comment;
        }
        if (name == "Sections")
            return PortalElement::MemberSections;
        if (name == "Subelement") {
            // The path is the key under which EndText files the comments of this element, so an
            // element without one is left out.
            const XML_Char* at = Short(Attribute(attrs, "Path"), "Pfad eines Elements");
            if (!at)
                return PortalElement::Ignored;
            if (!Count())
                return PortalElement::Ignored;
            child.path = at;
            return PortalElement::Subelement;
        }
        return PortalElement::Ignored;
    case PortalElement::Subelement:
        if (name != "Comment")
            return PortalElement::Ignored;
        // `texts` stays unset here, unlike for a member's own comment; that is how EndText knows
        // to file the text under the element's path.
        child.member = parent.member;
        child.path = parent.path;
        return PortalElement::Comment;
    case PortalElement::Comment:
        if (name != "MultiLanguageText")
            return PortalElement::Ignored;
        child.member = parent.member;
        child.texts = parent.texts;
        child.path = parent.path;
        // Without a Lang attribute the field stays empty and the text is kept under the empty
        // code.
        if (const XML_Char* lang = Short(Attribute(attrs, "Lang"), "Sprache eines Kommentars"))
            child.field = lang;
        text.clear();
        return PortalElement::Text;
    case PortalElement::BlockField:
    case PortalElement::Text:
    case PortalElement::Ignored:
        return PortalElement::Ignored;
    }
    return PortalElement::Ignored;
}

PortalElement PortalXmlWalk::StartMember(std::vector<PortalMember>& list, const XML_Char** attrs, PortalFrame& child)
{
    const XML_Char* name = Short(Attribute(attrs, "Name"), "Name einer Variablen");
    const XML_Char* type = Short(Attribute(attrs, "Datatype"), "Datentyp einer Variablen");
    // Short gives nullptr for a value too long as well as for a missing one; this ends the first
    // case before the tests for the second.
    if (!failed.empty())
        return PortalElement::Ignored;
    if (!name || !*name) {
        Stop("Variable ohne Namen");
        return PortalElement::Ignored;
    }
    if (!type || !*type) {
        Stop("Variable „" + Shown(name) + "“ ohne Datentyp");
        return PortalElement::Ignored;
    }
    if (!Count())
        return PortalElement::Ignored;
    // Growing the list may move the members before it, but those are closed and no frame points to
    // them any more. The open ancestors sit in other vectors, so their pointers stay good. Adding
    // to a list while one of its own members is open would break this.
    PortalMember& m = list.emplace_back();
    m.name = name;
    m.type = type;
    m.line = child.line;
    // The size of the struct counts too, so that a great many members with short names still reach
    // the bound.
    if (!Hold(sizeof(PortalMember) + m.name.size() + m.type.size()))
        return PortalElement::Ignored;
    child.member = &m;
    return PortalElement::Member;
}

void PortalXmlWalk::Start(const XML_Char* rawName, const XML_Char** attrs)
{
    // Noted before anything else, because Read measures from here how long a tag or XML comment
    // has gone unfinished.
    lastEvent = XML_GetCurrentByteIndex(parser);
    if (!failed.empty())
        return;
    // Tested before the push: with a depth of 64, the 64th open element is accepted and the 65th
    // stops. Ignored elements count as well.
    if (static_cast<int>(stack.size()) >= limits.depth) {
        Stop("Elemente mehr als " + IntToStr(limits.depth) + " Ebenen tief");
        return;
    }
    const std::string_view name = Local(rawName);
    PortalFrame child;
    child.line = static_cast<std::int64_t>(XML_GetCurrentLineNumber(parser));
    child.column = static_cast<std::int64_t>(XML_GetCurrentColumnNumber(parser)) + 1;
    if (stack.empty()) {
        if (name != "Document") {
            Stop("kein XML-Export eines Bausteins des Portals (das Dokument ist „" + Shown(name) +
                 "“, nicht „Document“)");
            return;
        }
        child.kind = PortalElement::Document;
        seenRoot = true;
    } else {
        child.kind = Child(stack.back(), name, attrs, child);
    }
    // Ignored elements are pushed too, so that each End pops the frame of its own Start.
    stack.push_back(std::move(child));
}

void PortalXmlWalk::End()
{
    lastEvent = XML_GetCurrentByteIndex(parser);
    if (!failed.empty() || stack.empty())
        return;
    PortalFrame frame = std::move(stack.back());
    stack.pop_back();
    // A block field is handed on even when empty, so that an empty Number is refused and an empty
    // Name is caught at the end of Read. An empty comment is dropped.
    if (frame.kind == PortalElement::BlockField)
        EndField(frame.field);
    else if (frame.kind == PortalElement::Text && !text.empty())
        EndText(frame);
}

void PortalXmlWalk::EndField(const std::string& field)
{
    if (field == "Name") {
        if (!Hold(text.size()))
            return;
        block.name = text;
        haveName = true;
    } else if (field == "Number") {
        std::int32_t n = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
        // The whole text must be the number: "12" gives 12, while "12 ", "-1", an empty text or
        // one too large for 32 bits stops the read.
        if (ec != std::errc() || end != text.data() + text.size() || n < 0)
            Stop("Nummer des Bausteins „" + Shown(text) + "“ ungültig");
        else
            block.number = n;
    } else if (text == "Optimized" || text == "Standard") {
        block.optimized = text == "Optimized";
    } else {
        Stop("Speicherlayout „" + Shown(text) + "“ unbekannt (Optimized oder Standard)");
    }
}

void PortalXmlWalk::EndText(const PortalFrame& frame)
{
    if (!Hold(frame.field.size() + text.size()))
        return;
    // The entry for an element's path is created here, at its first text that is not empty.
    std::map<std::string, std::string>& texts =
        frame.texts ? *frame.texts : frame.member->elementComments[frame.path];
    // emplace keeps the first text when a language comes twice. The buffer is in an unspecified
    // state after the move, so it is cleared.
    texts.emplace(frame.field, std::move(text));
    text.clear();
}

void PortalXmlWalk::Characters(const XML_Char* data, int len)
{
    lastEvent = XML_GetCurrentByteIndex(parser);
    if (!failed.empty() || stack.empty())
        return;
    const PortalFrame& open = stack.back();
    // Text directly inside other elements, such as the blanks between tags, is dropped. An element
    // nested in a field or comment text is Ignored, so its characters do not mix in.
    if (open.kind != PortalElement::Text && open.kind != PortalElement::BlockField)
        return;
    const std::size_t bound = open.kind == PortalElement::Text ? limits.commentBytes : limits.nameBytes;
    // expat may deliver one text in several calls, so the bound is tested on the sum before
    // appending: with 4096 allowed and 4090 held, 6 more bytes fit and 7 stop. The message points
    // to the start of the element, not to the piece that went over.
    if (text.size() + static_cast<std::size_t>(len) > bound) {
        StopAt(open.line, open.column,
               open.kind == PortalElement::Text ? "Kommentar länger als " + Size(bound)
                                       : open.field + " des Bausteins länger als " + Size(bound));
        return;
    }
    text.append(data, static_cast<std::size_t>(len));
}

}  // namespace velmar
