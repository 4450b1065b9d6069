#include "export/row_assembler.h"

#include <algorithm>

#include "base/blanks.h"
#include "base/numbers.h"
#include "base/utf8.h"
#include "export/alarm_numbers.h"
#include "export/message_languages.h"
#include "export/text_protection.h"
#include "table/cell_reference.h"
#include "table/column_names.h"
#include "table/spreadsheet_limits.h"
#include "table/table_error.h"

namespace velmar {

namespace {

// An alarm type column's value for a discrete alarm; empty says nothing.
bool IsDiscrete(const std::string& kind)
{
    const std::string k = FoldedHeader(kind);
    return k.empty() || k == "d" || k == "discrete" || k == "discrete alarm" || k == "discretealarm" ||
           k == "discretealarms";
}

}  // namespace

void RowAssembler::Add(Record&& record)
{
    if (IsEmptyRecord(record) || (first_ && IsCommentRecord(record.fields)))
        return;
    if (first_) {
        first_ = false;
        if (auto header = LayoutOfHeader(path_, record, blocks_.Choice())) {
            layout_ = std::move(*header);
            return;
        }
    }
    const ListLayout& l = layout_;
    // A workbook leaves empty cells at a row's end out: a language's column
    // may end before its text.
    if (l.languageText && record.fields.size() <= l.text && record.fields.size() > l.number)
        record.fields.resize(l.text + 1);
    if (record.fields.size() <= std::max(l.text, l.number))
        throw TableError(path_, record.line, "keine Spalte Text; " + kExpectedHeader);
    if (l.kind && record.fields.size() > *l.kind && !IsDiscrete(record.fields[*l.kind])) {
        ++otherKinds_;
        return;
    }
    std::string text = Field(record, l.text);
    if (l.unified && text == kUnifiedNoValue)
        text.clear();
    if (l.plainText && *l.plainText < record.fields.size()) {
        if (const std::string plain = Field(record, *l.plainText); plain != text)
            throw TableError(path_, record.line,
                             "Spalte Text „" + plain + "“ und Spalte " + l.textHeader + " „" + text +
                                 "“ verschieden; welche gilt, ist nicht zu sagen: eine der beiden Spalten "
                                 "entfernen");
    }
    if (l.unified) {
        const std::string name = l.name && *l.name < record.fields.size() ? record.fields[*l.name] : "";
        const auto parts = NameParts(name);
        if (!blocks_.Take(parts ? SymbolicTag(parts->first) : std::string()))
            return;
        TextRow row(record.line, UnifiedNumber(record.fields[l.number], name, blocks_.Choice().firstId),
                    std::move(text));
        Translate(record, row);
        row.block = parts ? SymbolicTag(parts->first) : std::string();
        sink_(std::move(row));
        return;
    }
    std::string blockName;
    if (l.block && record.fields.size() > *l.block) {
        blockName = Field(record, *l.block);
        if (!l.header && !LooksLikeBlockName(blockName))
            blockName.clear();  // a remark, not a name: the user must give it
        if (!blocks_.Take(l.alarms ? SymbolicTag(blockName) : blockName))
            return;
    }
    Unprefixed(text, l.textCode);
    if (l.alarms)
        CheckTriggerBit(record);
    TextRow row(record.line, l.alarms ? NumberOfBit(record.fields[l.number]) : record.fields[l.number], std::move(text));
    Translate(record, row);
    row.block = l.alarms ? SymbolicTag(blockName) : std::move(blockName);
    sink_(std::move(row));
}

// The row's further languages, class and review.
void RowAssembler::Translate(Record& record, TextRow& row) const
{
    const ListLayout& l = layout_;
    for (const auto& [code, column] : l.translations) {
        if (column < record.fields.size()) {
            std::string translation = Field(record, column);
            Unprefixed(translation, code);
            if (l.unified && translation == kUnifiedNoValue)
                translation.clear();
            row.translations.emplace_back(code, std::move(translation));
        }
    }
    if (l.alarmClass && *l.alarmClass < record.fields.size())
        row.alarmClass = Field(record, *l.alarmClass);
    if (TrimBlanks(row.alarmClass).empty())
        row.alarmClass.clear();
    if (l.review && *l.review < record.fields.size()) {
        row.review = CodesIn(Field(record, *l.review));
        // "en-us" is the column "Text [en-US]"'s language.
        for (std::string& code : row.review) {
            for (const auto& [c, column] : l.translations) {
                if (CaselessKey(c) == CaselessKey(code))
                    code = c;
            }
        }
    }
    // A member path (a portal block's list); a Unified alarm's name is
    // none, its number comes from its ID.
    if (l.name && !l.unified && *l.name < record.fields.size())
        row.name = Field(record, *l.name);
}

// The alarm file writes each text as "de-DE=Text", in every language.
void RowAssembler::Unprefixed(std::string& text, const std::string& code) const
{
    if (!layout_.alarmFile)
        return;
    const std::string prefix = code + "=";
    if (CaselessKey(text.substr(0, prefix.size())) == CaselessKey(prefix))
        text.erase(0, prefix.size());
}

std::string RowAssembler::ColumnName(std::size_t column) const
{
    if (column < layout_.names.size() && !layout_.names[column].empty())
        return "„" + layout_.names[column] + "“";
    return IntToStr(static_cast<std::int64_t>(column + 1));
}

// A text field: a workbook cell of another kind is refused; the mark is
// taken off in a marked table, and refused as unclear in another. The
// panels' alarm files and workbooks carry their texts as they are, and so
// does Velmar writing them: no mark there.
std::string RowAssembler::Field(Record& record, std::size_t column) const
{
    if (column < record.types.size())
        CheckCellType(record, column);
    std::string field = std::move(record.fields[column]);
    if (CellLength(field) > kMaxCellCharacters)
        throw TableError(path_, record.line, ColumnName(column),
                         "Text länger als " + IntToStr(static_cast<std::int64_t>(kMaxCellCharacters)) +
                             " Zeichen, mehr fasst keine Zelle einer Tabellenkalkulation");
    if (layout_.alarms || !HasTextMark(field))
        return field;
    if (!layout_.marked) {
        // Doubling would not help: without the header a second apostrophe
        // is as unclear as the first.
        throw TableError(path_, record.line,
                         "„" + field +
                             "“ beginnt mit einem Apostroph; ob er ein Schutzzeichen oder Teil des Texts ist, "
                             "sagt nur die Kopfzeile Nummer;Text;Zeile;Baustein, wie export sie schreibt. "
                             "Bitte diese Kopfzeile einsetzen (dann ist ein Apostroph vorne Schutzzeichen, "
                             "ein verdoppelter ein Apostroph des Texts) oder den Apostroph entfernen");
    }
    field.erase(0, 1);
    return field;
}

// The trigger bit that gives an alarm's number: a whole number from 0, in a
// text or number cell; a truth value's 1 or 0 is no bit.
void RowAssembler::CheckTriggerBit(const Record& record) const
{
    const std::size_t column = layout_.number;
    const std::string& bit = record.fields[column];
    const CellType type = column < record.types.size() ? record.types[column] : CellType::Text;
    if (type == CellType::Boolean)
        throw TableError(path_, record.line, layout_.bitHeader + " ist ein Wahrheitswert, keine Bitnummer");
    if ((type != CellType::Text && type != CellType::Number && type != CellType::Empty) || !IsDigitField(bit) ||
        TrimBlanks(bit).size() > 9)
        throw TableError(path_, record.line,
                         layout_.bitHeader + " „" + bit + "“ ist keine Bitnummer (eine ganze Zahl ab 0)");
}

void RowAssembler::CheckCellType(const Record& record, std::size_t column) const
{
    const char* what = nullptr;
    switch (record.types[column]) {
    case CellType::Empty:
    case CellType::Text:
        return;
    case CellType::Number: what = "eine Zahl"; break;
    case CellType::Date: what = "ein Datum"; break;
    case CellType::Boolean: what = "ein Wahrheitswert"; break;
    case CellType::Error: what = "ein Fehlerwert"; break;
    case CellType::Formula: what = "eine Formel ohne gespeicherten Wert"; break;
    case CellType::Merged: {
        const auto range = std::find_if(record.merged.begin(), record.merged.end(), [&](const MergedRange& m) {
            return m.firstColumn <= column && column <= m.lastColumn;
        });
        std::string where = "die Zelle ist Teil verbundener Zellen";
        if (range != record.merged.end()) {
            const std::string first = CellName(range->firstColumn, range->firstRow);
            where += " (" + first + ":" + CellName(range->lastColumn, range->lastRow) + "), ihr Text steht in " + first;
        }
        throw TableError(path_, record.line, where + "; bitte die Zellen trennen und jeder Zeile ihren Text geben");
    }
    }
    throw TableError(path_, record.line,
                     "Zelle ist " + std::string(what) +
                         ", kein Text; bitte die Spalte als Text formatieren und den Text neu eingeben");
}

void NoteOtherKinds(const RowAssembler& rows, std::vector<std::string>* notes)
{
    if (notes && rows.OtherKinds() > 0)
        notes->push_back(IntToStr(rows.OtherKinds()) + (rows.OtherKinds() == 1 ? " Alarm" : " Alarme") +
                         " anderer Art übersprungen (Spalte „" + rows.KindHeader() + "“), nur diskrete gelesen");
}

}  // namespace velmar
