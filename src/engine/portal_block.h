#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace velmar {

// The interface of a block of the engineering portal (a global DB) or of one
// of its PLC data types, as its text source (.db, .udt) or its XML export
// declares it: the members in declaration order, each with its comments in
// every language the source carries.
struct PortalMember {
    std::string name;       // as declared, without quotes
    std::string type;       // as written: "Bool", "Struct", "Array[0..31] of Bool", "\"UDT_Name\"", "String[20]"
    std::int64_t line = 0;  // of the source: the declaration line, in XML the Member element's
    // Culture code ("de-DE") to text, UTF-8. A text source carries one
    // language, kept under the empty code.
    std::map<std::string, std::string> comments;
    // The comments of single array elements (XML Subelement Path "3" or
    // "1,4"), by that path.
    std::map<std::string, std::map<std::string, std::string>> elementComments;
    std::vector<PortalMember> members;  // of a Struct, or of an Array of Struct
};

struct PortalBlock {
    std::string name;         // without quotes
    std::int32_t number = 0;  // 0: the source gives none
    bool optimized = false;   // optimized access: no addresses
    bool isType = false;      // a PLC data type (TYPE … END_TYPE, SW.Types.PlcStruct)
    std::int64_t line = 0;    // of the DATA_BLOCK / TYPE line, or of the XML's block element
    std::vector<PortalMember> members;
};

}  // namespace velmar
