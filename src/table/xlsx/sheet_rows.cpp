/*
 * Turns the sheet's XML into rows with a suspendable expat parser. The start handlers open a row
 * or cell, the text handler fills value or inlineText, and EndCell settles the cell's text and
 * kind and puts it in its column. EndRow has merged cells marked, moves the row to ready and
 * suspends the parser; the function given to ParsePart then passes the row to the caller, whose
 * answer decides whether parsing goes on. The shared strings must already have been collected from
 * this same sheet.
 */
#include "table/xlsx/sheet_rows.h"

#include <algorithm>
#include <optional>
#include <string>

#include "base/numbers.h"
#include "table/cell_reference.h"
#include "table/spreadsheet_limits.h"
#include "table/xlsx/cell_escapes.h"
#include "table/xlsx/merged_cells.h"

namespace velmar {

namespace {

// State of one reading. It refers to the parser's inputs, but builds its own MergedCells from the
// ranges, so each Read starts afresh.
struct RowState : PartState {
    RowState(const SharedStrings& s, const std::vector<bool>& d, const std::vector<MergedRange>& m,
             const XlsxBounds& b)
        : shared(s), dateStyles(d), merged(m), bounds(b)
    {
    }

    const SharedStrings& shared;
    const std::vector<bool>& dateStyles;
    MergedCells merged;
    const XlsxBounds& bounds;
    std::optional<XlsxRow> ready;  // handed out outside the parser, which waits for that
    XlsxRow row;
    std::size_t rowBytes = 0;     // texts of the current row
    // Runs over the whole sheet, unlike rowBytes, which StartRow resets.
    std::size_t sharedBytes = 0;  // shared texts handed out
    std::int64_t lastRow = 0;
    std::size_t column = 0;      // of the current cell
    std::size_t nextColumn = 0;  // for a cell without reference
    std::string type;
    std::string value;
    std::string inlineText;
    bool date = false;  // the cell's format shows a date
    bool hasValue = false;
    bool hasFormula = false;
    bool inValue = false;
    bool inInline = false;
    bool inText = false;
    int phonetic = 0;

    void StartRow(const XML_Char** attrs)
    {
        row = XlsxRow{};
        // A row without a number follows the last one: after row 7 it is row 8. ToIndex overwrites
        // this guess when the attribute is there.
        std::int64_t number = lastRow + 1;
        const XML_Char* r = Attribute(attrs, "r");
        if (r && (!ToIndex(r, number) || number < 1 || number > kMaxRows)) {
            Stop("Arbeitsmappe beschädigt, Zeilennummer „" + Quoted(r) + "“ ungültig (1 bis " + IntToStr(kMaxRows) +
                 ")");
            return;
        }
        // Only a counted number can get here too large, when an unnumbered row follows row
        // kMaxRows; a written one was checked above.
        if (number > kMaxRows) {
            Stop("Arbeitsmappe beschädigt, mehr als " + IntToStr(kMaxRows) + " Zeilen");
            return;
        }
        row.number = lastRow = number;
        nextColumn = 0;
        rowBytes = 0;
    }

    void StartCell(const XML_Char** attrs)
    {
        const XML_Char* r = Attribute(attrs, "r");
        // A cell without a reference stands right of the one before: after C5, column 2, it gets
        // column 3, which is D. A reference replaces this value.
        column = nextColumn;
        if (r && !ColumnOf(r, column)) {
            Stop(std::string("Arbeitsmappe beschädigt, Zellbezug „") + Quoted(r) + "“ in Zeile " +
                 IntToStr(row.number) + " ungültig");
            return;
        }
        // Holds for written and counted columns alike, and so also limits how far EndCell can
        // widen the row.
        if (column >= kMaxColumns) {
            Stop("Arbeitsmappe beschädigt, mehr als " + IntToStr(static_cast<std::int64_t>(kMaxColumns)) +
                 " Spalten in Zeile " + IntToStr(row.number));
            return;
        }
        nextColumn = column + 1;
        const XML_Char* t = Attribute(attrs, "t");
        // The type names compared in EndCell are all shorter than 16 characters, so cutting a long
        // unknown type cannot turn it into one of them. A missing type becomes n and ends up as a
        // number or date.
        type = t ? std::string(t).substr(0, 16) : "n";
        std::int64_t style = 0;
        const XML_Char* styleText = Attribute(attrs, "s");
        // A cell whose style is missing, malformed or beyond the list counts as no date.
        date = styleText && ToIndex(styleText, style) && style >= 0 &&
               static_cast<std::uint64_t>(style) < dateStyles.size() && dateStyles[static_cast<std::size_t>(style)];
        value.clear();
        inlineText.clear();
        hasValue = hasFormula = false;
    }

    // The shared string of the cell's value; false (and stopped) when there
    // is none or the sheet's shared texts grow beyond their bound.
    bool SharedText(std::string& text)
    {
        std::int64_t i = -1;
        if (!ToIndex(value, i) || i < 0 || i > 0xFFFFFFFF || static_cast<std::uint64_t>(i) >= shared.count) {
            Stop("Arbeitsmappe beschädigt, Zeile " + IntToStr(row.number) +
                 " verweist auf einen Text, den es nicht gibt");
            return false;
        }
        // With used = {2, 5}, index 5 is found at position 1 and its text is texts[1]. This relies
        // on both lists staying parallel.
        const auto at = std::lower_bound(shared.used.begin(), shared.used.end(), static_cast<std::uint32_t>(i));
        text = shared.texts[static_cast<std::size_t>(at - shared.used.begin())];
        // Each reference counts: a text of 1000 bytes in 40000 cells makes 40000000 bytes, over
        // the default bound of 33554432, although it is stored once.
        sharedBytes += text.size();
        if (sharedBytes > bounds.sharedTextBytes) {
            Stop("die Texte, auf die das Tabellenblatt verweist, zusammen länger als " +
                     IntToStr(static_cast<std::int64_t>(bounds.sharedTextBytes / (1024 * 1024))) +
                     " MiB, so viel liest Velmar nicht",
                 row.number);
            return false;
        }
        return true;
    }

    void EndCell()
    {
        // Strings stay Text even under a date format; the format matters only where the type names
        // no other kind, so a boolean with a date style remains Boolean.
        std::string text;
        CellType kind = CellType::Text;
        if (type == "s") {
            if (!SharedText(text))
                return;
        } else if (type == "inlineStr") {
            text = Unescaped(inlineText);
        } else if (type == "str") {
            text = Unescaped(value);
        } else {
            text = value;
            if (type == "b")
                kind = CellType::Boolean;
            else if (type == "e")
                kind = CellType::Error;
            else if (type == "d" || date)
                kind = CellType::Date;
            else
                kind = CellType::Number;
        }
        // Measured on the resolved text, after escapes are decoded and shared strings looked up.
        if (CellLength(text) > kMaxCellCharacters) {
            Stop(TooLong() + " (Zeile " + IntToStr(row.number) + ")");
            return;
        }
        // An empty <v/> behind a formula of no string type is no value
        // either (what openpyxl writes).
        if (hasFormula && (!hasValue || (text.empty() && type != "str")) && type != "inlineStr")
            kind = CellType::Formula;
        else if (text.empty())
            kind = CellType::Empty;
        // Leaves the row's width alone, so empty cells at the end add no columns and a row of
        // nothing else is not handed out. A formula without a value has kind Formula and is kept,
        // with an empty text.
        if (kind == CellType::Empty)
            return;
        rowBytes += text.size();
        if (rowBytes > bounds.rowBytes) {
            Stop("Texte zusammen länger als " + IntToStr(static_cast<std::int64_t>(bounds.rowBytes / (1024 * 1024))) +
                     " MiB, so lange Zeilen liest Velmar nicht",
                 row.number);
            return;
        }
        // If A is filled and D comes next, the row grows to four columns with B and C Empty. Both
        // lists grow together to stay parallel.
        if (row.cells.size() <= column) {
            row.cells.resize(column + 1);
            row.types.resize(column + 1, CellType::Empty);
        }
        row.cells[column] = std::move(text);
        row.types[column] = kind;
    }

    void EndRow()
    {
        // Rows without a kept cell are skipped before marking, so a merged range alone does not
        // bring a row into being.
        if (!row.cells.empty()) {
            if (const std::string refused = merged.Mark(row); !refused.empty())
                Stop(refused);
        }
        // A refusal in one of the row's cells or by Mark leaves failed set, and the incomplete row
        // is then held back.
        if (!row.cells.empty() && failed.empty()) {
            // One row at a time: the parser waits until it is handed out.
            ready = std::move(row);
            // XML_TRUE suspends the parser so that it can resume; XML_FALSE would end the parse
            // for good.
            XML_StopParser(parser, XML_TRUE);
        }
        row = XlsxRow{};
    }
};

}  // namespace

void SheetRowParser::Read(PartSource& sheet, const std::function<bool(XlsxRow&&)>& row) const
{
    RowState state(shared_, dateStyles_, merged_, bounds_);
    const XmlParser parser = PartParser(state);
    XML_SetElementHandler(
        parser.get(),
        [](void* data, const XML_Char* name, const XML_Char** attrs) {
            auto* s = static_cast<RowState*>(data);
            if (!s->Enter())
                return;
            const std::string_view n = Local(name);
            if (n == "row") {
                s->StartRow(attrs);
            } else if (n == "c") {
                s->StartCell(attrs);
            } else if (n == "v") {
                // Set at the start tag, so an empty v element still counts as a value, which
                // EndCell tells apart from a missing one for formulas of type str.
                s->inValue = s->hasValue = true;
            } else if (n == "f") {
                // Only the formula's presence is noted; its text falls through the text handler,
                // as neither inValue nor inText is set.
                s->hasFormula = true;
            } else if (n == "is") {
                s->inInline = true;
            } else if (n == "rPh") {
                ++s->phonetic;
            } else if (n == "t" && s->inInline && s->phonetic == 0) {
                s->inText = true;
            }
        },
        [](void* data, const XML_Char* name) {
            auto* s = static_cast<RowState*>(data);
            if (!s->Leave())
                return;
            const std::string_view n = Local(name);
            if (n == "v")
                s->inValue = false;
            else if (n == "is")
                s->inInline = false;
            else if (n == "rPh")
                --s->phonetic;
            else if (n == "t")
                s->inText = false;
            else if (n == "c")
                s->EndCell();
            else if (n == "row")
                s->EndRow();
        });
    XML_SetCharacterDataHandler(parser.get(), [](void* data, const XML_Char* text, int len) {
        auto* s = static_cast<RowState*>(data);
        if (!s->Text())
            return;
        if (s->inValue)
            s->AppendCellText(s->value, text, len);
        else if (s->inText)
            s->AppendCellText(s->inlineText, text, len);
    });
    ParsePart(sheet, parser.get(), state, [&] {
        if (state.ready) {
            // Moved out and cleared before the call, so the same row is not handed out twice.
            XlsxRow r = std::move(*state.ready);
            state.ready.reset();
            state.done = !row(std::move(r));
        }
    });
}

}  // namespace velmar
