/*
 * Checks that relationship targets, relative or absolute, become plain part names.
 */
#include "table/xlsx/package.h"

#include <gtest/gtest.h>

namespace velmar {
namespace {

TEST(Package, ResolvesRelationshipTargetsToPartNames)
{
    struct Case {
        const char* folder;
        const char* target;
        const char* part;
    };
    // A leading slash starts at the package root, other targets start at the folder. Then empty
    // and dot segments fall away and each .. takes back one segment, so a/b/ with ./c/../d.xml
    // loses c again.
    const Case cases[] = {
        {"xl/", "worksheets/a.xml", "xl/worksheets/a.xml"},
        {"xl/", "/xl/worksheets/a.xml", "xl/worksheets/a.xml"},
        {"mappe/", "../xl/strings.xml", "xl/strings.xml"},
        {"", "xl/workbook.xml", "xl/workbook.xml"},
        {"", "./xl//workbook.xml", "xl/workbook.xml"},
        {"xl/", "../../../a.xml", "a.xml"},  // never above the root
        {"a/b/", "./c/../d.xml", "a/b/d.xml"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        EXPECT_EQ(Resolve(c.folder, c.target), c.part);
    }
    EXPECT_EQ(FolderOf("xl/worksheets/a.xml"), "xl/worksheets/");
    EXPECT_EQ(FolderOf("a.xml"), "");
}

}  // namespace
}  // namespace velmar
