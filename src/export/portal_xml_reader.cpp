// The reader of the portal's XML block exports, inside the module
// velmar_xlsx (see xlsx_module.cpp), so that expat loads only when such a
// file is read. The file is parsed as it is read, a piece at a time; only
// the members and their texts are kept (portal_xml_walker.cpp).

#include <expat.h>

#include <new>
#include <vector>

#include "base/io_error.h"
#include "base/numbers.h"
#include "base/platform.h"
#include "export/message_table.h"
#include "export/portal_xml.h"
#include "export/portal_xml_walker.h"
#include "export/xlsx_module.h"
#include "table/xlsx/xml_part.h"

namespace velmar {

namespace {

// One read from the file and one call of XML_Parse. It is also the step in which
// limits.pendingBytes is measured, so that bound can be overrun by up to one piece before it is
// noticed.
constexpr std::size_t kChunk = 64 * 1024;

// The handlers' bodies: nothing may be thrown through expat.
template <typename F>
void Guarded(void* data, F&& body)
{
    // `data` is the walk that Read sets as user data. Running out of memory becomes an ordinary
    // stop, which Read reports once XML_Parse has returned.
    auto* r = static_cast<PortalXmlWalk*>(data);
    try {
        body(*r);
    } catch (const std::bad_alloc&) {
        r->Stop("zu wenig Arbeitsspeicher");
    }
}

}  // namespace

// Throws, so it is called from Read, outside expat's callbacks; the handlers note their reason
// with Stop instead.
void PortalXmlWalk::Fail(std::int64_t line, std::int64_t column, const std::string& why) const
{
    throw ExportError(path + ": Zeile " + IntToStr(line) + ", Spalte " + IntToStr(column) + ": " + why);
}

// Words for expat's own errors. XML_ERROR_NO_ELEMENTS covers two cases that seenRoot tells apart:
// an empty file has had no root element, while one that ends after "<Document>" was cut off.
std::string PortalXmlWalk::ParseError(XML_Error code) const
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

void PortalXmlWalk::Read()
{
    // `owner` frees the parser on every way out, exceptions included. The raw pointer in `parser`
    // is for the handlers and is valid only while Read runs.
    const XmlParser owner = NewNsParser();
    parser = owner.get();
    XML_SetUserData(parser, this);
    XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_NEVER);
    // The portal writes no document type; one would bring entities,
    // which could make much of little or reach out of the file.
    XML_SetStartDoctypeDeclHandler(parser, [](void* data, const XML_Char*, const XML_Char*, const XML_Char*,
                                              int) {
        Guarded(data, [](PortalXmlWalk& r) { r.Stop("Dokumenttyp (DOCTYPE) im XML, den liest Velmar nicht"); });
    });
    XML_SetEntityDeclHandler(parser, [](void* data, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                                        const XML_Char*, const XML_Char*, const XML_Char*) {
        Guarded(data, [](PortalXmlWalk& r) { r.Stop("Entität im XML, die liest Velmar nicht"); });
    });
    XML_SetElementHandler(
        parser,
        [](void* data, const XML_Char* name, const XML_Char** attrs) {
            Guarded(data, [&](PortalXmlWalk& r) { r.Start(name, attrs); });
        },
        [](void* data, const XML_Char*) { Guarded(data, [](PortalXmlWalk& r) { r.End(); }); });
    XML_SetCharacterDataHandler(parser, [](void* data, const XML_Char* s, int len) {
        Guarded(data, [&](PortalXmlWalk& r) { r.Characters(s, len); });
    });

    platform::Handle file = platform::kNoHandle;
    if (const platform::Error err = platform::OpenForReading(path, file); err != 0)
        throw IoError::FromNative(err);
    // Closes the handle on each of the throws below as well as at the normal end.
    struct Close {
        platform::Handle h;
        ~Close() { platform::CloseQuietly(h); }
    } close{file};
    platform::FileInfo info;
    // Opening a folder for reading can succeed on some systems, so it is told apart here. When
    // InfoOf itself fails, reading goes on and any trouble shows there.
    if (platform::InfoOf(file, info) == 0 && info.folder)
        throw IoError::FromNative(platform::ErrorOf(platform::Condition::IsFolder));

    std::vector<char> chunk(kChunk);
    std::int64_t fed = 0;
    for (;;) {
        std::size_t got = 0;
        if (const platform::Error err = platform::Read(file, chunk.data(), chunk.size(), got); err != 0)
            throw IoError::FromNative(err);
        // Counted from the bytes really read, not from a size the system reports. A file of
        // exactly limits.fileBytes passes; the piece that goes beyond is not parsed.
        fed += static_cast<std::int64_t>(got);
        if (fed > limits.fileBytes) {
            throw ExportError(path + ": Datei größer als " + Size(static_cast<std::size_t>(limits.fileBytes)) +
                              ", so große liest Velmar nicht");
        }
        // An empty read is passed on too, as the final piece: it tells expat that the document is
        // over, which is how a file cut short is noticed. A piece is at most 65536 bytes, so the
        // cast to int holds.
        const XML_Status status = XML_Parse(parser, chunk.data(), static_cast<int>(got), got == 0);
        // Our own reason comes first: a parse stopped by a handler also returns XML_STATUS_ERROR,
        // and ParseError would make plain "fehlerhaftes XML" of it.
        if (!failed.empty())
            Fail(failedLine, failedColumn, failed);
        if (status == XML_STATUS_ERROR) {
            // expat counts lines from 1 but columns from 0, hence the one added.
            Fail(static_cast<std::int64_t>(XML_GetErrorLineNumber(parser)),
                 static_cast<std::int64_t>(XML_GetErrorColumnNumber(parser)) + 1,
                 ParseError(XML_GetErrorCode(parser)));
        }
        // expat reports a tag once it is whole, and XML comments have no handler here, so
        // lastEvent stands still while either grows. With the default of 1048576 bytes and the
        // last event at byte 0, sixteen full pieces are just allowed and the seventeenth, at
        // 1114112, is refused.
        if (fed - static_cast<std::int64_t>(lastEvent) > static_cast<std::int64_t>(limits.pendingBytes)) {
            Fail(static_cast<std::int64_t>(XML_GetCurrentLineNumber(parser)),
                 static_cast<std::int64_t>(XML_GetCurrentColumnNumber(parser)) + 1,
                 "ein Element oder XML-Kommentar ist länger als " + Size(limits.pendingBytes));
        }
        if (got == 0)
            break;
    }
    // Well-formed XML need not hold a block, and this is known only at the end of the file. A
    // block without a name is reported at the block's own element, since there is no better place
    // to point to.
    const auto line = static_cast<std::int64_t>(XML_GetCurrentLineNumber(parser));
    if (!haveBlock) {
        Fail(line, 1, "kein globaler Datenbaustein (SW.Blocks.GlobalDB) und kein PLC-Datentyp "
                      "(SW.Types.PlcStruct) in der Datei");
    }
    if (!haveName || block.name.empty())
        Fail(block.line, blockColumn, "Baustein ohne Namen");
}

}  // namespace velmar

extern "C" VELMAR_MODULE_EXPORT void VelmarReadPortalXml(const char* path, const velmar::PortalXmlLimits* limits,
                                                         velmar::PortalBlock* block)
{
    // Filled apart and moved over only after Read has returned, so a caller's block stays as it
    // was when the file is refused. `limits` and `block` are dereferenced without a test and must
    // not be null.
    velmar::PortalBlock read;
    velmar::PortalXmlWalk reader(path, *limits, read);
    reader.Read();
    *block = std::move(read);
}
