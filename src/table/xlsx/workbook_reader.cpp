/*
 * Reads an .xlsx workbook through one archive that stays open as long as the reader. Construction
 * reads the package and the date styles; a call for a sheet's rows then unpacks what that sheet
 * needs and drops it again at the end. The C++ way in and the exported one with C linkage give the
 * same reader.
 */
#include "table/xlsx/workbook_reader.h"

#include "table/xlsx/date_styles.h"
#include "table/xlsx/package.h"
#include "table/xlsx/shared_strings.h"
#include "table/xlsx/sheet_rows.h"
#include "table/xlsx/zip_archive.h"

namespace velmar {

namespace {

class MinizipWorkbook final : public XlsxWorkbook::Impl {
public:
    MinizipWorkbook(const std::string& path, const XlsxBounds& bounds)
        : bounds_(bounds), zip_(path), package_(ReadPackage(zip_, bounds_))
    {
        if (package_.stylesPart)
            dateStyles_ = ReadDateStyles(*zip_.Open(*package_.stylesPart));
    }

    const std::vector<std::string>& SheetNames() const override { return package_.sheetNames; }
    const std::vector<std::pair<std::string, std::string>>& CustomProperties() const override
    {
        return package_.properties;
    }

    void ReadRows(std::size_t index, const std::function<bool(XlsxRow&&)>& row) const override
    {
        if (index >= package_.sheetParts.size())
            zip_.Fail("die Arbeitsmappe hat kein Tabellenblatt");
        const std::string& sheet = package_.sheetParts[index];
        SharedStrings shared;
        std::vector<MergedRange> merged;
        // The sheet is unpacked twice: this pass collects the shared strings it uses and its
        // merged ranges, which the row parser is given before it starts. Each opened part dies
        // with its statement, so the next Open finds the archive free.
        ScanSheet(*zip_.Open(sheet), shared, merged);
        if (!shared.used.empty() && !package_.sharedStringsPart.empty())
            ReadSharedTexts(*zip_.Open(package_.sharedStringsPart), shared);
        SheetRowParser(shared, dateStyles_, merged, bounds_).Read(*zip_.Open(sheet), row);
    }

private:
    XlsxBounds bounds_;
    // Declared before package_, which is read from it during construction.
    ZipArchive zip_;
    Package package_;
    std::vector<bool> dateStyles_;  // by cell format (the cells' s="")
};

}  // namespace

std::unique_ptr<XlsxWorkbook::Impl> OpenWorkbookReader(const std::string& path, const XlsxBounds& bounds)
{
    return std::make_unique<MinizipWorkbook>(path, bounds);
}

}  // namespace velmar

extern "C" VELMAR_MODULE_EXPORT velmar::XlsxWorkbook::Impl* VelmarOpenXlsxWorkbook(const char* path,
                                                                                     const velmar::XlsxBounds* bounds)
{
    // The caller owns the released pointer; null `bounds` means the defaults.
    return velmar::OpenWorkbookReader(path, bounds ? *bounds : velmar::XlsxBounds{}).release();
}
