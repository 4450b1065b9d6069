/*
 * Checks how number formats are told to be dates. One function judges a single format from its id
 * and an optional code, the other reads a styles part and gives one flag for each cell format in
 * cellXfs.
 */
#include "table/xlsx/date_styles.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace velmar {
namespace {

TEST(DateStyles, TellsDateFormatsByTheirIdOrTheirCode)
{
    struct Case {
        int id;
        std::optional<std::string> code;
        bool date;
    };
    const Case cases[] = {
        {0, {}, false},  {13, {}, false}, {14, {}, true},  {22, {}, true},  {23, {}, false},
        {44, {}, false}, {45, {}, true},  {47, {}, true},  {48, {}, false},
        {164, "dd.mm.yyyy", true},
        {164, "[h]:mm", true},
        {164, "hh:mm:ss", true},
        {164, "0.0\" m\"", false},       // a unit in quotes
        {164, "[Red]0;[Blue]-0", false},  // colours in brackets
        {164, "0\\h", false},             // an escaped letter
        {164, "_m0", false},              // the width of an m
        {164, "*d0", false},              // d repeated to fill
        {164, "General", false},
        {164, "\"offen", false},          // a quote that never ends
        {164, "[Blue", false},
        {14, "0.00", false},              // the code, not the id, decides
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code.value_or(std::to_string(c.id)));
        // An absent code goes in as a null pointer, which leaves the id alone to decide.
        EXPECT_EQ(IsDateFormat(c.id, c.code ? &*c.code : nullptr), c.date);
    }
}

TEST(DateStyles, ReadsTheCellFormatsNotTheCellStyleFormats)
{
    const std::string styles =
        "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        "<numFmts><numFmt numFmtId=\"164\" formatCode=\"dd.mm.yyyy\"/><numFmt numFmtId=\"165\" formatCode=\"0.0\"/>"
        "</numFmts><cellStyleXfs><xf numFmtId=\"14\"/></cellStyleXfs>"
        "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"164\"/><xf numFmtId=\"165\"/><xf numFmtId=\"14\"/><xf/>"
        "<xf numFmtId=\"99999\"/></cellXfs></styleSheet>";
    TextPart part("t.xlsx", "xl/styles.xml", styles, 5);
    // One flag for each xf of cellXfs, in order: 0 no, 164 with dd.mm.yyyy yes, 165 with 0.0 no,
    // 14 without a code yes, an xf without an id no, 99999 without a numFmt no. Counting the 14 of
    // cellStyleXfs would shift them all by one.
    EXPECT_EQ(ReadDateStyles(part), (std::vector<bool>{false, true, false, true, false, false}));
}

}  // namespace
}  // namespace velmar
