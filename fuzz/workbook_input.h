// What the workbook fuzz targets share: the input as a workbook file. The
// first byte chooses: odd, the rest are the XML parts of a workbook, cut at
// kPartSeparator (in the order of kPartNames; missing ones keep a valid
// default), packed by minizip into a valid zip, so that mutations reach the
// XML; even, the rest is the file as it stands (raw zips).
#pragma once

#include <zip.h>

#include <string>
#include <string_view>

#include "fuzz_files.h"

namespace velmar_fuzz {

inline constexpr std::string_view kPartSeparator = "\n@@\n";

inline constexpr const char* kPartNames[] = {
    "_rels/.rels", "xl/workbook.xml", "xl/_rels/workbook.xml.rels", "xl/sharedStrings.xml",
    "xl/styles.xml", "xl/worksheets/sheet1.xml", "xl/worksheets/sheet2.xml", "docProps/custom.xml",
};

inline const char* const kDefaultParts[] = {
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
    "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>",
    "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
    "<sheet name=\"DiscreteAlarms\" sheetId=\"1\" r:id=\"rId1\"/><sheet name=\"Hmi Tags\" sheetId=\"2\" "
    "r:id=\"rId2\"/></sheets></workbook>",
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
    "worksheet\" Target=\"worksheets/sheet1.xml\"/>"
    "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
    "worksheet\" Target=\"worksheets/sheet2.xml\"/>"
    "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
    "sharedStrings\" Target=\"sharedStrings.xml\"/>"
    "<Relationship Id=\"rId4\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
    "styles\" Target=\"styles.xml\"/></Relationships>",
    "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si><t>ID</t></si>"
    "<si><t>Alarm text [de-DE], Alarm text 1</t></si><si><r><t>Motor</t></r><r><t xml:space=\"preserve\"> hei\xC3\x9F"
    "</t></r></si></sst>",
    "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><numFmts>"
    "<numFmt numFmtId=\"164\" formatCode=\"dd.mm.yyyy\"/></numFmts><cellXfs><xf numFmtId=\"0\"/>"
    "<xf numFmtId=\"14\"/><xf numFmtId=\"164\"/></cellXfs></styleSheet>",
    "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
    "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c></row>"
    "<row r=\"2\"><c r=\"A2\"><v>1</v></c><c r=\"B2\" t=\"s\"><v>2</v></c><c s=\"1\"><v>45292</v></c>"
    "<c t=\"inlineStr\"><is><t>_x0041_</t></is></c><c><f>A2</f></c></row></sheetData></worksheet>",
    ("<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
     "<row><c t=\"inlineStr\"><is><t>Name</t></is></c></row></sheetData></worksheet>"),
    // Read where the package's relationships name it (custom-properties).
    "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/custom-properties\" "
    "xmlns:vt=\"http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes\"><property "
    "fmtid=\"{D5CDD505-2E9C-101B-9397-08002B2CF9AE}\" pid=\"2\" name=\"TIA_Version\"><vt:lpwstr>1.1</vt:lpwstr>"
    "</property></Properties>",
};

// Writes the workbook that `input` stands for; its path.
inline const std::string& WriteWorkbook(std::string_view input)
{
    static const std::string path = WorkDir() + "/book.xlsx";
    if (input.empty() || (static_cast<unsigned char>(input[0]) & 1) == 0) {
        WriteFile(path, input.empty() ? input : input.substr(1));
        return path;
    }
    input.remove_prefix(1);
    zipFile zf = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    Expect(zf != nullptr, "cannot create the workbook");
    for (std::size_t i = 0; i < std::size(kPartNames); ++i) {
        std::string_view part = kDefaultParts[i];
        if (!input.empty() || i == 0) {
            const std::size_t end = input.find(kPartSeparator);
            part = input.substr(0, end);
            input = end == std::string_view::npos ? std::string_view() : input.substr(end + kPartSeparator.size());
        }
        // Level 0 (stored) keeps a run cheap; the reader inflates either.
        Expect(zipOpenNewFileInZip64(zf, kPartNames[i], nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 0, 0) ==
                   ZIP_OK,
               "cannot add a part");
        Expect(zipWriteInFileInZip(zf, part.data(), static_cast<unsigned>(part.size())) == ZIP_OK,
               "cannot write a part");
        Expect(zipCloseFileInZip(zf) == ZIP_OK, "cannot close a part");
    }
    Expect(zipClose(zf, nullptr) == ZIP_OK, "cannot close the workbook");
    return path;
}

}  // namespace velmar_fuzz
