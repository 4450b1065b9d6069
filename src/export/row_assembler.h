#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "export/block_choice.h"
#include "export/list_header.h"
#include "export/text_choice.h"
#include "table/csv_records.h"

namespace velmar {

// A table's records to message rows: the first record that holds anything
// may be a header naming the columns (list_header.h); without one they
// stand as the list is written. Under the list's own header the text marks
// of text_protection.h are taken off; elsewhere a text that begins with one
// is refused as unclear. Throws TableError naming `path`. Fed by any
// reader, CSV or workbook; the path only names the table in refusals.
class RowAssembler {
public:
    RowAssembler(const std::string& path, const RowSink& sink, const TextChoice& choice)
        : path_(path), sink_(sink), blocks_(path, choice)
    {
    }

    void Add(Record&& record);

    // The table's block (BlockChoice::Block).
    std::string Block() const { return blocks_.Block(layout_.alarms); }

    // The rows skipped as alarms of another kind than discrete.
    std::int64_t OtherKinds() const noexcept { return otherKinds_; }
    const std::string& KindHeader() const noexcept { return layout_.kindHeader; }

private:
    void Translate(Record& record, TextRow& row) const;
    void Unprefixed(std::string& text, const std::string& code) const;
    std::string ColumnName(std::size_t column) const;
    std::string Field(Record& record, std::size_t column) const;
    void CheckTriggerBit(const Record& record) const;
    void CheckCellType(const Record& record, std::size_t column) const;

    const std::string& path_;
    const RowSink& sink_;
    BlockChoice blocks_;
    ListLayout layout_;
    bool first_ = true;
    std::int64_t otherKinds_ = 0;
};

// The note on rows skipped by their alarm type column, when there are any.
void NoteOtherKinds(const RowAssembler& rows, std::vector<std::string>* notes);

}  // namespace velmar
