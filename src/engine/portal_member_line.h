#pragma once

#include <optional>
#include <string>
#include <string_view>

// One member's declaration in a portal text source:
// Name {attributes} : Type := start value; // comment
namespace velmar::portal {

struct MemberLine {
    std::string name;
    std::string type;
    std::optional<std::string> comment;  // without the blank behind "//"
    bool structure = false;  // "Struct" or "Array[...] of Struct": members follow
};

// Why a line is no declaration, and where in it (a view into the line).
struct MemberLineFault {
    std::string_view at;
    std::string why;
};

// Reads a declaration line, trimmed and not empty; false with `fault`
// when it is none.
bool ParseMemberLine(std::string_view text, MemberLine& out, MemberLineFault& fault);

}  // namespace velmar::portal
