// The portal's text sources of blocks and types read into their members.

#include "engine/portal_source.h"

#include <gtest/gtest.h>

#include "engine/portal_file.h"
#include "portal_blocks.h"
#include "temp_dir.h"

namespace velmar::testing {
namespace {

// Lines and members are checked against fixed positions of the text StandardPortalBlock gives, so
// a change to that text has to be followed here and in BoundsATestTurnsSmall, which reads the same
// block and counts on the same line numbers.
TEST(PortalSource, StandardBlockAsItsExportWritesIt)
{
    TempDir dir;
    const PortalBlock block = ReadPortalSource(dir.Write("a.db", StandardPortalBlock()));
    EXPECT_EQ(block.name, "Stoerungen_Anlage");
    EXPECT_FALSE(block.optimized);
    EXPECT_FALSE(block.isType);
    EXPECT_EQ(block.line, 1);
    // ASSERT stops the test when the count is off; the indexing below would otherwise reach past
    // the end of the vector.
    ASSERT_EQ(block.members.size(), 7u);
    EXPECT_EQ(block.members[0].name, "Stoer_0001");
    EXPECT_EQ(block.members[0].type, "Bool");
    EXPECT_EQ(block.members[0].line, 6);
    // One blank behind "//" is the export's, not the text's.
    EXPECT_EQ(block.members[0].comments.at(""), "Not-Halt betätigt");
    // A Struct keeps its own variables in its members, so the three pumps don't count among the
    // block's seven.
    const PortalMember& pumps = block.members[2];
    EXPECT_EQ(pumps.type, "Struct");
    EXPECT_EQ(pumps.comments.at(""), "Pumpen der Anlage");
    ASSERT_EQ(pumps.members.size(), 3u);
    // Attributes between name and colon, a start value, type in capitals.
    EXPECT_EQ(pumps.members[1].name, "Schuetz_1");
    // The type stays as the source spells it: BOOL here, Bool for the first member. Whoever
    // compares types has to ignore case.
    EXPECT_EQ(pumps.members[1].type, "BOOL");
    EXPECT_EQ(pumps.members[1].comments.at(""), "Pumpe 1 Schütz fällt nicht ab");
    EXPECT_TRUE(pumps.members[2].comments.empty());
    // An array's type is kept as one piece of text with its bounds; splitting it up is left to
    // ParseType.
    EXPECT_EQ(block.members[3].type, "Array[0..3] of Bool");
    EXPECT_EQ(block.members[4].type, "Array[1..2, 0..1] of Bool");
    // "//" inside a start value's quotes is no comment.
    EXPECT_EQ(block.members[5].type, "String[20]");
    EXPECT_TRUE(block.members[5].comments.empty());
}

// The optimized flag has two sources: the attribute where there is one, else the keyword that
// opens the declaration. The second half takes the attribute away to test the keyword alone.
TEST(PortalSource, OptimizedBlockTypesAndLineEnds)
{
    TempDir dir;
    const PortalBlock optimized = ReadPortalSource(dir.Write("o.db", OptimizedPortalBlock()));
    EXPECT_TRUE(optimized.optimized);
    ASSERT_EQ(optimized.members.size(), 5u);
    // No size was asserted for this inner list, so at() is used: it throws on an empty one, where
    // [] would be undefined.
    EXPECT_EQ(optimized.members[2].members.at(0).name, "Offen");

    // LF line ends, no byte-order mark, no attribute: VAR is optimized.
    std::string lf = OptimizedPortalBlock().substr(3);
    // The three bytes cut off above are the UTF-8 byte-order mark. With every CR gone as well,
    // only LF separates the lines.
    std::erase(lf, '\r');
    const auto start = lf.find("{ S7");
    // Erases from the brace up to and including the LF, so the whole attribute line goes and each
    // line behind it moves up by one. The line number expected below counts without it.
    lf.erase(start, lf.find('\n', start) + 1 - start);
    const PortalBlock fromLf = ReadPortalSource(dir.Write("lf.db", lf));
    EXPECT_TRUE(fromLf.optimized);
    EXPECT_EQ(fromLf.members.size(), 5u);
    EXPECT_EQ(fromLf.members[4].line, 11);

    // A TYPE goes through the same reader and gives the same PortalBlock, told apart by isType.
    // The blank line before END_TYPE must not disturb it.
    const PortalBlock type = ReadPortalSource(dir.Write("v.udt", PortalText({
        "TYPE \"Ventil\"",
        "VERSION : 0.1",
        "   STRUCT",
        "      Fehler : Bool;   // Ventil gestört",
        "      Rueck { S7_SetPoint := 'False'} : \"Rueckmeldung\";",
        "   END_STRUCT;",
        "",
        "END_TYPE",
    })));
    EXPECT_TRUE(type.isType);
    EXPECT_EQ(type.name, "Ventil");
    ASSERT_EQ(type.members.size(), 2u);
    // The quotes stay part of the type here, which keeps a reference to another type apart from a
    // built-in name; ParseType takes them off.
    EXPECT_EQ(type.members[1].type, "\"Rueckmeldung\"");
}

// Lines and columns count from 1, and the column is where the reader found something other than it
// expected. In "   a Bool;" the name is at column 4 and the error at 6, where the colon should be.
// A missing semicolon is reported at column 15, the start of the comment behind the blanks. Text
// that ends too early has a line but no column.
TEST(PortalSource, RefusalsNameFileLineAndColumn)
{
    const struct {
        const char* name;
        std::string text;
        std::string error;  // behind the path
    } cases[] = {
        {"no block", PortalText({"FUNCTION_BLOCK \"F\""}), ": Zeile 1, Spalte 1: weder DATA_BLOCK noch TYPE"},
        {"missing colon", PortalText({"DATA_BLOCK \"A\"", "VAR", "   a Bool;", "END_VAR"}),
         ": Zeile 3, Spalte 6: hier erwartet: „:“ und der Typ der Variablen a"},
        {"missing semicolon", PortalText({"DATA_BLOCK \"A\"", "VAR", "   a : Bool   // x", "END_VAR"}),
         ": Zeile 3, Spalte 15: hier erwartet: „;“ hinter dem Typ Bool"},
        {"unclosed struct", PortalText({"DATA_BLOCK \"A\"", "STRUCT", " s : Struct", "  a : Bool;", "END_STRUCT;"}),
         ": Zeile 5: Dateiende in der Deklaration: END_STRUCT; fehlt"},
        {"END_VAR closing a STRUCT", PortalText({"DATA_BLOCK \"A\"", "STRUCT", "  a : Bool;", "END_VAR"}),
         ": Zeile 4, Spalte 1: END_VAR schließt hier nichts; erwartet: END_STRUCT;"},
        {"no END_DATA_BLOCK", PortalText({"DATA_BLOCK \"A\"", "VAR", "  a : Bool;", "END_VAR", "BEGIN"}),
         ": Zeile 5: Dateiende ohne END_DATA_BLOCK"},
        {"code page 1252", PortalText({"DATA_BLOCK \"A\"", "VAR", "  a : Bool; // T\xFCr", "END_VAR"}),
         ": Zeile 3, Spalte 17: kein UTF-8"},
        {"instance of a type", PortalText({"DATA_BLOCK \"A\"", "VERSION : 0.1", "\"FB_Motor\"", "BEGIN"}),
         ": Zeile 3, Spalte 1: der Baustein ist von einem Typ \"FB_Motor\""},
        {"something behind the declaration", PortalText({"DATA_BLOCK \"A\"", "VAR", "  a : Bool; x", "END_VAR"}),
         ": Zeile 3, Spalte 13: nach der Deklaration steht noch etwas"},
    };
    TempDir dir;
    for (const auto& c : cases) {
        const std::string path = dir.Write("x.db", c.text);
        try {
            ReadPortalSource(path);
            // ADD_FAILURE records the failure and goes on, so one source read by mistake doesn't
            // hide the cases behind it.
            ADD_FAILURE() << c.name << ": read";
        } catch (const PortalSourceError& e) {
            // Only the start of the message is compared, so it may go on behind the expected text.
            // The path is part of the comparison, since the user needs it to find the file.
            EXPECT_TRUE(std::string(e.what()).starts_with(path + c.error)) << c.name << ": " << e.what();
        }
    }
}

// Each limit is lowered alone, the others keep their defaults, so a refusal can come only from the
// one under test.
TEST(PortalSource, BoundsATestTurnsSmall)
{
    TempDir dir;
    const std::string path = dir.Write("a.db", StandardPortalBlock());
    // Looks for the reason anywhere in the message, as path and line stand before it.
    auto refused = [&](PortalLimits limits, const std::string& why) {
        try {
            ReadPortalSource(path, limits);
            ADD_FAILURE() << why << ": read";
        } catch (const PortalSourceError& e) {
            EXPECT_NE(std::string(e.what()).find(why), std::string::npos) << e.what();
        }
    };
    PortalLimits lines;
    lines.lineBytes = 100;
    refused(lines, "Zeile 10: Zeile länger als 100 Byte");
    PortalLimits depth;
    depth.depth = 0;
    refused(depth, "Zeile 8: mehr als 0 Ebenen verschachtelter Structs");
    PortalLimits members;
    members.members = 6;
    refused(members, "Zeile 13: der Baustein hat mehr als 6 Variablen");
    PortalLimits text;
    text.textBytes = 1000;
    refused(text, "mehr als 1000 Byte Variablen, Namen und Kommentare");
    // The defaults take it.
    EXPECT_EQ(ReadPortalSource(path).members.size(), 7u);
}

// The kind is told from the beginning of a source; several cases break off in the middle of a
// declaration and still have one. A byte-order mark before STRUCT counts only when the text is
// UTF-8, while VAR or the attribute line is enough without a mark.
TEST(PortalSource, KindOfFileTellsPortalSourcesFromClassicOnes)
{
    const struct {
        const char* name;
        std::string text;
        PortalFileKind kind;
    } cases[] = {
        {"byte-order mark", StandardPortalBlock(), PortalFileKind::Source},
        {"attribute line without mark", StandardPortalBlock().substr(3), PortalFileKind::Source},
        {"VAR", PortalText({"DATA_BLOCK \"A\"", "VERSION : 0.1", "VAR", "a : Bool;"}, false), PortalFileKind::Source},
        {"mark before STRUCT, UTF-8 throughout", PortalText({"DATA_BLOCK \"A\"", "VERSION : 0.1", "STRUCT", " a : Bool; // Tür"}),
         PortalFileKind::Source},
        {"mark before STRUCT, code page 1252 behind", PortalText({"DATA_BLOCK DB 1", "STRUCT", " a : BOOL; // T\xFCr"}),
         PortalFileKind::None},
        {"classic source", PortalText({"DATA_BLOCK DB 13", "TITLE =", "VERSION : 0.1", "", "  STRUCT", "   Stoer_0001 : BOOL ; //a"}, false),
         PortalFileKind::None},
        {"XML of a block", "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<Document>\r\n  <SW.Blocks.GlobalDB ID=\"0\">\r\n",
         PortalFileKind::Xml},
        {"XML of a type, LF line ends", "<?xml version=\"1.0\"?>\n<Document>\n<SW.Types.PlcStruct ID=\"0\">\n",
         PortalFileKind::Xml},
        {"other XML", "<?xml version=\"1.0\"?>\n<Document><SW.Blocks.FB/></Document>\n", PortalFileKind::None},
        {"table", "Nummer;Text\r\n1;a\r\n", PortalFileKind::None},
        {"empty", "", PortalFileKind::None},
    };
    // Every case goes into a file of the same name without an extension, so only the content can
    // decide.
    TempDir dir;
    for (const auto& c : cases)
        EXPECT_EQ(KindOfPortalFile(dir.Write("k", c.text)), c.kind) << c.name;
}

}  // namespace
}  // namespace velmar::testing
