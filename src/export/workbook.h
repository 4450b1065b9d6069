#pragma once

#include <memory>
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

// Where a workbook's rows go as they are made: a sheet, then its rows, the
// first its header.
class WorkbookSink {
public:
    virtual ~WorkbookSink() = default;
    virtual void BeginSheet(const std::string& name) = 0;
    virtual void AddRow(const WorkbookRow& row) = 0;
};

// A workbook written as its rows come, through the workbook module: each
// row goes into the file at once, its texts into the shared strings (as
// the panels' own exports keep them; a text may stand there more than
// once), so memory does not grow with the rows. The file is complete after
// Finish; throws ExportError.
class WorkbookStream : public WorkbookSink {
public:
    virtual void Finish(const std::vector<WorkbookProperty>& properties) = 0;
};

std::unique_ptr<WorkbookStream> OpenWorkbookStream(const std::string& path);

}  // namespace velmar
