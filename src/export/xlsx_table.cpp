// The message list as an Excel workbook through libxlsxwriter, built as the
// module velmar_xlsx that the programs load on first use; also the alarm
// workbook, given whole (WriteSheets), and the workbook written as its rows
// come (StreamedWorkbook), with shared strings. The message list: one sheet per
// source, the header row frozen and filtered, number and text columns formatted as text,
// column widths fitted to the longest entry. Rows stream to disk
// (constant_memory), so memory does not grow with the list.

#include <xlsxwriter.h>
#include <zip.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <map>
#include <set>
#include <vector>

#include "base/cp1252.h"
#include "base/file_names.h"
#include "base/io_error.h"
#include "base/platform.h"
#include "base/numbers.h"
#include "base/utf8.h"
#include "export/message_table.h"
#include "export/text_protection.h"
#include "export/workbook.h"
#include "export/xlsx_module.h"


namespace velmar {

namespace {

constexpr std::array<std::string_view, 4> kHeader = {"Nummer", "Text", "Zeile", "Baustein"};
constexpr std::int64_t kMaxCellCharacters = 32767;
constexpr std::size_t kMaxWidth = 100;  // characters; longer texts wrap off screen anyway

std::size_t Characters(std::string_view utf8) noexcept
{
    return static_cast<std::size_t>(std::count_if(
        utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Excel reads "_xHHHH_" in a cell as an escaped character; its underscore is
// escaped in turn so that such text stays as it stands.
void EscapeUnderscoreX(std::string& text)
{
    auto isHex = [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    };
    for (std::size_t at = text.find("_x"); at != std::string::npos; at = text.find("_x", at + 1)) {
        if (at + 7 <= text.size() && text[at + 6] == '_' &&
            std::all_of(text.begin() + static_cast<std::ptrdiff_t>(at + 2),
                        text.begin() + static_cast<std::ptrdiff_t>(at + 6), isHex)) {
            text.insert(at + 1, "x005F_");
            at += 6;
        }
    }
}

// Sheet names: at most 31 characters, none of []:*?/\, no apostrophe at
// either end, unique without regard to case as Excel compares them ("Öl"
// and "öl" are one name).
std::string SheetName(const std::string& sourceName, std::set<std::string>& taken)
{
    std::string file = ExtractFileName(sourceName);
    if (const auto dot = file.rfind('.'); dot != std::string::npos && dot > 0)
        file.erase(dot);
    if (!IsValidUtf8(file))
        file = Cp1252ToUtf8(file);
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

// libxlsxwriter prints its own English messages on standard error; the
// program says in German what failed.
class QuietLibrary {
public:
    QuietLibrary() : saved_(platform::SilenceStandardError()) {}
    ~QuietLibrary() { platform::RestoreStandardError(saved_); }
    QuietLibrary(const QuietLibrary&) = delete;
    QuietLibrary& operator=(const QuietLibrary&) = delete;

private:
    int saved_;
};

// What went wrong, in German; the system's reason where there is one.
std::string ErrorText(lxw_error error, int systemError)
{
    std::string text;
    switch (error) {
    case LXW_ERROR_MEMORY_MALLOC_FAILED:
        return "zu wenig Arbeitsspeicher";
    case LXW_ERROR_CREATING_XLSX_FILE:
        text = "die Datei lässt sich nicht anlegen";
        break;
    case LXW_ERROR_CREATING_TMPFILE:
        text = "eine temporäre Datei lässt sich nicht anlegen";
        break;
    case LXW_ERROR_READING_TMPFILE:
        text = "eine temporäre Datei lässt sich nicht lesen";
        break;
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_PARAMETER_ERROR:
    case LXW_ERROR_ZIP_BAD_ZIP_FILE:
    case LXW_ERROR_ZIP_INTERNAL_ERROR:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
        text = "das Packen der Arbeitsmappe ist fehlgeschlagen";
        break;
    default:
        text = "Fehler " + IntToStr(static_cast<int>(error)) + " der Bibliothek libxlsxwriter";
        break;
    }
    if (systemError != 0)
        text += " (" + std::string(IoError::FromNative(systemError).what()) + ")";
    return text;
}

class XlsxTable : public MessageTable {
public:
    explicit XlsxTable(const std::string& path)
    {
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        options.use_zip64 = LXW_TRUE;  // the list has no size limit
        const QuietLibrary quiet;
        workbook_ = workbook_new_opt(path.c_str(), &options);
        if (!workbook_)
            throw ExportError("Arbeitsmappe kann nicht angelegt werden");
        bold_ = workbook_add_format(workbook_);
        format_set_bold(bold_);
        text_ = workbook_add_format(workbook_);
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
            const double width = static_cast<double>(std::min(widths_[c], kMaxWidth) + 2);
            worksheet_set_column(sheet_, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), width,
                                 c <= 1 || c >= 4 ? text_ : nullptr);
        }
    }

    void Finish() override
    {
        lxw_workbook* workbook = workbook_;
        workbook_ = nullptr;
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
        header_.assign(kHeader.begin(), kHeader.end());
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
            throw ExportError("Zeile " + IntToStr(line) + ": Text länger als " +
                              IntToStr(kMaxCellCharacters) + " Zeichen, mehr fasst eine Zelle nicht");
        }
        if (error != LXW_NO_ERROR)
            throw ExportError("Zeile " + IntToStr(line) + ": " + ErrorText(error, 0));
    }

    lxw_workbook* workbook_ = nullptr;
    lxw_worksheet* sheet_ = nullptr;
    lxw_format* bold_ = nullptr;
    lxw_format* text_ = nullptr;
    lxw_row_t row_ = 0;
    std::vector<std::string> header_{kHeader.begin(), kHeader.end()};
    std::vector<std::string> languages_;
    bool withLanguages_ = false;
    bool named_ = false;
    std::vector<std::size_t> widths_;
    std::set<std::string> sheetNames_;
    std::string cell_;
};

// A whole workbook as given; the header row bold, the widths fitted.
void WriteSheets(const std::string& path, const std::vector<WorkbookSheet>& sheets,
                 const std::vector<WorkbookProperty>& properties)
{
    lxw_workbook* workbook = workbook_new(path.c_str());
    if (!workbook)
        throw ExportError("Arbeitsmappe kann nicht angelegt werden");
    auto fail = [&](const std::string& what) {
        lxw_workbook_free(workbook);
        throw ExportError(what);
    };
    for (const WorkbookProperty& p : properties) {
        if (workbook_set_custom_property_string(workbook, p.name.c_str(), p.value.c_str()) != LXW_NO_ERROR)
            fail("Eigenschaft " + p.name + " der Arbeitsmappe kann nicht gesetzt werden");
    }
    lxw_format* bold = workbook_add_format(workbook);
    format_set_bold(bold);
    std::string cell;
    for (const WorkbookSheet& sheet : sheets) {
        lxw_worksheet* ws = workbook_add_worksheet(workbook, sheet.name.c_str());
        if (!ws)
            fail("Tabellenblatt " + sheet.name + " kann nicht angelegt werden");
        std::vector<std::size_t> widths;
        for (std::size_t r = 0; r < sheet.rows.size(); ++r) {
            const WorkbookRow& row = sheet.rows[r];
            widths.resize(std::max(widths.size(), row.size()));
            for (std::size_t c = 0; c < row.size(); ++c) {
                const WorkbookCell& value = row[c];
                const auto rowAt = static_cast<lxw_row_t>(r);
                const auto colAt = static_cast<lxw_col_t>(c);
                lxw_error error = LXW_NO_ERROR;
                if (value.kind == WorkbookCell::Kind::Text && !value.text.empty()) {
                    cell = value.text;
                    EscapeUnderscoreX(cell);
                    error = worksheet_write_string(ws, rowAt, colAt, cell.c_str(), r == 0 ? bold : nullptr);
                    widths[c] = std::max(widths[c], Characters(value.text));
                } else if (value.kind == WorkbookCell::Kind::Number) {
                    error = worksheet_write_number(ws, rowAt, colAt, value.number, nullptr);
                    widths[c] = std::max<std::size_t>(widths[c], 6);
                }
                if (error == LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED)
                    fail(sheet.name + ", Zeile " + IntToStr(static_cast<std::int64_t>(r + 1)) + ": Text länger als " +
                         IntToStr(kMaxCellCharacters) + " Zeichen, mehr fasst eine Zelle nicht");
                if (error != LXW_NO_ERROR)
                    fail(sheet.name + ", Zeile " + IntToStr(static_cast<std::int64_t>(r + 1)) + ": " +
                         lxw_strerror(error));
            }
        }
        for (std::size_t c = 0; c < widths.size(); ++c) {
            const double width = static_cast<double>(std::min(widths[c], kMaxWidth) + 2);
            worksheet_set_column(ws, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), width, nullptr);
        }
    }
    if (const lxw_error error = workbook_close(workbook); error != LXW_NO_ERROR)
        throw ExportError(std::string("Arbeitsmappe nicht geschrieben: ") + lxw_strerror(error));
}

// minizip's file access over a file that libxlsxwriter opened: its own
// opening takes the file's UTF-8 name on every system.
voidpf ZCALLBACK StreamOpen(voidpf opaque, const void*, int)
{
    return opaque;
}

uLong ZCALLBACK StreamRead(voidpf, voidpf stream, void* buf, uLong size)
{
    return static_cast<uLong>(std::fread(buf, 1, size, static_cast<std::FILE*>(stream)));
}

uLong ZCALLBACK StreamWrite(voidpf, voidpf stream, const void* buf, uLong size)
{
    return static_cast<uLong>(std::fwrite(buf, 1, size, static_cast<std::FILE*>(stream)));
}

ZPOS64_T ZCALLBACK StreamTell(voidpf, voidpf stream)
{
    const long at = std::ftell(static_cast<std::FILE*>(stream));
    return at < 0 ? static_cast<ZPOS64_T>(-1) : static_cast<ZPOS64_T>(at);
}

long ZCALLBACK StreamSeek(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    if (offset > static_cast<ZPOS64_T>(std::numeric_limits<long>::max()))
        return -1;
    const int whence = origin == ZLIB_FILEFUNC_SEEK_CUR ? SEEK_CUR : origin == ZLIB_FILEFUNC_SEEK_END ? SEEK_END : SEEK_SET;
    return std::fseek(static_cast<std::FILE*>(stream), static_cast<long>(offset), whence) == 0 ? 0 : -1;
}

int ZCALLBACK StreamClose(voidpf, voidpf)
{
    return 0;  // closed by the workbook
}

int ZCALLBACK StreamError(voidpf, voidpf stream)
{
    return std::ferror(static_cast<std::FILE*>(stream));
}

// A text as the content of an XML element: markup escaped, Excel's
// "_xHHHH_" for what XML cannot carry.
void AppendXmlText(std::string& out, const std::string& text)
{
    std::string escaped = text;
    EscapeUnderscoreX(escaped);
    for (const char ch : escaped) {
        const auto u = static_cast<unsigned char>(ch);
        if (ch == '&')
            out += "&amp;";
        else if (ch == '<')
            out += "&lt;";
        else if (ch == '>')
            out += "&gt;";
        else if (ch == '"')
            out += "&quot;";
        else if (u < 0x20 && ch != '\t' && ch != '\n' && ch != '\r') {
            char code[8];
            std::snprintf(code, sizeof code, "_x%04X_", u);
            out += code;
        } else
            out.push_back(ch);
    }
}

// The column's letters, "AR" for 43 (A = 0).
std::string ColumnLetters(std::size_t column)
{
    std::string letters;
    for (std::size_t n = column + 1; n > 0; n = (n - 1) / 26)
        letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
    return letters;
}

// The workbook as its rows come: each sheet's part is written into the zip
// archive as its rows arrive, the shared strings into a temporary file
// that becomes their part at the end. Memory holds one row and a bounded
// table of the short texts that repeat (kInterned), by which a text that
// comes again takes its first index.
class StreamedWorkbook : public WorkbookStream {
public:
    static constexpr std::size_t kInterned = 4096;
    static constexpr std::size_t kInternedLength = 64;

    explicit StreamedWorkbook(const std::string& path)
    {
        const QuietLibrary quiet;
        file_ = lxw_fopen(path.c_str(), "wb");
        if (!file_)
            throw ExportError("Arbeitsmappe kann nicht angelegt werden");
        strings_ = lxw_tmpfile(nullptr);
        zlib_filefunc64_def io{};
        io.zopen64_file = StreamOpen;
        io.zread_file = StreamRead;
        io.zwrite_file = StreamWrite;
        io.ztell64_file = StreamTell;
        io.zseek64_file = StreamSeek;
        io.zclose_file = StreamClose;
        io.zerror_file = StreamError;
        io.opaque = file_;
        zip_ = strings_ ? zipOpen2_64(path.c_str(), APPEND_STATUS_CREATE, nullptr, &io) : nullptr;
        if (!zip_) {
            Release();
            throw ExportError("Arbeitsmappe kann nicht angelegt werden");
        }
    }

    ~StreamedWorkbook() override { Release(); }

    void BeginSheet(const std::string& name) override
    {
        EndSheet();
        sheets_.push_back(name);
        Entry("xl/worksheets/sheet" + std::to_string(sheets_.size()) + ".xml");
        rows_ = 0;
        Put("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<worksheet xmlns=\"" + std::string(kMain) +
            "\" xmlns:r=\"" + kRelationships + "\"><sheetViews><sheetView workbookViewId=\"0\"/></sheetViews>"
            "<sheetFormatPr defaultRowHeight=\"15\"/>");
    }

    void AddRow(const WorkbookRow& row) override
    {
        if (rows_ + 1 > LXW_ROW_MAX)
            throw ExportError(sheets_.back() + ": mehr als " + IntToStr(LXW_ROW_MAX) + " Zeilen passen nicht auf ein Tabellenblatt");
        ++rows_;
        line_.clear();
        if (rows_ == 1) {
            // The widths from the header: the rows are not known yet.
            if (!row.empty()) {
                line_ += "<cols>";
                for (std::size_t c = 0; c < row.size(); ++c) {
                    const std::size_t width = std::min(std::max<std::size_t>(Characters(row[c].text), 8), kMaxWidth) + 2;
                    line_ += "<col min=\"" + std::to_string(c + 1) + "\" max=\"" + std::to_string(c + 1) +
                             "\" width=\"" + std::to_string(width) + "\" customWidth=\"1\"/>";
                }
                line_ += "</cols>";
            }
            line_ += "<sheetData>";
        }
        const std::string number = std::to_string(rows_);
        line_ += "<row r=\"" + number + "\">";
        for (std::size_t c = 0; c < row.size(); ++c) {
            const WorkbookCell& cell = row[c];
            if (cell.kind == WorkbookCell::Kind::Empty || (cell.kind == WorkbookCell::Kind::Text && cell.text.empty()))
                continue;
            line_ += "<c r=\"" + ColumnLetters(c) + number + "\"" + (rows_ == 1 ? " s=\"1\"" : "");
            if (cell.kind == WorkbookCell::Kind::Number) {
                char digits[32];
                const auto end = std::to_chars(digits, digits + sizeof digits, cell.number).ptr;
                line_ += "><v>" + std::string(digits, end) + "</v></c>";
            } else {
                if (Characters(cell.text) > static_cast<std::size_t>(kMaxCellCharacters))
                    throw ExportError(sheets_.back() + ", Zeile " + number + ": Text länger als " +
                                      IntToStr(kMaxCellCharacters) + " Zeichen, mehr fasst eine Zelle nicht");
                line_ += " t=\"s\"><v>" + std::to_string(Intern(cell.text)) + "</v></c>";
            }
        }
        line_ += "</row>";
        Put(line_);
    }

    void Finish(const std::vector<WorkbookProperty>& properties) override
    {
        if (sheets_.empty())
            BeginSheet("Tabelle1");
        EndSheet();
        if (std::fflush(strings_) != 0 || std::ferror(strings_))
            Fail("eine temporäre Datei lässt sich nicht schreiben");
        Entry("xl/sharedStrings.xml");
        Put("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<sst xmlns=\"" + std::string(kMain) +
            "\" count=\"" + std::to_string(references_) + "\" uniqueCount=\"" + std::to_string(unique_) + "\">");
        std::rewind(strings_);
        std::vector<char> chunk(1 << 16);
        for (std::size_t got; (got = std::fread(chunk.data(), 1, chunk.size(), strings_)) > 0;)
            Put(std::string_view(chunk.data(), got));
        if (std::ferror(strings_))
            Fail("eine temporäre Datei lässt sich nicht lesen");
        Put("</sst>");
        Close();

        std::string workbook = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<workbook xmlns=\"" +
                               std::string(kMain) + "\" xmlns:r=\"" + kRelationships + "\"><sheets>";
        std::string rels = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<Relationships xmlns=\"" +
                           std::string(kPackageRelationships) + "\">";
        std::string types = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<Types xmlns=\""
                            "http://schemas.openxmlformats.org/package/2006/content-types\">"
                            "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                            "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                            "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.openxmlformats-"
                            "officedocument.spreadsheetml.sheet.main+xml\"/>"
                            "<Override PartName=\"/xl/styles.xml\" ContentType=\"application/vnd.openxmlformats-"
                            "officedocument.spreadsheetml.styles+xml\"/>"
                            "<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"application/vnd.openxmlformats-"
                            "officedocument.spreadsheetml.sharedStrings+xml\"/>";
        for (std::size_t i = 0; i < sheets_.size(); ++i) {
            const std::string n = std::to_string(i + 1);
            workbook += "<sheet name=\"";
            AppendXmlText(workbook, sheets_[i]);
            workbook += "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
            rels += "<Relationship Id=\"rId" + n + "\" Type=\"" + kRelationships + "/worksheet\" Target=\"worksheets/sheet" +
                    n + ".xml\"/>";
            types += "<Override PartName=\"/xl/worksheets/sheet" + n + ".xml\" ContentType=\"application/"
                     "vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
        }
        workbook += "</sheets></workbook>";
        const std::string styles = std::to_string(sheets_.size() + 1);
        const std::string strings = std::to_string(sheets_.size() + 2);
        rels += "<Relationship Id=\"rId" + styles + "\" Type=\"" + kRelationships + "/styles\" Target=\"styles.xml\"/>"
                "<Relationship Id=\"rId" + strings + "\" Type=\"" + kRelationships +
                "/sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>";
        Part("xl/workbook.xml", workbook);
        Part("xl/_rels/workbook.xml.rels", rels);
        Part("xl/styles.xml",
             "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<styleSheet xmlns=\"" + std::string(kMain) +
                 "\"><fonts count=\"2\"><font><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font>"
                 "<font><b/><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font></fonts>"
                 "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill><fill><patternFill "
                 "patternType=\"gray125\"/></fill></fills><borders count=\"1\"><border><left/><right/><top/><bottom/>"
                 "<diagonal/></border></borders><cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" "
                 "borderId=\"0\"/></cellStyleXfs><cellXfs count=\"2\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" "
                 "borderId=\"0\" xfId=\"0\"/><xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" "
                 "applyFont=\"1\"/></cellXfs><cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" "
                 "builtinId=\"0\"/></cellStyles></styleSheet>");
        std::string root = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<Relationships xmlns=\"" +
                           std::string(kPackageRelationships) + "\"><Relationship Id=\"rId1\" Type=\"" + kRelationships +
                           "/officeDocument\" Target=\"xl/workbook.xml\"/>";
        if (!properties.empty()) {
            std::string custom = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<Properties xmlns=\""
                                 "http://schemas.openxmlformats.org/officeDocument/2006/custom-properties\" xmlns:vt=\""
                                 "http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes\">";
            int pid = 2;
            for (const WorkbookProperty& p : properties) {
                custom += "<property fmtid=\"{D5CDD505-2E9C-101B-9397-08002B2CF9AE}\" pid=\"" + std::to_string(pid++) +
                          "\" name=\"";
                AppendXmlText(custom, p.name);
                custom += "\"><vt:lpwstr>";
                AppendXmlText(custom, p.value);
                custom += "</vt:lpwstr></property>";
            }
            Part("docProps/custom.xml", custom + "</Properties>");
            root += "<Relationship Id=\"rId2\" Type=\"" + std::string(kRelationships) +
                    "/custom-properties\" Target=\"docProps/custom.xml\"/>";
            types += "<Override PartName=\"/docProps/custom.xml\" ContentType=\"application/vnd.openxmlformats-"
                     "officedocument.custom-properties+xml\"/>";
        }
        Part("_rels/.rels", root + "</Relationships>");
        Part("[Content_Types].xml", types + "</Types>");

        const int closed = zipClose(zip_, nullptr);
        zip_ = nullptr;
        const bool failed = std::ferror(file_) != 0;
        const int finished = std::fclose(file_);
        file_ = nullptr;
        if (closed != ZIP_OK || failed || finished != 0)
            throw ExportError("Arbeitsmappe nicht geschrieben: das Packen der Arbeitsmappe ist fehlgeschlagen");
    }

private:
    static constexpr const char* kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    static constexpr const char* kRelationships = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    static constexpr const char* kPackageRelationships = "http://schemas.openxmlformats.org/package/2006/relationships";

    // The text's index in the shared strings; a new entry unless it is one
    // of the short texts already interned.
    std::size_t Intern(const std::string& text)
    {
        ++references_;
        const auto found = interned_.find(text);
        if (found != interned_.end())
            return found->second;
        const std::size_t index = unique_++;
        entry_ = "<si><t xml:space=\"preserve\">";
        AppendXmlText(entry_, text);
        entry_ += "</t></si>";
        if (std::fwrite(entry_.data(), 1, entry_.size(), strings_) != entry_.size())
            Fail("eine temporäre Datei lässt sich nicht schreiben");
        if (interned_.size() < kInterned && text.size() <= kInternedLength)
            interned_.emplace(text, index);
        return index;
    }

    void Entry(const std::string& name)
    {
        zip_fileinfo info{};
        info.tmz_date.tm_year = 1980;
        info.tmz_date.tm_mday = 1;
        if (zipOpenNewFileInZip64(zip_, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                  Z_DEFAULT_COMPRESSION, 0) != ZIP_OK)
            Fail("das Packen der Arbeitsmappe ist fehlgeschlagen");
        open_ = true;
    }

    void Put(std::string_view bytes)
    {
        if (!bytes.empty() && zipWriteInFileInZip(zip_, bytes.data(), static_cast<unsigned>(bytes.size())) != ZIP_OK)
            Fail("das Packen der Arbeitsmappe ist fehlgeschlagen");
    }

    void Close()
    {
        open_ = false;
        if (zipCloseFileInZip(zip_) != ZIP_OK)
            Fail("das Packen der Arbeitsmappe ist fehlgeschlagen");
    }

    void Part(const std::string& name, const std::string& content)
    {
        Entry(name);
        Put(content);
        Close();
    }

    void EndSheet()
    {
        if (!open_)
            return;
        Put(rows_ == 0 ? "<sheetData/></worksheet>" : "</sheetData></worksheet>");
        Close();
    }

    [[noreturn]] void Fail(const std::string& why) { throw ExportError("Arbeitsmappe nicht geschrieben: " + why); }

    void Release() noexcept
    {
        if (zip_)
            zipClose(zip_, nullptr);
        if (file_)
            std::fclose(file_);
        if (strings_)
            std::fclose(strings_);
        zip_ = nullptr;
        file_ = strings_ = nullptr;
    }

    std::FILE* file_ = nullptr;
    std::FILE* strings_ = nullptr;
    zipFile zip_ = nullptr;
    bool open_ = false;
    std::vector<std::string> sheets_;
    std::uint64_t rows_ = 0;
    std::uint64_t references_ = 0;
    std::size_t unique_ = 0;
    std::map<std::string, std::size_t> interned_;
    std::string line_;
    std::string entry_;
};

}  // namespace

}  // namespace velmar

// The module's one entry point (see xlsx_module.cpp); the caller owns the table.
extern "C" VELMAR_MODULE_EXPORT velmar::MessageTable* VelmarMakeXlsxTable(const char* path)
{
    return new velmar::XlsxTable(path);
}

// The whole workbook of the alarm export (see workbook.h).
extern "C" VELMAR_MODULE_EXPORT void VelmarWriteWorkbook(const char* path,
                                                         const std::vector<velmar::WorkbookSheet>* sheets,
                                                         const std::vector<velmar::WorkbookProperty>* properties)
{
    velmar::WriteSheets(path, *sheets, *properties);
}

// The workbook written as its rows come (see workbook.h); the caller owns it.
extern "C" VELMAR_MODULE_EXPORT velmar::WorkbookStream* VelmarOpenWorkbookStream(const char* path)
{
    return new velmar::StreamedWorkbook(path);
}
