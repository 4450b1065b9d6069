// One member's declaration in a portal text source, and why a line is none.

#include "engine/portal_member_line.h"

#include <gtest/gtest.h>

#include <string>

namespace velmar::testing {
namespace {

using portal::MemberLine;
using portal::MemberLineFault;
using portal::ParseMemberLine;

// Checks what is kept of a line: the name without quotes, the type as written, the comment without
// its slashes and the blank behind them. Attributes and start values are read past and dropped.
TEST(PortalMemberLineTest, NameTypeAndComment)
{
    struct Case {
        const char* line;
        const char* name;
        const char* type;
        const char* comment;  // nullptr: none
        // Set when the type is a structure or an array of structures, spelt Struct or STRUCT; such
        // a line needs no semicolon.
        bool structure;
    };
    // A } or ; inside quotes ends nothing, as the attribute value '}', the start value 'a;b' and
    // the type "T;x" show. Literals are split after \xBC because the b and e that follow are hex
    // digits and would join the escape.
    const Case cases[] = {
        {"Stoer_0001 : Bool;", "Stoer_0001", "Bool", nullptr, false},
        {"Stoer_0001 : Bool;   // Motor \xC3\xBC" "berlast", "Stoer_0001", "Bool", "Motor \xC3\xBC" "berlast", false},
        {"\"Pumpe 1\" : Bool; //", "Pumpe 1", "Bool", "", false},
        {"A { ExternalAccessible := 'False'; S7_SetPoint := '}' } : Int;", "A", "Int", nullptr, false},
        {"A : Int := 5;", "A", "Int", nullptr, false},
        {"A : String[10] := 'a;b'; // c", "A", "String[10]", "c", false},
        {"A : Array[1..2, 0..1] of \"T;x\";", "A", "Array[1..2, 0..1] of \"T;x\"", nullptr, false},
        {"Pumps : Struct   // the pumps", "Pumps", "Struct", "the pumps", true},
        {"Axes : Array[1..4] of STRUCT", "Axes", "Array[1..4] of STRUCT", nullptr, true},
        {"\xC3\x84nderung:Bool;", "\xC3\x84nderung", "Bool", nullptr, false},
    };
    for (const Case& c : cases) {
        MemberLine m;
        MemberLineFault fault;
        ASSERT_TRUE(ParseMemberLine(c.line, m, fault)) << c.line << ": " << fault.why;
        EXPECT_EQ(m.name, c.name) << c.line;
        EXPECT_EQ(m.type, c.type) << c.line;
        // An empty comment after // differs from no comment, so presence is compared before the
        // text.
        EXPECT_EQ(m.comment.has_value(), c.comment != nullptr) << c.line;
        if (c.comment && m.comment)
            EXPECT_EQ(*m.comment, c.comment) << c.line;
        EXPECT_EQ(m.structure, c.structure) << c.line;
    }
}

TEST(PortalMemberLineTest, WhatIsNoDeclarationAndWhere)
{
    struct Case {
        const char* line;
        std::size_t at;  // bytes into the line
        const char* why;
    };
    // An unclosed quote or brace is reported where it opens. "A : Bool" is 8 bytes long, so offset
    // 8 points just past its end. In "A := 1;" the colon of := does not count as the one before a
    // type.
    const Case cases[] = {
        {"\"Pumpe : Bool;", 0, "Name in Anführungszeichen ohne schließendes \""},
        {"\"\" : Bool;", 0, "Name in Anführungszeichen ohne schließendes \""},
        {": Bool;", 0, "hier erwartet: der Name einer Variablen"},
        {"A { S7_SetPoint := 'x' : Bool;", 2, "Attribute der Variablen ohne schließende Klammer }"},
        {"A Bool;", 2, "hier erwartet: „:“ und der Typ der Variablen A"},
        {"A := 1;", 2, "hier erwartet: „:“ und der Typ der Variablen A"},
        {"A : ;", 4, "der Typ der Variablen A fehlt"},
        {"A : Bool", 8, "hier erwartet: „;“ hinter dem Typ Bool"},
        {"A : Int := 5 // c", 13, "hier erwartet: „;“ hinter dem Typ Int"},
        {"A : Bool; B : Bool;", 10, "nach der Deklaration steht noch etwas"},
    };
    for (const Case& c : cases) {
        const std::string_view line = c.line;
        MemberLine m;
        MemberLineFault fault;
        ASSERT_FALSE(ParseMemberLine(line, m, fault)) << c.line;
        EXPECT_EQ(fault.why, c.why) << c.line;
        // fault.at must point into the very line passed in; the subtraction has no meaning across
        // two buffers.
        EXPECT_EQ(static_cast<std::size_t>(fault.at.data() - line.data()), c.at) << c.line;
    }
}

}  // namespace
}  // namespace velmar::testing
