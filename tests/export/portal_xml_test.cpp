/*
 * These tests check ReadPortalXml against export files put together in memory. Export wraps a list
 * of members in a whole block file, TempDir writes it to disk, and the reader's PortalBlock is
 * compared field by field with one built by hand, or its ExportError with an expected text.
 * Expected line numbers are mostly counted in the finished file text, so a fixture may be reshaped
 * without renumbering them. The refusal cases and the data type test do spell out positions, and
 * those depend on the exact layout of the fixtures. The later tests run the reader at its limits
 * and measure its heap use.
 */
#include "export/portal_xml.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <optional>
#include <thread>

#include "base/io_error.h"
#include "export/message_table.h"
#include "heap_in_use.h"
#include "temp_dir.h"

namespace velmar {
namespace {

using testing::TempDir;
using Texts = std::map<std::string, std::string>;

// The UTF-8 byte order mark. The reader has to accept an export that starts with these three bytes
// before the XML declaration.
const std::string kBom = "\xEF\xBB\xBF";

// The interface's namespace as one portal version writes it; only its local
// names count.
std::string Namespace(int version)
{
    return "http://example.com/automation/SW/Interface/v" + std::to_string(version);
}

// An export of a block as the portal writes it: the interface inside the
// block's attribute list, the layout, name and number behind it, the block's
// own comment and title in an object list.
std::string Export(const std::string& staticMembers, const std::string& layout = "Standard",
                   const std::string& ns = Namespace(5), const std::string& engineering = "V17",
                   const std::string& element = "SW.Blocks.GlobalDB")
{
    return kBom +
           "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
           "<Document>\r\n"
           "  <Engineering version=\"" + engineering + "\" />\r\n"
           "  <" + element + " ID=\"0\">\r\n"
           "    <AttributeList>\r\n"
           "      <AutoNumber>false</AutoNumber>\r\n"
           "      <Interface>\r\n"
           "        <Sections xmlns=\"" + ns + "\">\r\n"
           "          <Section Name=\"Static\">\r\n" +
           staticMembers +
           "          </Section>\r\n"
           "        </Sections>\r\n"
           "      </Interface>\r\n"
           "      <MemoryLayout>" + layout + "</MemoryLayout>\r\n"
           "      <Name>Alarms_Hall2</Name>\r\n"
           "      <Namespace />\r\n"
           "      <Number>201</Number>\r\n"
           "      <ProgrammingLanguage>DB</ProgrammingLanguage>\r\n"
           "    </AttributeList>\r\n"
           "    <ObjectList>\r\n"
           "      <MultilingualText ID=\"1\" CompositionName=\"Comment\">\r\n"
           "        <ObjectList>\r\n"
           "          <MultilingualTextItem ID=\"2\" CompositionName=\"Items\">\r\n"
           "            <AttributeList><Culture>de-DE</Culture><Text>Meldungen Halle 2</Text></AttributeList>\r\n"
           "          </MultilingualTextItem>\r\n"
           "        </ObjectList>\r\n"
           "      </MultilingualText>\r\n"
           "    </ObjectList>\r\n"
           "  </" + element + ">\r\n"
           "</Document>\r\n";
}

// An empty `inside` gives a self-closed element, anything else an open one around it. Both end in
// a line break, so consecutive calls put each member on its own line.
std::string Bool(const std::string& name, const std::string& inside = "")
{
    return "<Member Name=\"" + name + "\" Datatype=\"Bool\"" + (inside.empty() ? " />\r\n" : ">" + inside + "</Member>\r\n");
}

// The map orders the languages by code. The texts go in unescaped, which lets a test pass raw
// bytes or entities through to the reader.
std::string Comment(const Texts& texts)
{
    std::string out = "<Comment>";
    for (const auto& [lang, text] : texts)
        out += "<MultiLanguageText Lang=\"" + lang + "\">" + text + "</MultiLanguageText>";
    return out + "</Comment>";
}

std::string Repeated(const std::string& piece, std::size_t times)
{
    std::string out;
    out.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i)
        out += piece;
    return out;
}

// The search goes on behind the inserted text, so a replacement may contain `from` itself. The
// first test needs this: it replaces the Static section's tag by an Input section followed by that
// same tag, and searching again from `at` would never end. `from` must not be empty, as it would
// match at every position.
std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Members with every element in the prefix "i:".
std::string Prefixed(std::string members)
{
    // Each tag is matched together with the character behind its name: a space, ">" or the closing
    // form. A self-closed tag without attributes matches none of the three, so members passed in
    // here must not contain one.
    for (const std::string tag : {"Member", "Comment", "MultiLanguageText", "Subelement", "StartValue",
                                  "AttributeList", "BooleanAttribute"}) {
        members = Replaced(members, "<" + tag + " ", "<i:" + tag + " ");
        members = Replaced(members, "<" + tag + ">", "<i:" + tag + ">");
        members = Replaced(members, "</" + tag + ">", "</i:" + tag + ">");
    }
    return members;
}

// With VELMAR_FUZZ_SEEDS set (fuzz/make_seeds.sh), a fixture is also a seed
// of the reader's fuzz target there: its first byte 0 keeps the reader's
// own bounds, 1 takes the target's small ones.
void Seed(const std::string& name, const std::string& file)
{
    // Unset and empty both mean that no seeds are wanted, so an ordinary test run writes only to
    // its temporary folders.
    const char* folder = std::getenv("VELMAR_FUZZ_SEEDS");
    if (!folder || !*folder)
        return;
    // The mode byte is added as a char, not as a string literal: "\0" as a literal would be an
    // empty string and the byte would be lost.
    testing::WriteBytes(std::string(folder) + "/" + name, '\0' + file);
    testing::WriteBytes(std::string(folder) + "/" + name + "_small", '\1' + file);
}

// The 1-based line of the first `needle`.
std::int64_t LineOf(const std::string& text, const std::string& needle)
{
    // A needle that is missing fails the test but does not stop it. The 0 returned is no valid
    // line, so the comparison that uses it fails as well.
    const auto at = text.find(needle);
    if (at == std::string::npos) {
        ADD_FAILURE() << "no " << needle;
        return 0;
    }
    // Counts the line feeds before the match. With three of them before the block element, the
    // result is 4.
    return 1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n');
}

// The members that Expected describes by hand; a change here needs the same change there. They
// include cases that must leave no trace in the result: an empty German text at Overload, start
// values, an attribute list, and element 4 of Faults, which has a start value but no comment.
const std::string kMembers =
    "            <Member Name=\"Pumps\" Datatype=\"Struct\">\r\n"
    "              <AttributeList>\r\n"
    "                <BooleanAttribute Name=\"ExternalWritable\" SystemDefined=\"true\">false</BooleanAttribute>\r\n"
    "              </AttributeList>\r\n"
    "              <Comment><MultiLanguageText Lang=\"de-DE\">Pumpen</MultiLanguageText>"
    "<MultiLanguageText Lang=\"en-US\">Pumps</MultiLanguageText></Comment>\r\n"
    "              <Member Name=\"ContactorNotON_1\" Datatype=\"Bool\">\r\n"
    "                <Comment>\r\n"
    "                  <MultiLanguageText Lang=\"de-DE\">Schütz nicht EIN &amp; Öl &lt;heiß&gt;</MultiLanguageText>\r\n"
    "                  <MultiLanguageText Lang=\"en-US\">Contactor not ON</MultiLanguageText>\r\n"
    "                  <MultiLanguageText Lang=\"pl-PL\">Stycznik nie załączony</MultiLanguageText>\r\n"
    "                </Comment>\r\n"
    "                <StartValue>false</StartValue>\r\n"
    "              </Member>\r\n"
    "              <Member Name=\"Motor\" Datatype=\"Struct\">\r\n"
    "                <Member Name=\"Overload\" Datatype=\"BOOL\"><Comment>"
    "<MultiLanguageText Lang=\"de-DE\" /><MultiLanguageText Lang=\"en-US\">Overload</MultiLanguageText>"
    "</Comment></Member>\r\n"
    "              </Member>\r\n"
    "            </Member>\r\n"
    "            <Member Name=\"Faults\" Datatype=\"Array[0..15] of Bool\">\r\n"
    "              <Comment><MultiLanguageText Lang=\"de-DE\">Störungen</MultiLanguageText></Comment>\r\n"
    "              <Subelement Path=\"3\">\r\n"
    "                <StartValue>true</StartValue>\r\n"
    "                <Comment><MultiLanguageText Lang=\"de-DE\">Fehler drei</MultiLanguageText>"
    "<MultiLanguageText Lang=\"en-US\">Fault three</MultiLanguageText></Comment>\r\n"
    "              </Subelement>\r\n"
    "              <Subelement Path=\"4\"><StartValue>true</StartValue></Subelement>\r\n"
    "            </Member>\r\n"
    "            <Member Name=\"Axis\" Datatype=\"Array[1..2, 0..7] of Bool\">\r\n"
    "              <Subelement Path=\"1,4\"><Comment><MultiLanguageText Lang=\"pl-PL\">Oś 1,4</MultiLanguageText>"
    "</Comment></Subelement>\r\n"
    "            </Member>\r\n"
    "            <Member Name=\"Valve\" Datatype=\"&quot;UDT_Valve&quot;\" />\r\n"
    "            <Member Name=\"Speed\" Datatype=\"Int\"><Comment><MultiLanguageText Lang=\"de-DE\">Drehzahl"
    "</MultiLanguageText></Comment><StartValue>0</StartValue></Member>\r\n"
    "            <Member Name=\"Stations\" Datatype=\"Array[1..2] of Struct\">\r\n"
    "              <Member Name=\"Jam\" Datatype=\"Bool\" />\r\n"
    "            </Member>\r\n"
    "            <Member Name=\"Silent\" Datatype=\"Bool\" />\r\n";

// The block of kMembers as the reader must give it, lines from `file`.
PortalBlock Expected(const std::string& file)
{
    // The needle leaves out the "<", so it also finds "<i:Member Name=" in the prefixed variant.
    // It takes the first match, so member names have to be unique within the file.
    auto line = [&](const std::string& name) { return LineOf(file, "Member Name=\"" + name + "\""); };
    // The texts are expected with their entities resolved: "&amp;" in the file is "&" here, "&lt;"
    // is "<".
    PortalMember contactor{"ContactorNotON_1", "Bool", line("ContactorNotON_1"),
                           {{"de-DE", "Schütz nicht EIN & Öl <heiß>"},
                            {"en-US", "Contactor not ON"},
                            {"pl-PL", "Stycznik nie załączony"}},
                           {}, {}};
    // The self-closed German text gives no entry at all rather than an empty one, and the type
    // keeps the spelling "BOOL" of the file.
    PortalMember overload{"Overload", "BOOL", line("Overload"), {{"en-US", "Overload"}}, {}, {}};
    PortalMember motor{"Motor", "Struct", line("Motor"), {}, {}, {overload}};
    PortalMember pumps{"Pumps", "Struct", line("Pumps"), {{"de-DE", "Pumpen"}, {"en-US", "Pumps"}}, {},
                       {contactor, motor}};
    // Only element 3 appears, under its Path attribute as the key. Element 4 carries no comment
    // and so gets no entry.
    PortalMember faults{"Faults", "Array[0..15] of Bool", line("Faults"), {{"de-DE", "Störungen"}},
                        {{"3", {{"de-DE", "Fehler drei"}, {"en-US", "Fault three"}}}}, {}};
    PortalMember axis{"Axis", "Array[1..2, 0..7] of Bool", line("Axis"), {}, {{"1,4", {{"pl-PL", "Oś 1,4"}}}}, {}};
    PortalMember valve{"Valve", "\"UDT_Valve\"", line("Valve"), {}, {}, {}};
    PortalMember speed{"Speed", "Int", line("Speed"), {{"de-DE", "Drehzahl"}}, {}, {}};
    PortalMember jam{"Jam", "Bool", line("Jam"), {}, {}, {}};
    PortalMember stations{"Stations", "Array[1..2] of Struct", line("Stations"), {}, {}, {jam}};
    PortalMember silent{"Silent", "Bool", line("Silent"), {}, {}, {}};
    // `optimized` and `isType` keep the defaults of PortalBlock, which suit a block with the
    // Standard layout. A test with another layout sets the flag on the returned value.
    PortalBlock block;
    block.name = "Alarms_Hall2";
    block.number = 201;
    block.line = LineOf(file, "<SW.Blocks.GlobalDB");
    block.members = {pumps, faults, axis, valve, speed, stations, silent};
    return block;
}

// Compares two member trees level by level. ASSERT_EQ leaves only the current call, which keeps
// the loop from indexing past the shorter list while the callers go on with the siblings. `where`
// grows into a path such as "/Pumps/Motor/Overload", so a failure names the member it belongs to.
void ExpectMembers(const std::vector<PortalMember>& got, const std::vector<PortalMember>& want,
                   const std::string& where = "")
{
    ASSERT_EQ(got.size(), want.size()) << where;
    for (std::size_t i = 0; i < got.size(); ++i) {
        const std::string at = where + "/" + want[i].name;
        EXPECT_EQ(got[i].name, want[i].name) << at;
        EXPECT_EQ(got[i].type, want[i].type) << at;
        EXPECT_EQ(got[i].line, want[i].line) << at;
        EXPECT_EQ(got[i].comments, want[i].comments) << at;
        EXPECT_EQ(got[i].elementComments, want[i].elementComments) << at;
        ExpectMembers(got[i].members, want[i].members, at);
    }
}

void ExpectBlock(const PortalBlock& got, const PortalBlock& want)
{
    EXPECT_EQ(got.name, want.name);
    EXPECT_EQ(got.number, want.number);
    EXPECT_EQ(got.optimized, want.optimized);
    EXPECT_EQ(got.isType, want.isType);
    EXPECT_EQ(got.line, want.line);
    ExpectMembers(got.members, want.members);
}

// Every member with its comments in three languages, nested structs, arrays
// with the comments of single elements, a UDT member and members that are
// no Bool, in declaration order; what the block holds beside its Static
// section (other sections, the members' attributes and start values, the
// block's own comment) is not read.
TEST(PortalXml, ReadsTheMembersOfABlockWithEveryLanguage)
{
    // The Input section holds a member that must not turn up in the result. Bool ends in a line
    // break, so the static members move down one line; Expected gets the changed text and counts
    // the lines there.
    const std::string file =
        Replaced(Export(kMembers), "<Section Name=\"Static\">",
                 "<Section Name=\"Input\">" + Bool("NotAStaticOne") + "</Section><Section Name=\"Static\">");
    Seed("block", file);
    TempDir dir;
    const std::string path = dir.Write("Alarms_Hall2.xml", file);
    ExpectBlock(ReadPortalXml(path), Expected(file));
}

// The interface's namespace differs between portal versions (v3 in the
// oldest, v5 in the newest), and a writer may give it a prefix; the memory
// layout decides the optimized flag.
TEST(PortalXml, ReadsEveryVersionsNamespaceAndBothLayouts)
{
    struct Case {
        const char* name;
        std::string ns;
        std::string engineering;
        std::string layout;
        bool optimized;
        bool prefixed;
    };
    const std::vector<Case> cases = {
        {"v3, oldest", Namespace(3), "V13_SP1", "Standard", false, false},
        {"v3, optimized", Namespace(3), "V14", "Optimized", true, false},
        {"v5, newest", Namespace(5), "V21", "Optimized", true, false},
        {"v5, standard", Namespace(5), "V21", "Standard", false, false},
        {"v4 with a prefix", Namespace(4), "V16", "Standard", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The prefix is put on the members before Export wraps them, so the block's own
        // AttributeList stays without one.
        std::string file = Export(c.prefixed ? Prefixed(kMembers) : kMembers, c.layout, c.ns, c.engineering);
        if (c.prefixed) {
            // "xmlns=" becomes "xmlns:i=", which binds the namespace to the prefix instead of
            // making it the default. Sections and Section therefore have to take the prefix as
            // well, opening and closing tags alike.
            file = Replaced(file, "<Sections xmlns=", "<i:Sections xmlns:i=");
            file = Replaced(file, "</Sections>", "</i:Sections>");
            file = Replaced(file, "<Section Name=", "<i:Section Name=");
            file = Replaced(file, "</Section>", "</i:Section>");
        }
        if (c.prefixed)
            Seed("prefixed", file);
        TempDir dir;
        const std::string path = dir.Write("db.xml", file);
        PortalBlock want = Expected(file);
        want.optimized = c.optimized;
        ExpectBlock(ReadPortalXml(path), want);
    }
}

// A PLC data type's export: SW.Types.PlcStruct with its members in the
// section "None", without number or memory layout.
TEST(PortalXml, ReadsAPlcDataType)
{
    const std::string file = kBom +
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
        "<Document>\r\n"
        "  <Engineering version=\"V17\" />\r\n"
        "  <SW.Types.PlcStruct ID=\"0\">\r\n"
        "    <AttributeList>\r\n"
        "      <Interface><Sections xmlns=\"" + Namespace(5) + "\"><Section Name=\"None\">\r\n"
        "        <Member Name=\"Fehler\" Datatype=\"Bool\">" + Comment({{"de-DE", "Ventil gestört"}, {"en-US", "Valve fault"}}) +
        "</Member>\r\n"
        "        <Member Name=\"Position\" Datatype=\"Int\" />\r\n"
        "      </Section></Sections></Interface>\r\n"
        "      <Name>UDT_Valve</Name>\r\n"
        "    </AttributeList>\r\n"
        "  </SW.Types.PlcStruct>\r\n"
        "</Document>\r\n";
    Seed("type", file);
    TempDir dir;
    const PortalBlock block = ReadPortalXml(dir.Write("UDT_Valve.xml", file));
    PortalBlock want;
    want.name = "UDT_Valve";
    want.isType = true;
    // Lines counted by hand: the declaration is 1, Document 2, Engineering 3, the type 4, its
    // AttributeList 5, the Interface with its section 6, and the two members 7 and 8. `number` and
    // `optimized` stay at their defaults, as the file has neither.
    want.line = 4;
    want.members = {{"Fehler", "Bool", 7, {{"de-DE", "Ventil gestört"}, {"en-US", "Valve fault"}}, {}, {}},
                    {"Position", "Int", 8, {}, {}, {}}};
    ExpectBlock(block, want);
}

// Where an export lists a UDT member's own members in its Sections, they
// are that member's members.
TEST(PortalXml, ReadsTheMembersAUdtMemberLists)
{
    const std::string file = Export(
        "<Member Name=\"Valve\" Datatype=\"&quot;UDT_Valve&quot;\">\r\n"
        "<Sections><Section Name=\"None\">\r\n" +
        Bool("Fehler", Comment({{"de-DE", "Ventil gestört"}})) +
        "</Section></Sections>\r\n"
        "</Member>\r\n");
    TempDir dir;
    const PortalBlock block = ReadPortalXml(dir.Write("db.xml", file));
    // The counts are asserted first because the checks below index into both lists. The inner
    // Sections must not add a level of their own or put Fehler beside Valve.
    ASSERT_EQ(block.members.size(), 1u);
    ASSERT_EQ(block.members[0].members.size(), 1u);
    EXPECT_EQ(block.members[0].members[0].name, "Fehler");
    EXPECT_EQ(block.members[0].members[0].line, LineOf(file, "\"Fehler\""));
    EXPECT_EQ(block.members[0].members[0].comments, (Texts{{"de-DE", "Ventil gestört"}}));
}

struct Refusal {
    const char* name;
    std::string file;
    std::string reason;  // behind "PATH: "
    // The reader's own bounds, unless a case sets smaller ones.
    PortalXmlLimits limits = {};
};

// Writes each case to a file, reads it and expects an ExportError whose text starts with the path
// and contains `reason`. As `reason` may be any part of the message, a case can leave out the
// position or the end. A file that is read without an error is reported as a failure, and any
// other exception ends the test.
void ExpectRefusals(const std::vector<Refusal>& cases)
{
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.Write("db.xml", c.file);
        try {
            ReadPortalXml(path, c.limits);
            ADD_FAILURE() << "read";
        } catch (const ExportError& e) {
            const std::string what = e.what();
            EXPECT_TRUE(what.starts_with(path + ": ")) << what;
            EXPECT_NE(what.find(c.reason), std::string::npos) << what;
        }
    }
}

// What is no block export, or one that would make the reader hold much or
// reach beyond the file, is refused naming file, line and column.
TEST(PortalXml, RefusesWhatIsNoBlockExport)
{
    const std::string head = "<?xml version=\"1.0\"?>\n";
    const std::string deep = Export(Repeated("<Member Name=\"S\" Datatype=\"Struct\">", 70) + Bool("x") +
                                    Repeated("</Member>", 70));
    // Lines: the declaration 1, Document 2, Engineering 3, the block 4.
    const std::string fb = head + "<Document>\n<Engineering version=\"V17\" />\n  <SW.Blocks.FB ID=\"0\"/>\n</Document>\n";
    // The lengths passed to `replace` (25 here, 10 and 5 below) are those of the searched texts
    // and must change with them. The number "20x1" starts with digits and still has to be refused
    // as a whole instead of being read as 20.
    std::string noName = Export(Bool("a"));
    noName.replace(noName.find("<Name>Alarms_Hall2</Name>"), 25, "<Name></Name>");
    std::string layout = Export(Bool("a"));
    layout.replace(layout.find(">Standard<"), 10, ">Packed<");
    std::string number = Export(Bool("a"));
    number.replace(number.find(">201<"), 5, ">20x1<");
    // The positions follow from the text of the fixtures. In the huge comment, the Member tag
    // takes 33 characters and "<Comment>" 9, so the language element starts in column 43; its own
    // tag takes 32, so the first byte that is no UTF-8 stands in column 75. Sizes of 64 * 1024 + 1
    // and 4097 are one byte past their bounds. The two 1300000 byte cases lie well past 1 MiB,
    // since unfinished input is measured per piece read and not per byte.
    const std::vector<Refusal> cases = {
        {"internal entity", head + "<!DOCTYPE Document [<!ENTITY a \"aaaaaaaaaa\">]>\n<Document>&a;</Document>",
         "Zeile 2, Spalte 20: Dokumenttyp (DOCTYPE) im XML, den liest Velmar nicht"},
        {"external entity", head + "<!DOCTYPE Document SYSTEM \"file:///etc/passwd\">\n<Document/>",
         "Zeile 2, Spalte 47: Dokumenttyp (DOCTYPE) im XML"},
        {"entity without declaration", head + "<Document>\n  <Engineering version=\"&v;\" />\n</Document>",
         "Zeile 3, Spalte 3: Entität im XML, die liest Velmar nicht"},
        {"nested too deep", deep, "Zeile 10, Spalte 2031: Elemente mehr als 64 Ebenen tief"},
        {"huge comment", Export(Bool("a", Comment({{"de-DE", std::string(64 * 1024 + 1, 'x')}}))),
         "Zeile 10, Spalte 43: Kommentar länger als 64 KiB"},
        {"function block", fb,
         "Zeile 4, Spalte 3: „SW.Blocks.FB“ ist kein globaler Datenbaustein (SW.Blocks.GlobalDB) und kein "
         "PLC-Datentyp (SW.Types.PlcStruct)"},
        {"document without block", head + "<Document>\n<Engineering version=\"V17\" />\n</Document>\n",
         "kein globaler Datenbaustein (SW.Blocks.GlobalDB) und kein PLC-Datentyp (SW.Types.PlcStruct) in der "
         "Datei"},
        {"other XML", head + "<worksheet xmlns=\"http://example.com/main\"><sheetData/></worksheet>",
         "Zeile 2, Spalte 1: kein XML-Export eines Bausteins des Portals (das Dokument ist „worksheet“, nicht "
         "„Document“)"},
        {"two blocks", head + "<Document>\n<SW.Blocks.GlobalDB/>\n<SW.Blocks.GlobalDB/>\n</Document>",
         "Zeile 4, Spalte 1: mehr als ein Baustein in der Datei"},
        {"cut in a tag", Export(Bool("a")).substr(0, Export(Bool("a")).find("Datatype")),
         "Zeile 10, Spalte 1: die Datei endet, bevor das XML endet"},
        {"cut between elements", Export(Bool("a")).substr(0, Export(Bool("a")).find("<Member")),
         "Zeile 10, Spalte 1: die Datei endet, bevor das XML endet"},
        {"mismatched tag", head + "<Document>\n<SW.Blocks.GlobalDB></Document>",
         "Zeile 3, Spalte 23: fehlerhaftes XML, das Ende-Tag passt nicht zum offenen Element"},
        {"code page 1252", Export(Bool("a", Comment({{"de-DE", "\xD6l hei\xDF"}}))),
         "Zeile 10, Spalte 75: fehlerhaftes XML oder ein Zeichen, das kein UTF-8 ist"},
        {"a text source", kBom + "DATA_BLOCK \"A\"\r\n{ S7_Optimized_Access := 'TRUE' }\r\n",
         "Zeile 1, Spalte 2: fehlerhaftes XML"},
        {"empty", "", "Zeile 1, Spalte 1: keine XML-Datei oder leer"},
        {"member without name", Export("<Member Datatype=\"Bool\" />\n"), "Zeile 10, Spalte 1: Variable ohne Namen"},
        {"member without type", Export("<Member Name=\"a\" />\n"), "Zeile 10, Spalte 1: Variable „a“ ohne Datentyp"},
        {"block without name", noName, "Zeile 4, Spalte 3: Baustein ohne Namen"},
        {"unknown layout", layout, "Speicherlayout „Packed“ unbekannt (Optimized oder Standard)"},
        {"bad number", number, "Nummer des Bausteins „20x1“ ungültig"},
        {"long name", Export(Bool(std::string(4097, 'n'))), "Name einer Variablen länger als 4 KiB"},
        {"long element path",
         Export("<Member Name=\"a\" Datatype=\"Array[0..1] of Bool\"><Subelement Path=\"" + std::string(4097, '1') +
                "\"/></Member>"),
         "Pfad eines Elements länger als 4 KiB"},
        {"tag too long", Export("<Member Name=\"a\" Datatype=\"Bool\" x=\"" + std::string(1300000, 'x') + "\"/>"),
         "ein Element oder XML-Kommentar ist länger als 1 MiB"},
        {"XML comment too long", Export("<!--" + std::string(1300000, 'x') + "-->"),
         "ein Element oder XML-Kommentar ist länger als 1 MiB"},
    };
    ExpectRefusals(cases);
}

// Each bound holds up to its value and refuses one past it.
TEST(PortalXml, ReadsUpToEachBoundAndRefusesOnePast)
{
    auto members = [](std::size_t n) {
        std::string out;
        for (std::size_t i = 0; i < n; ++i)
            out += Bool("m" + std::to_string(i));
        return out;
    };
    // Starts from the default limits and lets `set` change one of them, so a refusal can be put
    // down to that bound.
    auto limited = [](auto set) {
        PortalXmlLimits l;
        set(l);
        return l;
    };
    // Used for the file size bound, which is inclusive: exactly `fileBytes` is read, one byte less
    // is refused.
    const std::string small = Export(members(3));
    const auto fileBytes = static_cast<std::int64_t>(small.size());
    // Document, Block, AttributeList, Interface, Sections, Section, then the members.
    const std::string nested = Export("<Member Name=\"s\" Datatype=\"Struct\"><Member Name=\"t\" Datatype=\"Struct\">" +
                                      Bool("b", Comment({{"de-DE", "x"}})) + "</Member></Member>");
    const std::string comment = Export(Bool("a", Comment({{"de-DE", std::string(100, 'k')}})));
    // Two members "m0", "m1" and their types: 2 * (sizeof + 2 + 4).
    const std::size_t twoMembers = 2 * (sizeof(PortalMember) + 2 + 4);
    // One file with two sets of limits: under `fits` it has to be read, under `past` it has to be
    // refused with `reason`.
    struct Bound {
        const char* name;
        std::string file;
        PortalXmlLimits fits;
        PortalXmlLimits past;
        std::string reason;
    };
    // In "depth" the members take levels 7 to 9, the Comment 10 and its MultiLanguageText 11. In
    // "members with element comments" the array and its two Subelements make 3, although neither
    // holds a comment. In "name" the longest name is the block's, "Alarms_Hall2" with 12 bytes. In
    // "held" the block is renamed to "B", which adds the one byte beyond `twoMembers`. In
    // "pending" the 270000 leave room for the tag plus one further piece of 65536 bytes.
    const std::vector<Bound> bounds = {
        {"file", small, limited([&](auto& l) { l.fileBytes = fileBytes; }),
         limited([&](auto& l) { l.fileBytes = fileBytes - 1; }),
         "Datei größer als "},
        {"depth", nested, limited([](auto& l) { l.depth = 11; }), limited([](auto& l) { l.depth = 10; }),
         "Elemente mehr als 10 Ebenen tief"},
        {"members", Export(members(3)), limited([](auto& l) { l.members = 3; }),
         limited([](auto& l) { l.members = 2; }), "mehr als 2 Variablen und Elementkommentare"},
        {"members with element comments",
         Export("<Member Name=\"a\" Datatype=\"Array[0..1] of Bool\"><Subelement Path=\"0\"/>"
                "<Subelement Path=\"1\"/></Member>"),
         limited([](auto& l) { l.members = 3; }), limited([](auto& l) { l.members = 2; }),
         "mehr als 2 Variablen und Elementkommentare"},
        {"comment", comment, limited([](auto& l) { l.commentBytes = 100; }),
         limited([](auto& l) { l.commentBytes = 99; }), "Kommentar länger als 99 Bytes"},
        {"name", Export(Bool("abcd")), limited([](auto& l) { l.nameBytes = 12; }),
         limited([](auto& l) { l.nameBytes = 11; }), "Name des Bausteins länger als 11 Bytes"},
        {"held", Replaced(Export(members(2)), "Alarms_Hall2", "B"),
         limited([&](auto& l) { l.heldBytes = twoMembers + 1; }),
         limited([&](auto& l) { l.heldBytes = twoMembers; }), "Namen und Kommentare zusammen länger als"},
        {"pending", Export("<Member Name=\"a\" Datatype=\"Bool\" x=\"" + std::string(200000, 'x') + "\"/>"),
         // Measured after each piece of 64 KiB read.
         limited([](auto& l) { l.pendingBytes = 200000 + 70000; }), limited([](auto& l) { l.pendingBytes = 100000; }),
         "ein Element oder XML-Kommentar ist länger als"},
    };
    for (const Bound& b : bounds) {
        SCOPED_TRACE(b.name);
        TempDir dir;
        const std::string path = dir.Write("db.xml", b.file);
        // The same file has to pass first. Otherwise the refusal that follows could come from
        // something else in the fixture.
        EXPECT_NO_THROW(ReadPortalXml(path, b.fits));
        ExpectRefusals({{b.name, b.file, b.reason, b.past}});
    }
}

// A file near the bound whose bulk the reader skips (start values, the
// block's object list), and one whose comment would be huge: neither makes
// the reader hold more than a few pieces of the file.
TEST(PortalXml, MemoryStaysSmallWhateverTheFileHolds)
{
    TempDir dir;
    // The text exists only while it is written and is freed before the measurement starts, so its
    // 48 MiB do not count. Member "z" stands behind the bulk to show that the reader goes on after
    // skipping it.
    const std::string skipped = dir.Write(
        "skipped.xml",
        Export(Bool("a", Comment({{"de-DE", "Text"}})) +
               "<Member Name=\"Big\" Datatype=\"Array[0..1] of Int\"><StartValue>" +
               std::string(48 * 1024 * 1024, '7') + "</StartValue></Member>\r\n" + Bool("z")));
    PortalBlock block;
    // Only the read runs inside the measured call. The block is assigned to a variable outside so
    // that it can be checked afterwards.
    const std::optional<std::size_t> skippedPeak = testing::PeakWhile([&] { block = ReadPortalXml(skipped); });
    ASSERT_EQ(block.members.size(), 3u);
    EXPECT_EQ(block.members[2].name, "z");

    const std::string huge =
        dir.Write("huge.xml", Export(Bool("a", Comment({{"de-DE", std::string(40 * 1024 * 1024, 'x')}}))));
    // The comment is far beyond the 64 KiB bound. The refusal has to come before the text has been
    // collected, or the peak would follow the size of the comment.
    const std::optional<std::size_t> hugePeak = testing::PeakWhile([&] {
        EXPECT_THROW(ReadPortalXml(huge), ExportError);
    });
    // The skip comes after the checks on the result and the refusal, so those run on every
    // platform and only the heap figures are left out.
    if (!skippedPeak)
        GTEST_SKIP() << "no heap figures on this platform";
    // A reader that held the file, or just the start value, would need at least 48 MiB here.
    EXPECT_LT(*skippedPeak, 4u * 1024 * 1024);
    EXPECT_LT(*hugePeak, 4u * 1024 * 1024);
}

// A file that cannot be opened or read is reported as IoError, apart from the ExportError used for
// wrong content. The two cases are a name no file was written under and the folder itself.
TEST(PortalXml, FileAccessFailsWithTheIoError)
{
    TempDir dir;
    EXPECT_THROW(ReadPortalXml(dir.File("fehlt.xml")), IoError);
    EXPECT_THROW(ReadPortalXml(dir.Path()), IoError);
}

}  // namespace
}  // namespace velmar
