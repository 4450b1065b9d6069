// The portal's XML exports through check, export and diff, once the XML
// reader is built in: three languages, a nested struct, an array with an
// element's own comment, a type given and one not, two namespace versions.

#if __has_include("export/portal_xml.h")

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "cli_fixture.h"
#include "table/xlsx/workbook.h"
#include "portal_blocks.h"

namespace velmar::testing {
namespace {

using PortalXmlSourcesTest = CliTest;

// Joins the texts in the order given, so the caller decides which language comes first in the XML.
// Neither code nor text is escaped: a text with & or < has to arrive already written as XML. An
// empty list gives an empty Comment element.
std::string Comment(const std::vector<std::pair<std::string, std::string>>& texts)
{
    std::string out = "<Comment>";
    for (const auto& [code, text] : texts)
        out += "<MultiLanguageText Lang=\"" + code + "\">" + text + "</MultiLanguageText>";
    return out + "</Comment>";
}

// A global DB as the portal exports it; `ns` the interface's namespace version.
std::string XmlBlock(const std::string& layout, const std::string& ns)
{
    return "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<Document>\r\n"
           "  <Engineering version=\"V17\" />\r\n  <SW.Blocks.GlobalDB ID=\"0\">\r\n    <AttributeList>\r\n"
           "      <Interface><Sections xmlns=\"http://www.siemens.com/automation/Openness/SW/Interface/" + ns + "\">\r\n"
           "        <Section Name=\"Static\">\r\n"
           "          <Member Name=\"Stoer_0001\" Datatype=\"Bool\">" +
           Comment({{"de-DE", "Not-Halt betätigt"}, {"en-US", "Emergency stop"}, {"pl-PL", "Wyłącznik awaryjny"}}) +
           "</Member>\r\n"
           "          <Member Name=\"Pumpen\" Datatype=\"Struct\">" + Comment({{"de-DE", "Pumpen"}}) + "\r\n"
           "            <Member Name=\"Motorschutz_1\" Datatype=\"Bool\">" +
           Comment({{"de-DE", "Pumpe 1 Motorschutz"}, {"en-US", "Pump 1 motor protection"}, {"pl-PL", "Pompa 1"}}) +
           "</Member>\r\n"
           "            <Member Name=\"Drehzahl\" Datatype=\"Int\" />\r\n"
           "            <Member Name=\"Schuetz_1\" Datatype=\"Bool\">" +
           Comment({{"de-DE", "Pumpe 1 Schütz"}, {"en-US", "Pump 1 contactor"}}) + "</Member>\r\n"
           "          </Member>\r\n"
           "          <Member Name=\"Sammel\" Datatype=\"Array[0..3] of Bool\">" +
           Comment({{"de-DE", "Sammelstörung"}, {"en-US", "Common fault"}, {"pl-PL", "Awaria"}}) + "\r\n"
           "            <Subelement Path=\"2\">" +
           Comment({{"de-DE", "Ölstand"}, {"en-US", "Oil level"}, {"pl-PL", "Poziom oleju"}}) + "</Subelement>\r\n"
           "          </Member>\r\n"
           "          <Member Name=\"V1\" Datatype=\"&quot;Ventil&quot;\" />\r\n"
           "        </Section>\r\n      </Sections></Interface>\r\n"
           "      <MemoryLayout>" + layout + "</MemoryLayout>\r\n      <Name>Stoerungen_XML</Name>\r\n"
           "      <Number>20</Number>\r\n    </AttributeList>\r\n  </SW.Blocks.GlobalDB>\r\n</Document>\r\n";
}

// Stellung takes the first two bytes, which puts Fehler at 2.0 within the type. It is the only
// BOOL here, so V1 adds exactly one message once its type is known.
const std::string kType = PortalText({"TYPE \"Ventil\"", "VERSION : 0.1", "   STRUCT", "      Stellung : Int;",
                                      "      Fehler : Bool;   // Ventil gestört", "   END_STRUCT;", "", "END_TYPE"});

TEST_F(PortalXmlSourcesTest, ThreeLanguagesThroughCheckExportAndDiff)
{
    for (const std::string ns : {"v3", "v5"}) {
        SCOPED_TRACE(ns);
        WriteBytes(Path("std.xml"), XmlBlock("Standard", ns));
        WriteBytes(Path("opt.xml"), XmlBlock("Optimized", ns));
        WriteBytes(Path("Ventil.udt"), kType);
        const std::string at = Path("std.xml") + ":";
        // The round before leaves its l.csv in the same place; without the removal the refused
        // export below would seem to have written it.
        std::filesystem::remove(Path("l.csv"));

        const Result check = Run({"check", Path("std.xml")});
        EXPECT_EQ(check.code, 1);
        // The seven messages are Stoer_0001, the two BOOLs in Pumpen and the four elements of
        // Sammel; V1 adds none while its type is unknown. The struct Pumpen has only a German text
        // too, yet draws no finding.
        EXPECT_EQ(Lines(check.out),
                  (std::vector<std::string>{
                      at + "12: warning: Pumpen.Schuetz_1: kein Text in pl-PL, den andere Variablen haben",
                      at + "17: warning: Typ „Ventil“ der Variablen V1 ist nicht gegeben; seine Quelle (.udt) oder "
                           "sein XML fehlt, seine BOOLs wären keine Meldungen",
                      Path("std.xml") + ": 7 Meldungen, 2 Befunde"}));

        // The missing type is what stops this export: the next call, with --types, succeeds
        // although Schuetz_1 still lacks its pl-PL text.
        const Result refused = Run({"export", Path("std.xml"), "-o", Path("l.csv")});
        EXPECT_EQ(refused.code, 1);
        EXPECT_FALSE(Exists(Path("l.csv")));

        const Result csv = Run({"export", "--types", Path("Ventil.udt"), Path("std.xml"), "-o", Path("l.csv")});
        ASSERT_EQ(csv.code, 0) << csv.err;
        const std::vector<std::string> rows = Lines(ReadBytes(Path("l.csv")));
        // The heading, the seven messages from before and V1.Fehler. It is an ASSERT because the
        // fixed indexes below would read past a shorter vector.
        ASSERT_EQ(rows.size(), 9u);
        EXPECT_EQ(rows[0], "\xEF\xBB\xBFNummer;Text;Zeile;Baustein;Name;Text [en-US];Text [pl-PL];Klasse;Zu prüfen\r");
        EXPECT_EQ(rows[1], "0001;Not-Halt betätigt;8;\"\"\"Stoerungen_XML\"\"\";Stoer_0001;Emergency stop;Wyłącznik awaryjny;;\r");
        EXPECT_EQ(rows[6], "0075;Ölstand;14;\"\"\"Stoerungen_XML\"\"\";Sammel[2];Oil level;Poziom oleju;;\r");
        // The type at byte 10: its Int, then its Bool on 12.0, trigger bit 104.
        EXPECT_EQ(rows[8], "0105;Ventil gestört;17;\"\"\"Stoerungen_XML\"\"\";V1.Fehler;;;;\r");

        const Result book = Run({"export", "--format", "hmi-alarms", "--types", Path("Ventil.udt"), Path("std.xml"),
                                 "-o", Path("a.xlsx")});
        ASSERT_EQ(book.code, 0) << book.err;
        const std::vector<XlsxRow> sheet = XlsxWorkbook(Path("a.xlsx")).ReadSheet(0);
        ASSERT_EQ(sheet.size(), 9u);
        std::map<std::string, std::size_t> column;
        // Cells are found by their heading, so the order of the columns may change; at() throws on
        // a missing heading or a short row.
        for (std::size_t c = 0; c < sheet[0].cells.size(); ++c)
            column[sheet[0].cells[c]] = c;
        const auto& second = sheet[2].cells;
        // Motorschutz_1 lies at 2.0, the high byte of word 1: 16 + 8 gives trigger bit 24, and the
        // ID is one more.
        EXPECT_EQ(second.at(column.at("ID")), "25");
        EXPECT_EQ(second.at(column.at("Alarm text [en-US], Alarm text")), "Pump 1 motor protection");
        EXPECT_EQ(second.at(column.at("Alarm text [pl-PL], Alarm text")), "Pompa 1");
        EXPECT_EQ(second.at(column.at("Trigger bit")), "24");

        // The XML gives the DB number: no --db needed for the trigger tag.
        const Result tags = Run({"export", "--format", "hmi-tags", "--types", Path("Ventil.udt"), Path("std.xml"),
                                 "-o", Path("t.xlsx")});
        ASSERT_EQ(tags.code, 0) << tags.err;
        const std::vector<XlsxRow> tagSheet = XlsxWorkbook(Path("t.xlsx")).ReadSheet(0);
        // The heading and a single tag for the whole block, not one for each message.
        ASSERT_EQ(tagSheet.size(), 2u);
        std::map<std::string, std::size_t> tagColumn;
        for (std::size_t c = 0; c < tagSheet[0].cells.size(); ++c)
            tagColumn[tagSheet[0].cells[c]] = c;
        EXPECT_EQ(tagSheet[1].cells.at(tagColumn.at("Address")), "%DB20.DBX0.0");

        // opt.xml differs from std.xml only in its MemoryLayout, and the type is given, so the
        // layout alone causes the refusal: an optimized block has no fixed offsets from which to
        // work out trigger bits.
        const Result optimized = Run({"export", "--format", "hmi-alarms", "--types", Path("Ventil.udt"),
                                      Path("opt.xml"), "-o", Path("o.xlsx")});
        EXPECT_EQ(optimized.code, 1);
        EXPECT_FALSE(Exists(Path("o.xlsx")));

        // Compares against the l.csv exported earlier in this round, so it has to run after that
        // export.
        const Result same = Run({"diff", "--types", Path("Ventil.udt"), Path("l.csv"), Path("std.xml")});
        EXPECT_EQ(same.code, 0) << same.out << same.err;
        EXPECT_EQ(same.out, "Keine Unterschiede, 8 Meldungen gleich\n");
    }
}

}  // namespace
}  // namespace velmar::testing

#endif
