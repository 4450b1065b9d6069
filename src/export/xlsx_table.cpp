// The message list as an Excel workbook through libxlsxwriter, built into
// the module velmar_xlsx that the programs load on first use: one sheet per
// source, the header row frozen and filtered, number and text columns
// formatted as text, column widths fitted to the longest entry. Rows stream
// to disk (constant_memory), so memory does not grow with the list.

#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <iterator>
#include <set>
#include <vector>

#include "base/cp1252.h"
#include "base/file_names.h"
#include "base/numbers.h"
#include "base/utf8.h"
#include "export/message_table.h"
#include "export/text_protection.h"
#include "export/xlsx_library.h"
#include "export/xlsx_module.h"
#include "table/column_names.h"
#include "table/spreadsheet_limits.h"
#include "table/xlsx/cell_escapes.h"

namespace velmar {

namespace {

// Sheet names: at most 31 characters, none of []:*?/\, no apostrophe at
// either end, unique without regard to case as Excel compares them ("Öl"
// and "öl" are one name).
std::string SheetName(const std::string& sourceName, std::set<std::string>& taken)
{
    std::string file = ExtractFileName(sourceName);
    if (const auto dot = file.rfind('.'); dot != std::string::npos && dot > 0)
        file.erase(dot);
    file = Utf8OrCp1252(file);
    std::vector<std::size_t> chars;  // where each character begins
    for (std::size_t i = 0; i < file.size(); ++i) {
        if ((static_cast<unsigned char>(file[i]) & 0xC0) != 0x80)
            chars.push_back(i);
    }
    auto build = [&](std::size_t maxChars) {
        std::string name;
        for (std::size_t c = 0; c < chars.size() && c < maxChars; ++c) {
            const std::size_t from = chars[c];
            const std::size_t to = c + 1 < chars.size() ? chars[c + 1] : file.size();
            std::string piece = file.substr(from, to - from);
            if (piece.size() == 1 && std::string_view("[]:*?/\\").find(piece[0]) != std::string_view::npos)
                piece = "_";
            name += piece;
        }
        if (!name.empty() && name.front() == '\'')
            name.front() = '_';
        if (!name.empty() && name.back() == '\'')
            name.back() = '_';
        return name.empty() ? std::string("Meldungen") : name;
    };
    std::string name = build(LXW_SHEETNAME_MAX);
    for (int n = 2; taken.count(CaselessKey(name)) != 0; ++n) {
        const std::string suffix = " (" + std::to_string(n) + ")";
        name = build(LXW_SHEETNAME_MAX - suffix.size()) + suffix;
    }
    taken.insert(CaselessKey(name));
    return name;
}

class XlsxTable : public MessageTable {
public:
    explicit XlsxTable(const std::string& path)
    {
        lxw_workbook_options options{};
        // In this mode the library holds only the current row and flushes it when a later one
        // begins, so a finished row cannot be written to again. Add therefore completes each row
        // before the next.
        options.constant_memory = LXW_TRUE;
        options.use_zip64 = LXW_TRUE;  // the list has no size limit
        const QuietLibrary quiet;
        // The library only notes the path here and creates the file in workbook_close, so a path
        // that cannot be written shows up in Finish.
        workbook_ = workbook_new_opt(path.c_str(), &options);
        if (!workbook_)
            throw ExportError("Arbeitsmappe kann nicht angelegt werden");
        // Formats belong to the workbook and are released with it.
        bold_ = workbook_add_format(workbook_);
        format_set_bold(bold_);
        text_ = workbook_add_format(workbook_);
        // "@" is Excel's text format: an entry such as "007" keeps its zeros even when the cell is
        // edited.
        format_set_num_format(text_, "@");
    }

    ~XlsxTable() override
    {
        if (workbook_)
            lxw_workbook_free(workbook_);  // given up: nothing more is written
    }

    void SetLanguages(const std::vector<std::string>& languages) override
    {
        languages_ = languages;
        withLanguages_ = true;
        Headers();
    }

    void SetNamed() override
    {
        named_ = true;
        Headers();
    }

    void BeginSource(const std::string& sourceName) override
    {
        const QuietLibrary quiet;
        sheet_ = workbook_add_worksheet(workbook_, SheetName(sourceName, sheetNames_).c_str());
        if (!sheet_)
            throw ExportError("Tabellenblatt für " + sourceName + " kann nicht angelegt werden");
        // Row 0 is the header. Add counts up before it writes, so the first message lands in row
        // 1.
        row_ = 0;
        widths_.assign(header_.size(), 0);
        for (std::size_t c = 0; c < header_.size(); ++c) {
            worksheet_write_string(sheet_, 0, static_cast<lxw_col_t>(c), header_[c].c_str(), bold_);
            widths_[c] = Characters(header_[c]);
        }
    }

    void Add(const ListedMessage& m, const MessageTranslation* translation) override
    {
        if (row_ + 1 >= LXW_ROW_MAX) {
            throw ExportError("Mehr als " + IntToStr(LXW_ROW_MAX - 1) +
                              " Meldungen passen nicht auf ein Tabellenblatt; CSV hat keine Grenze");
        }
        ++row_;
        WriteText(0, m.number, text_, m.line);
        WriteText(1, m.text, text_, m.line, true, m.utf8);
        Check(worksheet_write_number(sheet_, row_, 2, static_cast<double>(m.line), nullptr), m.line);
        Fit(2, std::to_string(m.line).size());
        WriteText(3, m.block, nullptr, m.line, true);
        lxw_col_t col = 4;
        if (named_)
            WriteText(col++, m.name, text_, m.line, true, true);
        if (!withLanguages_)
            return;
        static const MessageTranslation kNone;
        const MessageTranslation& t = translation ? *translation : kNone;
        for (const std::string& code : languages_) {
            const auto text = t.texts.find(code);
            if (text != t.texts.end())
                WriteText(col, text->second, text_, m.line, true, true);
            ++col;
        }
        WriteText(col, t.alarmClass, text_, m.line, true, true);
        WriteText(col + 1, JoinCodes(t.review), text_, m.line, true, true);
    }

    void EndSource(const MessageListInfo&) override
    {
        worksheet_freeze_panes(sheet_, 1, 0);
        worksheet_autofilter(sheet_, 0, 0, row_, static_cast<lxw_col_t>(header_.size() - 1));
        for (std::size_t c = 0; c < header_.size(); ++c) {
            worksheet_set_column(sheet_, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), ColumnWidth(widths_[c]),
                                 c <= 1 || c >= 4 ? text_ : nullptr);
        }
    }

    void Finish() override
    {
        lxw_workbook* workbook = workbook_;
        // workbook_close frees the workbook whether it succeeds or not. The member is cleared
        // first so that the destructor does not free it again when this method throws.
        workbook_ = nullptr;
        // Cleared so that a value left by an earlier call is not reported as the reason for this
        // failure.
        errno = 0;
        lxw_error error = LXW_NO_ERROR;
        {
            const QuietLibrary quiet;
            error = workbook_close(workbook);
        }
        const int systemError = errno;  // the reason libxlsxwriter printed
        if (error != LXW_NO_ERROR)
            throw ExportError("Arbeitsmappe nicht geschrieben: " + ErrorText(error, systemError));
    }

private:
    void Headers()
    {
        header_.assign(std::begin(kMarkedHeader), std::end(kMarkedHeader));
        if (named_)
            header_.emplace_back(kNameHeader);
        if (!withLanguages_)
            return;
        for (const std::string& code : languages_)
            header_.push_back(TranslationHeader(code));
        header_.emplace_back(kClassHeader);
        header_.emplace_back(kReviewHeader);
    }

    // Text cells need no mark but on a text that begins with an apostrophe
    // (`marked`): the header row tells that marks are taken off, in this
    // workbook as in the CSV export and whatever a spreadsheet saves of them.
    void WriteText(lxw_col_t col, std::string_view bytes, lxw_format* format, std::int64_t line,
                   bool marked = false, bool utf8 = false)
    {
        cell_.clear();
        if (marked && bytes.starts_with(kTextMark))
            cell_.push_back(kTextMark);
        if (utf8)
            cell_.append(bytes);
        else
            AppendCp1252AsUtf8(cell_, bytes);
        Fit(col, Characters(cell_));
        if (cell_.empty())
            return;
        if (CellLength(cell_) > kMaxCellCharacters)
            throw ExportError("Zeile " + IntToStr(line) + ": " + CellTooLong());
        EscapeUnderscoreX(cell_);
        // XML cannot carry NUL; Excel's escape keeps it, where the C string
        // would end the cell.
        for (std::size_t at = cell_.find('\0'); at != std::string::npos; at = cell_.find('\0', at))
            cell_.replace(at, 1, "_x0000_");
        Check(worksheet_write_string(sheet_, row_, col, cell_.c_str(), format), line);
    }

    void Fit(lxw_col_t col, std::size_t characters) { widths_[col] = std::max(widths_[col], characters); }

    static void Check(lxw_error error, std::int64_t line)
    {
        if (error == LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED) {
            throw ExportError("Zeile " + IntToStr(line) + ": " + CellTooLong());
        }
        if (error != LXW_NO_ERROR)
            throw ExportError("Zeile " + IntToStr(line) + ": " + ErrorText(error, 0));
    }

    lxw_workbook* workbook_ = nullptr;
    lxw_worksheet* sheet_ = nullptr;
    lxw_format* bold_ = nullptr;
    lxw_format* text_ = nullptr;
    lxw_row_t row_ = 0;
    std::vector<std::string> header_{std::begin(kMarkedHeader), std::end(kMarkedHeader)};
    std::vector<std::string> languages_;
    bool withLanguages_ = false;
    bool named_ = false;
    std::vector<std::size_t> widths_;
    std::set<std::string> sheetNames_;
    std::string cell_;
};

}  // namespace

}  // namespace velmar

// The module's one entry point (see xlsx_module.cpp); the caller owns the table.
extern "C" VELMAR_MODULE_EXPORT velmar::MessageTable* VelmarMakeXlsxTable(const char* path)
{
    // An ExportError from the constructor passes on to the caller; the storage is released by
    // `new` and there is no table to delete.
    return new velmar::XlsxTable(path);
}
