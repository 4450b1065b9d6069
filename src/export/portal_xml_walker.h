#pragma once

// The portal's XML export of a block, element by element as expat reports
// them: what each element is to the reader (a stack of frames), and the
// block, its members and their comments collected under the limits. Inside
// the module velmar_xlsx; the file is fed in portal_xml_reader.cpp.

#include <expat.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "export/portal_xml.h"

namespace velmar {

// What an open element is to the reader.
enum class PortalElement {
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

struct PortalFrame {
    PortalElement kind = PortalElement::Ignored;
    std::vector<PortalMember>* list = nullptr;           // Section: where its members go
    PortalMember* member = nullptr;                      // Member, Subelement, MemberSections
    std::map<std::string, std::string>* texts = nullptr;  // Comment of a member
    std::string path;                                    // Subelement, its Comment
    std::string field;                                   // BlockField: its name; Text: the culture code
    std::int64_t line = 0;                               // where the element begins
    std::int64_t column = 0;
};

// One reading of a file; its handlers never throw.
struct PortalXmlWalk {
    const std::string path;
    const PortalXmlLimits& limits;
    PortalBlock& block;
    XML_Parser parser = nullptr;
    std::vector<PortalFrame> stack;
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

    PortalXmlWalk(const std::string& p, const PortalXmlLimits& l, PortalBlock& b) : path(p), limits(l), block(b) {}

    // The element handlers (portal_xml_walker.cpp).
    void Start(const XML_Char* rawName, const XML_Char** attrs);
    void End();
    void Characters(const XML_Char* data, int len);
    void Stop(const std::string& why);
    void StopAt(std::int64_t line, std::int64_t column, const std::string& why);

    // The file through expat (portal_xml_reader.cpp): fills `block` or throws.
    void Read();

private:
    // Counts `bytes` more kept; false (and stopped) beyond the bound.
    bool Hold(std::size_t bytes);
    static std::string Size(std::size_t bytes);
    // A name-like attribute, bounded; nullptr (and stopped) when too long.
    const XML_Char* Short(const XML_Char* value, const char* what);
    bool Count();
    PortalElement Child(const PortalFrame& parent, std::string_view name, const XML_Char** attrs, PortalFrame& child);
    PortalElement StartMember(std::vector<PortalMember>& list, const XML_Char** attrs, PortalFrame& child);
    void EndField(const std::string& field);
    void EndText(const PortalFrame& frame);
    [[noreturn]] void Fail(std::int64_t line, std::int64_t column, const std::string& why) const;
    std::string ParseError(XML_Error code) const;
};

}  // namespace velmar
