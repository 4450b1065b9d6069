#pragma once

#include <string>
#include <vector>

namespace velmar {

// A workbook given whole: sheets of rows of cells, texts in UTF-8. For the
// small workbooks whose layout is decided before writing (the alarm
// workbook); the message list streams through MessageTable instead.
struct WorkbookCell {
    enum class Kind { Empty, Text, Number };
    Kind kind = Kind::Empty;
    std::string text;
    double number = 0;

    static WorkbookCell Text(std::string t) { return {Kind::Text, std::move(t), 0}; }
    static WorkbookCell Number(double n) { return {Kind::Number, {}, n}; }
};

using WorkbookRow = std::vector<WorkbookCell>;

struct WorkbookSheet {
    std::string name;
    std::vector<WorkbookRow> rows;  // the first is the header
};

// A custom document property (docProps/custom.xml) with a text value.
struct WorkbookProperty {
    std::string name;
    std::string value;
};

// Writes the sheets to `path` (replaced) through the workbook module. Throws
// ExportError.
void WriteWorkbook(const std::string& path, const std::vector<WorkbookSheet>& sheets,
                   const std::vector<WorkbookProperty>& properties = {});

}  // namespace velmar
