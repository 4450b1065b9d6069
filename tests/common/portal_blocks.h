#pragma once

// Text sources of the engineering portal's blocks, written the way its
// export writes them (UTF-8 with byte-order mark, CR LF), for the tests of
// every area and the fuzz seeds.

#include <string>
#include <string_view>

namespace velmar::testing {

// Lines joined with CR LF, behind a byte-order mark.
inline std::string PortalText(std::initializer_list<std::string_view> lines, bool byteOrderMark = true)
{
    std::string out = byteOrderMark ? "\xEF\xBB\xBF" : "";
    for (std::string_view line : lines)
        out.append(line).append("\r\n");
    return out;
}

// A standard block: a nested struct, arrays, a string, Stoer_ names.
inline std::string StandardPortalBlock()
{
    return PortalText({
        "DATA_BLOCK \"Stoerungen_Anlage\"",
        "{ S7_Optimized_Access := 'FALSE' }",
        "VERSION : 0.1",
        "NON_RETAIN",
        "   STRUCT ",
        "      Stoer_0001 : Bool;   // Not-Halt betätigt",
        "      Stoer_0002 : Bool;   // Schutztür offen",
        "      Pumpen : Struct   // Pumpen der Anlage",
        "         Motorschutz_1 : Bool;   // Pumpe 1 Motorschutz ausgelöst",
        "         Schuetz_1 { ExternalAccessible := 'False'; ExternalWritable := 'False'} : BOOL := TRUE;   // Pumpe 1 Schütz fällt nicht ab",
        "         Drehzahl : Int;",
        "      END_STRUCT;",
        "      Sammel : Array[0..3] of Bool;   // Sammelstörung",
        "      Achse : Array[1..2, 0..1] of Bool;   // Achse gestört",
        "      Bezeichnung : String[20] := 'a // b';",
        "      Reserve : Bool;",
        "   END_STRUCT;",
        "",
        "",
        "BEGIN",
        "   Stoer_0001 := FALSE;",
        "",
        "END_DATA_BLOCK",
        "",
    });
}

// An optimized block: VAR, a non-Bool with a comment, a Stoer_ name.
inline std::string OptimizedPortalBlock()
{
    return PortalText({
        "DATA_BLOCK \"Meldungen_Opt\"",
        "{ S7_Optimized_Access := 'TRUE' }",
        "VERSION : 0.1",
        "NON_RETAIN",
        "   VAR ",
        "      Luefter_Stoerung : Bool;   // Lüfter gestört",
        "      Temperatur : Real;   // Temperatur im Schrank",
        "      Tuer : Struct",
        "         Offen : Bool;   // Tür offen",
        "      END_STRUCT;",
        "      Stoer_0010 : Bool;   // Druck zu hoch",
        "      Ventile : Array[1..2] of Bool;   // Ventil klemmt",
        "   END_VAR",
        "",
        "",
        "BEGIN",
        "",
        "END_DATA_BLOCK",
        "",
    });
}

}  // namespace velmar::testing
