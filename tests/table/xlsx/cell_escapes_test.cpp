/*
 * Checks the escapes of the form _x0041_ that spreadsheet cells use for characters, in both
 * directions. The first test reads them; the second escapes texts and expects them back unchanged,
 * once directly and once through real XML parsed by expat.
 */
#include "table/xlsx/cell_escapes.h"

#include <expat.h>
#include <gtest/gtest.h>

#include <string>

namespace velmar {
namespace {

TEST(CellEscapes, ReadsExcelsEscapesAndLeavesWhatIsNoneAsItStands)
{
    // An escape is _x with a small x, four hex digits of either case and a closing underscore.
    // Text is read from left to right and a result is not read again: _x005F_x0041_ gives an
    // underscore for its first seven characters, and the rest stays as it is.
    const std::pair<std::string, std::string> cases[] = {
        {"Zeile_x000D_Umbruch", "Zeile\rUmbruch"},
        {"_x0041_", "A"},
        {"_x00e9_t_x00E9_", "été"},
        {"_x20AC_", "€"},
        {"_x005F_x0041_", "_x0041_"},   // a literal one, its underscore escaped
        {"_x005F_", "_"},
        {"_xD800_", "_xD800_"},         // a surrogate alone is no character
        {"_xDFFF_", "_xDFFF_"},
        {"_x12G4_", "_x12G4_"},
        {"_x004_", "_x004_"},
        {"_x0041", "_x0041"},
        {"_X0041_", "_X0041_"},
        {"a_x0041_x0042_", "aAx0042_"},  // the second has lost its underscore to the first
        {"", ""},
    };
    for (const auto& [raw, meant] : cases) {
        SCOPED_TRACE(raw);
        EXPECT_EQ(Unescaped(raw), meant);
    }
}

// The text as an element's content, parsed by expat, unescaped: the text.
std::string ThroughXml(const std::string& text)
{
    std::string xml = "<t>";
    AppendXmlText(xml, text);
    xml += "</t>";
    std::string content;
    XML_Parser parser = XML_ParserCreate(nullptr);
    XML_SetUserData(parser, &content);
    // Expat may deliver one text in several calls, so the handler appends. It captures nothing, as
    // a C callback requires, and reaches the string through the user data.
    XML_SetCharacterDataHandler(parser, [](void* data, const XML_Char* s, int len) {
        static_cast<std::string*>(data)->append(s, static_cast<std::size_t>(len));
    });
    const bool ok = XML_Parse(parser, xml.data(), static_cast<int>(xml.size()), XML_TRUE) == XML_STATUS_OK;
    XML_ParserFree(parser);
    EXPECT_TRUE(ok) << xml;
    return Unescaped(content);
}

TEST(CellEscapes, WhatIsWrittenReadsBackAsItWas)
{
    // XML 1.0 allows neither NUL nor most control characters, and a parser turns a bare CR into
    // LF, so these survive only as escapes. Texts that already look like an escape need their
    // underscore escaped, or they would come back as the character they spell.
    const std::string texts[] = {
        "Motor heiß",
        "_x0041_ bleibt",
        "_x005F_",
        "__x0041__",
        "_x_x0041_",
        "_xD800_",
        "_x0041_x0042_",
        "a < b & c > \"d\"",
        std::string("NUL\0drin", 8),
        "\x01\x1F steuern",
        "Zeile\rUmbruch\nund\tTab",
        "",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        // EscapeUnderscoreX changes its argument in place, so it works on a copy and the original
        // stays for the comparison.
        std::string escaped = text;
        EscapeUnderscoreX(escaped);
        EXPECT_EQ(Unescaped(escaped), text);
        EXPECT_EQ(ThroughXml(text), text);
    }
}

}  // namespace
}  // namespace velmar
