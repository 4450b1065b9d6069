#pragma once

// The workbook's package: the relationships from the package to the
// workbook part and the custom document properties, from the workbook part
// to its sheets, shared strings and styles; the sheets' names.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "table/xlsx/workbook.h"
#include "table/xlsx/zip_archive.h"

namespace velmar {

struct Relationship {
    std::string id;
    std::string type;
    std::string target;
};

// The folder part of a part name, with its slash ("xl/").
std::string FolderOf(const std::string& part);

// A relationship's target as a part name in the archive: "/a" from the
// root, "../a" and "./a" resolved against `folder`.
std::string Resolve(const std::string& folder, const std::string& target);

// What the package says of the workbook.
struct Package {
    std::vector<std::string> sheetNames;  // in workbook order
    std::vector<std::string> sheetParts;  // beside them
    std::string sharedStringsPart;        // empty without shared strings
    std::optional<std::string> stylesPart;
    std::vector<std::pair<std::string, std::string>> properties;  // custom document properties
};

// Throws TableError when it is no workbook.
Package ReadPackage(const ZipArchive& zip, const XlsxBounds& bounds);

}  // namespace velmar
