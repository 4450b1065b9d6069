// The reader of the portal's XML block exports, inside the module
// velmar_xlsx (see xlsx_module.cpp), so that expat loads only when such a
// file is read. The file is parsed as it is read, a piece at a time; only
// the members and their texts are kept.

#include <expat.h>

#include <charconv>
#include <memory>
#include <new>
#include <vector>

#include "base/io_error.h"
#include "base/numbers.h"
#include "base/platform.h"
#include "export/message_table.h"
#include "export/portal_xml.h"
#include "export/xlsx_module.h"

namespace velmar {

namespace {

constexpr std::size_t kChunk = 64 * 1024;

// The local part of a name from a namespace-aware parser ("uri\1local").
constexpr char kNsSeparator = '\x01';

std::string_view Local(const XML_Char* name)
{
    const std::string_view n(name);
    const auto at = n.rfind(kNsSeparator);
    return at == std::string_view::npos ? n : n.substr(at + 1);
}

const XML_Char* Attribute(const XML_Char** attrs, std::string_view local)
{
    for (; attrs && *attrs; attrs += 2) {
        if (Local(attrs[0]) == local)
            return attrs[1];
    }
    return nullptr;
}

std::string Quoted(std::string_view text)
{
    if (text.size() <= 40)
        return std::string(text);
    std::size_t end = 36;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return std::string(text.substr(0, end)) + "…";
}

// What an open element is to the reader.
enum class Kind {
    Ignored,         // and everything in it
    Document,
    Block,           // SW.Blocks.GlobalDB, SW.Types.PlcStruct
    BlockAttributes, // the block's AttributeList
    BlockField,      // its Name, Number, MemoryLayout
    Interface,
    Sections,        // the block's
    Section,         // the one read: members go to `list`
    Member,
    MemberSections,  // a member's own
    Subelement,
    Comment,         // texts go to `texts`
    Text,            // MultiLanguageText
};

struct Frame {
    Kind kind = Kind::Ignored;
    std::vector<PortalMember>* list = nullptr;           // Section: where its members go
    PortalMember* member = nullptr;                      // Member, Subelement, MemberSections
    std::map<std::string, std::string>* texts = nullptr;  // Comment of a member
    std::string path;                                    // Subelement, its Comment
    std::string field;                                   // BlockField: its name; Text: the culture code
    std::int64_t line = 0;                               // where the element begins
    std::int64_t column = 0;
};

struct Reader {
    const std::string path;
    const PortalXmlLimits& limits;
    PortalBlock& block;
    XML_Parser parser = nullptr;
    std::vector<Frame> stack;
    std::string failed;
    std::int64_t failedLine = 0;
    std::int64_t failedColumn = 0;
    XML_Index lastEvent = 0;
    bool haveBlock = false;
    std::int64_t blockColumn = 0;
    std::string text;  // of the open Text or BlockField
    std::size_t entries = 0;
    std::size_t held = 0;
    bool haveName = false;
    bool seenRoot = false;

    Reader(const std::string& p, const PortalXmlLimits& l, PortalBlock& b) : path(p), limits(l), block(b) {}

    void Stop(const std::string& why)
    {
        StopAt(static_cast<std::int64_t>(XML_GetCurrentLineNumber(parser)),
               static_cast<std::int64_t>(XML_GetCurrentColumnNumber(parser)) + 1, why);
    }

    void StopAt(std::int64_t line, std::int64_t column, const std::string& why)
    {
        if (failed.empty()) {
            failed = why;
            failedLine = line;
            failedColumn = column;
        }
        XML_StopParser(parser, XML_FALSE);
    }

    [[noreturn]] void Fail(std::int64_t line, std::int64_t column, const std::string& why) const
    {
        throw ExportError(path + ": Zeile " + IntToStr(line) + ", Spalte " + IntToStr(column) + ": " + why);
    }

    // Counts `bytes` more kept; false (and stopped) beyond the bound.
    bool Hold(std::size_t bytes)
    {
        held += bytes;
        if (held <= limits.heldBytes)
            return true;
        Stop("Namen und Kommentare zusammen länger als " + Size(limits.heldBytes) +
             ", so viel liest Velmar aus einem Baustein nicht");
        return false;
    }

    static std::string Size(std::size_t bytes)
    {
        if (bytes >= 1024 * 1024 && bytes % (1024 * 1024) == 0)
            return IntToStr(static_cast<std::int64_t>(bytes / (1024 * 1024))) + " MiB";
        if (bytes >= 1024 && bytes % 1024 == 0)
            return IntToStr(static_cast<std::int64_t>(bytes / 1024)) + " KiB";
        return IntToStr(static_cast<std::int64_t>(bytes)) + " Bytes";
    }

    // A name-like attribute, bounded; nullptr (and stopped) when too long.
    const XML_Char* Short(const XML_Char* value, const char* what)
    {
        if (value && std::char_traits<char>::length(value) > limits.nameBytes) {
            Stop(std::string(what) + " länger als " + Size(limits.nameBytes));
            return nullptr;
        }
        return value;
    }

    bool Count()
    {
        if (++entries <= limits.members)
            return true;
        Stop("mehr als " + IntToStr(static_cast<std::int64_t>(limits.members)) +
             " Variablen und Elementkommentare, so viele liest Velmar aus einem Baustein nicht");
        return false;
    }

    Kind Child(const Frame& parent, std::string_view name, const XML_Char** attrs, Frame& child)
    {
        switch (parent.kind) {
        case Kind::Document:
            if (name == "SW.Blocks.GlobalDB" || name == "SW.Types.PlcStruct") {
                if (haveBlock) {
                    Stop("mehr als ein Baustein in der Datei");
                    return Kind::Ignored;
                }
                haveBlock = true;
                block.isType = name == "SW.Types.PlcStruct";
                block.line = child.line;
                blockColumn = child.column;
                return Kind::Block;
            }
            if (name.starts_with("SW.")) {
                Stop("„" + Quoted(name) + "“ ist kein globaler Datenbaustein (SW.Blocks.GlobalDB) "
                     "und kein PLC-Datentyp (SW.Types.PlcStruct)");
            }
            return Kind::Ignored;
        case Kind::Block:
            if (name == "AttributeList")
                return Kind::BlockAttributes;
            return name == "Interface" ? Kind::Interface : Kind::Ignored;
        case Kind::BlockAttributes:
            if (name == "Name" || name == "Number" || name == "MemoryLayout") {
                child.field = name;
                text.clear();
                return Kind::BlockField;
            }
            return name == "Interface" ? Kind::Interface : Kind::Ignored;
        case Kind::Interface:
            return name == "Sections" ? Kind::Sections : Kind::Ignored;
        case Kind::Sections:
        case Kind::MemberSections:
            if (name != "Section")
                return Kind::Ignored;
            if (parent.kind == Kind::MemberSections) {
                child.list = &parent.member->members;
                return Kind::Section;
            }
            if (const XML_Char* section = Attribute(attrs, "Name");
                !section || section != std::string_view(block.isType ? "None" : "Static"))
                return Kind::Ignored;
            child.list = &block.members;
            return Kind::Section;
        case Kind::Section:
        case Kind::Member:
            if (name == "Member")
                return StartMember(parent.kind == Kind::Section ? *parent.list : parent.member->members, attrs, child);
            if (parent.kind == Kind::Section)
                return Kind::Ignored;
            child.member = parent.member;
            if (name == "Comment") {
                child.texts = &parent.member->comments;
                return Kind::Comment;
            }
            if (name == "Sections")
                return Kind::MemberSections;
            if (name == "Subelement") {
                const XML_Char* at = Short(Attribute(attrs, "Path"), "Pfad eines Elements");
                if (!at)
                    return Kind::Ignored;
                if (!Count())
                    return Kind::Ignored;
                child.path = at;
                return Kind::Subelement;
            }
            return Kind::Ignored;
        case Kind::Subelement:
            if (name != "Comment")
                return Kind::Ignored;
            child.member = parent.member;
            child.path = parent.path;
            return Kind::Comment;
        case Kind::Comment:
            if (name != "MultiLanguageText")
                return Kind::Ignored;
            child.member = parent.member;
            child.texts = parent.texts;
            child.path = parent.path;
            if (const XML_Char* lang = Short(Attribute(attrs, "Lang"), "Sprache eines Kommentars"))
                child.field = lang;
            text.clear();
            return Kind::Text;
        case Kind::BlockField:
        case Kind::Text:
        case Kind::Ignored:
            return Kind::Ignored;
        }
        return Kind::Ignored;
    }

    Kind StartMember(std::vector<PortalMember>& list, const XML_Char** attrs, Frame& child)
    {
        const XML_Char* name = Short(Attribute(attrs, "Name"), "Name einer Variablen");
        const XML_Char* type = Short(Attribute(attrs, "Datatype"), "Datentyp einer Variablen");
        if (!failed.empty())
            return Kind::Ignored;
        if (!name || !*name) {
            Stop("Variable ohne Namen");
            return Kind::Ignored;
        }
        if (!type || !*type) {
            Stop("Variable „" + Quoted(name) + "“ ohne Datentyp");
            return Kind::Ignored;
        }
        if (!Count())
            return Kind::Ignored;
        PortalMember& m = list.emplace_back();
        m.name = name;
        m.type = type;
        m.line = child.line;
        if (!Hold(sizeof(PortalMember) + m.name.size() + m.type.size()))
            return Kind::Ignored;
        child.member = &m;
        return Kind::Member;
    }

    void Start(const XML_Char* rawName, const XML_Char** attrs)
    {
        lastEvent = XML_GetCurrentByteIndex(parser);
        if (!failed.empty())
            return;
        if (static_cast<int>(stack.size()) >= limits.depth) {
            Stop("Elemente mehr als " + IntToStr(limits.depth) + " Ebenen tief");
            return;
        }
        const std::string_view name = Local(rawName);
        Frame child;
        child.line = static_cast<std::int64_t>(XML_GetCurrentLineNumber(parser));
        child.column = static_cast<std::int64_t>(XML_GetCurrentColumnNumber(parser)) + 1;
        if (stack.empty()) {
            if (name != "Document") {
                Stop("kein XML-Export eines Bausteins des Portals (das Dokument ist „" + Quoted(name) +
                     "“, nicht „Document“)");
                return;
            }
            child.kind = Kind::Document;
            seenRoot = true;
        } else {
            child.kind = Child(stack.back(), name, attrs, child);
        }
        stack.push_back(std::move(child));
    }

    void End()
    {
        lastEvent = XML_GetCurrentByteIndex(parser);
        if (!failed.empty() || stack.empty())
            return;
        Frame frame = std::move(stack.back());
        stack.pop_back();
        if (frame.kind == Kind::BlockField)
            EndField(frame.field);
        else if (frame.kind == Kind::Text && !text.empty())
            EndText(frame);
    }

    void EndField(const std::string& field)
    {
        if (field == "Name") {
            if (!Hold(text.size()))
                return;
            block.name = text;
            haveName = true;
        } else if (field == "Number") {
            std::int32_t n = 0;
            const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
            if (ec != std::errc() || end != text.data() + text.size() || n < 0)
                Stop("Nummer des Bausteins „" + Quoted(text) + "“ ungültig");
            else
                block.number = n;
        } else if (text == "Optimized" || text == "Standard") {
            block.optimized = text == "Optimized";
        } else {
            Stop("Speicherlayout „" + Quoted(text) + "“ unbekannt (Optimized oder Standard)");
        }
    }

    void EndText(const Frame& frame)
    {
        if (!Hold(frame.field.size() + text.size()))
            return;
        std::map<std::string, std::string>& texts =
            frame.texts ? *frame.texts : frame.member->elementComments[frame.path];
        texts.emplace(frame.field, std::move(text));
        text.clear();
    }

    void Characters(const XML_Char* data, int len)
    {
        lastEvent = XML_GetCurrentByteIndex(parser);
        if (!failed.empty() || stack.empty())
            return;
        const Frame& open = stack.back();
        if (open.kind != Kind::Text && open.kind != Kind::BlockField)
            return;
        const std::size_t bound = open.kind == Kind::Text ? limits.commentBytes : limits.nameBytes;
        if (text.size() + static_cast<std::size_t>(len) > bound) {
            StopAt(open.line, open.column,
                   open.kind == Kind::Text ? "Kommentar länger als " + Size(bound)
                                           : open.field + " des Bausteins länger als " + Size(bound));
            return;
        }
        text.append(data, static_cast<std::size_t>(len));
    }

    std::string ParseError(XML_Error code) const
    {
        switch (code) {
        case XML_ERROR_UNDEFINED_ENTITY:
            return "Entität im XML, die liest Velmar nicht";
        case XML_ERROR_NO_ELEMENTS:
            return seenRoot ? "die Datei endet, bevor das XML endet" : "keine XML-Datei oder leer";
        case XML_ERROR_UNCLOSED_TOKEN:
        case XML_ERROR_PARTIAL_CHAR:
        case XML_ERROR_UNCLOSED_CDATA_SECTION:
            return "die Datei endet, bevor das XML endet";
        case XML_ERROR_TAG_MISMATCH:
            return "fehlerhaftes XML, das Ende-Tag passt nicht zum offenen Element";
        case XML_ERROR_INVALID_TOKEN:
            return "fehlerhaftes XML oder ein Zeichen, das kein UTF-8 ist";
        case XML_ERROR_JUNK_AFTER_DOC_ELEMENT:
            return "fehlerhaftes XML, hinter dem Dokument steht noch etwas";
        default:
            return "fehlerhaftes XML";
        }
    }

    // The handlers' bodies: nothing may be thrown through expat.
    template <typename F>
    static void Guarded(void* data, F&& body)
    {
        auto* r = static_cast<Reader*>(data);
        try {
            body(*r);
        } catch (const std::bad_alloc&) {
            r->Stop("zu wenig Arbeitsspeicher");
        }
    }

    void Read()
    {
        struct Free {
            void operator()(XML_Parser p) const { XML_ParserFree(p); }
        };
        const std::unique_ptr<XML_ParserStruct, Free> owner(XML_ParserCreateNS(nullptr, kNsSeparator));
        if (!owner)
            throw std::bad_alloc();
        parser = owner.get();
        XML_SetUserData(parser, this);
        XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_NEVER);
        // The portal writes no document type; one would bring entities,
        // which could make much of little or reach out of the file.
        XML_SetStartDoctypeDeclHandler(parser, [](void* data, const XML_Char*, const XML_Char*, const XML_Char*,
                                                  int) {
            Guarded(data, [](Reader& r) { r.Stop("Dokumenttyp (DOCTYPE) im XML, den liest Velmar nicht"); });
        });
        XML_SetEntityDeclHandler(parser, [](void* data, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                                            const XML_Char*, const XML_Char*, const XML_Char*) {
            Guarded(data, [](Reader& r) { r.Stop("Entität im XML, die liest Velmar nicht"); });
        });
        XML_SetElementHandler(
            parser,
            [](void* data, const XML_Char* name, const XML_Char** attrs) {
                Guarded(data, [&](Reader& r) { r.Start(name, attrs); });
            },
            [](void* data, const XML_Char*) { Guarded(data, [](Reader& r) { r.End(); }); });
        XML_SetCharacterDataHandler(parser, [](void* data, const XML_Char* s, int len) {
            Guarded(data, [&](Reader& r) { r.Characters(s, len); });
        });

        platform::Handle file = platform::kNoHandle;
        if (const platform::Error err = platform::OpenForReading(path, file); err != 0)
            throw IoError::FromNative(err);
        struct Close {
            platform::Handle h;
            ~Close() { platform::CloseQuietly(h); }
        } close{file};
        platform::FileInfo info;
        if (platform::InfoOf(file, info) == 0 && info.folder)
            throw IoError::FromNative(platform::ErrorOf(platform::Condition::IsFolder));

        std::vector<char> chunk(kChunk);
        std::int64_t fed = 0;
        for (;;) {
            std::size_t got = 0;
            if (const platform::Error err = platform::Read(file, chunk.data(), chunk.size(), got); err != 0)
                throw IoError::FromNative(err);
            fed += static_cast<std::int64_t>(got);
            if (fed > limits.fileBytes) {
                throw ExportError(path + ": Datei größer als " + Size(static_cast<std::size_t>(limits.fileBytes)) +
                                  ", so große liest Velmar nicht");
            }
            const XML_Status status = XML_Parse(parser, chunk.data(), static_cast<int>(got), got == 0);
            if (!failed.empty())
                Fail(failedLine, failedColumn, failed);
            if (status == XML_STATUS_ERROR) {
                Fail(static_cast<std::int64_t>(XML_GetErrorLineNumber(parser)),
                     static_cast<std::int64_t>(XML_GetErrorColumnNumber(parser)) + 1,
                     ParseError(XML_GetErrorCode(parser)));
            }
            if (fed - static_cast<std::int64_t>(lastEvent) > static_cast<std::int64_t>(limits.pendingBytes)) {
                Fail(static_cast<std::int64_t>(XML_GetCurrentLineNumber(parser)),
                     static_cast<std::int64_t>(XML_GetCurrentColumnNumber(parser)) + 1,
                     "ein Element oder XML-Kommentar ist länger als " + Size(limits.pendingBytes));
            }
            if (got == 0)
                break;
        }
        const auto line = static_cast<std::int64_t>(XML_GetCurrentLineNumber(parser));
        if (!haveBlock) {
            Fail(line, 1, "kein globaler Datenbaustein (SW.Blocks.GlobalDB) und kein PLC-Datentyp "
                          "(SW.Types.PlcStruct) in der Datei");
        }
        if (!haveName || block.name.empty())
            Fail(block.line, blockColumn, "Baustein ohne Namen");
    }
};

}  // namespace

}  // namespace velmar

extern "C" VELMAR_MODULE_EXPORT void VelmarReadPortalXml(const char* path, const velmar::PortalXmlLimits* limits,
                                                         velmar::PortalBlock* block)
{
    velmar::PortalBlock read;
    velmar::Reader reader(path, *limits, read);
    reader.Read();
    *block = std::move(read);
}
