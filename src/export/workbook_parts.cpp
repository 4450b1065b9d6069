/*
 * Builds the fixed XML parts of a workbook package as strings, without writing a file. The
 * workbook, its relationships and the content types grow side by side, because each sheet needs an
 * entry in all three under the same number. The package's own relationships and the content types
 * are closed last, since custom properties may still add to them.
 */
#include "export/workbook_parts.h"

#include "table/xlsx/cell_escapes.h"

namespace velmar {

// The relationship ids follow the sheet order: N sheets take rId1 to rIdN, the styles rId(N+1) and
// the shared strings rId(N+2). With three sheets the styles are rId4 and the strings rId5.
std::vector<std::pair<std::string, std::string>> PackageParts(const std::vector<std::string>& sheets,
                                                              const std::vector<WorkbookProperty>& properties)
{
    std::vector<std::pair<std::string, std::string>> parts;
    // The prefix r must be declared here, as each sheet element points to its part by r:id.
    std::string workbook = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<workbook xmlns=\"" +
                           std::string(ooxml::kMain) + "\" xmlns:r=\"" + ooxml::kRelationships + "\"><sheets>";
    std::string rels = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<Relationships xmlns=\"" +
                       std::string(ooxml::kPackageRelationships) + "\">";
    // The defaults go by file extension; each part with a more specific type needs an override.
    // Part names here begin with a slash, unlike the names in the returned list.
    std::string types = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<Types xmlns=\""
                        "http://schemas.openxmlformats.org/package/2006/content-types\">"
                        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                        "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.openxmlformats-"
                        "officedocument.spreadsheetml.sheet.main+xml\"/>"
                        "<Override PartName=\"/xl/styles.xml\" ContentType=\"application/vnd.openxmlformats-"
                        "officedocument.spreadsheetml.styles+xml\"/>"
                        "<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"application/vnd.openxmlformats-"
                        "officedocument.spreadsheetml.sharedStrings+xml\"/>";
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        workbook += "<sheet name=\"";
        // Sheet names are free text and go through AppendXmlText; the markup around them is fixed.
        AppendXmlText(workbook, sheets[i]);
        workbook += "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
        // Targets are relative to the folder of the workbook part: "worksheets/sheet1.xml" stands
        // for "xl/worksheets/sheet1.xml".
        rels += "<Relationship Id=\"rId" + n + "\" Type=\"" + ooxml::kRelationships + "/worksheet\" Target=\"worksheets/sheet" +
                n + ".xml\"/>";
        types += "<Override PartName=\"/xl/worksheets/sheet" + n + ".xml\" ContentType=\"application/"
                 "vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
    }
    workbook += "</sheets></workbook>";
    // Numbered after the sheets, so these ids cannot collide with theirs.
    const std::string styles = std::to_string(sheets.size() + 1);
    const std::string strings = std::to_string(sheets.size() + 2);
    rels += "<Relationship Id=\"rId" + styles + "\" Type=\"" + ooxml::kRelationships + "/styles\" Target=\"styles.xml\"/>"
            "<Relationship Id=\"rId" + strings + "\" Type=\"" + ooxml::kRelationships +
            "/sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>";
    parts.emplace_back("xl/workbook.xml", workbook);
    parts.emplace_back("xl/_rels/workbook.xml.rels", rels);
    // Cells refer to a format by its position in cellXfs: 0 is the plain font, 1 the bold one. A
    // new format goes at the end, or the existing indexes shift, and each count attribute has to
    // match its elements. Excel reserves the first two fills for none and gray125.
    parts.emplace_back("xl/styles.xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<styleSheet xmlns=\"" + std::string(ooxml::kMain) +
             "\"><fonts count=\"2\"><font><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font>"
             "<font><b/><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font></fonts>"
             "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill><fill><patternFill "
             "patternType=\"gray125\"/></fill></fills><borders count=\"1\"><border><left/><right/><top/><bottom/>"
             "<diagonal/></border></borders><cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" "
             "borderId=\"0\"/></cellStyleXfs><cellXfs count=\"2\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" "
             "borderId=\"0\" xfId=\"0\"/><xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" "
             "applyFont=\"1\"/></cellXfs><cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" "
             "builtinId=\"0\"/></cellStyles></styleSheet>");
    // Ids are unique per relationships part, so rId1 here does not clash with the first sheet's
    // rId1. The target is relative to the package root and therefore includes "xl/".
    std::string root = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<Relationships xmlns=\"" +
                       std::string(ooxml::kPackageRelationships) + "\"><Relationship Id=\"rId1\" Type=\"" + ooxml::kRelationships +
                       "/officeDocument\" Target=\"xl/workbook.xml\"/>";
    // The part, its relationship and its content type are added together or not at all; a
    // relationship without its part would make the package inconsistent.
    if (!properties.empty()) {
        std::string custom = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<Properties xmlns=\""
                             "http://schemas.openxmlformats.org/officeDocument/2006/custom-properties\" xmlns:vt=\""
                             "http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes\">";
        // Property ids begin at 2, as 0 and 1 are reserved in this format. The properties share
        // one fmtid, so pid has to differ: three of them get 2, 3 and 4.
        int pid = 2;
        for (const WorkbookProperty& p : properties) {
            custom += "<property fmtid=\"{D5CDD505-2E9C-101B-9397-08002B2CF9AE}\" pid=\"" + std::to_string(pid++) +
                      "\" name=\"";
            AppendXmlText(custom, p.name);
            custom += "\"><vt:lpwstr>";
            AppendXmlText(custom, p.value);
            custom += "</vt:lpwstr></property>";
        }
        parts.emplace_back("docProps/custom.xml", custom + "</Properties>");
        root += "<Relationship Id=\"rId2\" Type=\"" + std::string(ooxml::kRelationships) +
                "/custom-properties\" Target=\"docProps/custom.xml\"/>";
        types += "<Override PartName=\"/docProps/custom.xml\" ContentType=\"application/vnd.openxmlformats-"
                 "officedocument.custom-properties+xml\"/>";
    }
    // Closed only now, after the optional entry for the custom properties.
    parts.emplace_back("_rels/.rels", root + "</Relationships>");
    parts.emplace_back("[Content_Types].xml", types + "</Types>");
    return parts;
}

}  // namespace velmar
