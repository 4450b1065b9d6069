// The workbook written as its rows come (see workbook.h), in the module
// velmar_xlsx: libxlsxwriter opens the file, minizip packs it.

#include <xlsxwriter.h>
#include <zip.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <map>
#include <vector>

#include "base/numbers.h"
#include "export/message_table.h"
#include "export/workbook.h"
#include "export/workbook_parts.h"
#include "export/xlsx_library.h"
#include "export/xlsx_module.h"
#include "table/cell_reference.h"
#include "table/spreadsheet_limits.h"
#include "table/xlsx/cell_escapes.h"

namespace velmar {

namespace {

// minizip's file access over a file that libxlsxwriter opened: its own
// opening takes the file's UTF-8 name on every system.
voidpf ZCALLBACK StreamOpen(voidpf opaque, const void*, int)
{
    // The FILE* handed over as `opaque` becomes minizip's stream. Name and mode are ignored, so
    // the file must already be open for writing when zipOpen2_64 runs.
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
    // ftell's -1 is passed on as the all-ones value, by which minizip knows a failed tell.
    return at < 0 ? static_cast<ZPOS64_T>(-1) : static_cast<ZPOS64_T>(at);
}

long ZCALLBACK StreamSeek(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    // The offset has 64 unsigned bits, but fseek takes a long. Where long has 32 bits, an offset
    // past 2147483647 would turn negative in the cast, so it is reported as a failed seek.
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

// The workbook as its rows come: each sheet's part is written into the zip
// archive as its rows arrive, the shared strings into a temporary file
// that becomes their part at the end. Memory holds one row and a bounded
// table of the short texts that repeat (kInterned), by which a text that
// comes again takes its first index.
class StreamedWorkbook : public WorkbookStream {
public:
    // With kInternedLength this bounds the table's texts to 4096 * 64 bytes, 256 KiB. Nothing is
    // evicted: the first short texts to come keep their places.
    static constexpr std::size_t kInterned = 4096;
    // Counted in bytes of UTF-8, so a text with umlauts reaches the limit with fewer characters.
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
        // StreamOpen returns `file_`, so the path is not opened a second time here. Without a
        // temporary file no archive is begun, and the check below covers both failures.
        zip_ = strings_ ? zipOpen2_64(path.c_str(), APPEND_STATUS_CREATE, nullptr, &io) : nullptr;
        if (!zip_) {
            // The destructor does not run for an object whose constructor throws, so what is open
            // so far has to be closed here.
            Release();
            throw ExportError("Arbeitsmappe kann nicht angelegt werden");
        }
    }

    ~StreamedWorkbook() override { Release(); }

    // Must come before the sheet's rows: AddRow writes into the archive entry opened here. An
    // archive has one entry open at a time, so the previous sheet is finished first.
    void BeginSheet(const std::string& name) override
    {
        EndSheet();
        sheets_.push_back(name);
        Entry("xl/worksheets/sheet" + std::to_string(sheets_.size()) + ".xml");
        rows_ = 0;
        Put("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<worksheet xmlns=\"" + std::string(ooxml::kMain) +
            "\" xmlns:r=\"" + ooxml::kRelationships + "\"><sheetViews><sheetView workbookViewId=\"0\"/></sheetViews>"
            "<sheetFormatPr defaultRowHeight=\"15\"/>");
    }

    // The first row of a sheet counts as its header: it sets the column widths, opens <sheetData>
    // and gives its cells style 1. The row is built in `line_` and written in one piece, so a row
    // refused for a cell text leaves no part of itself in the sheet.
    void AddRow(const WorkbookRow& row) override
    {
        if (rows_ + 1 > LXW_ROW_MAX)
            throw ExportError(sheets_.back() + ": mehr als " + IntToStr(LXW_ROW_MAX) + " Zeilen passen nicht auf ein Tabellenblatt");
        ++rows_;
        line_.clear();
        if (rows_ == 1) {
            // The widths from the header: the rows are not known yet.
            if (!row.empty()) {
                // <cols> has to stand before <sheetData>, so the widths cannot be mended once rows
                // are written.
                line_ += "<cols>";
                for (std::size_t c = 0; c < row.size(); ++c) {
                    // "Name" has 4 characters, counts as 8 and gets the width 10. The cast to an
                    // integer keeps std::to_string from writing "10.000000".
                    const auto width = static_cast<std::size_t>(ColumnWidth(std::max<std::size_t>(Characters(row[c].text), 8)));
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
            // A skipped cell needs no placeholder, as the cells written carry their own reference.
            if (cell.kind == WorkbookCell::Kind::Empty || (cell.kind == WorkbookCell::Kind::Text && cell.text.empty()))
                continue;
            line_ += "<c r=\"" + CellName(c, static_cast<std::int64_t>(rows_)) + "\"" + (rows_ == 1 ? " s=\"1\"" : "");
            if (cell.kind == WorkbookCell::Kind::Number) {
                char digits[32];
                // to_chars ignores the locale; a decimal comma would make the number unreadable in
                // the XML.
                const auto end = std::to_chars(digits, digits + sizeof digits, cell.number).ptr;
                line_ += "><v>" + std::string(digits, end) + "</v></c>";
            } else {
                if (CellLength(cell.text) > kMaxCellCharacters)
                    throw ExportError(sheets_.back() + ", Zeile " + number + ": " + CellTooLong());
                line_ += " t=\"s\"><v>" + std::to_string(Intern(cell.text)) + "</v></c>";
            }
        }
        line_ += "</row>";
        Put(line_);
    }

    // The order matters: the last sheet's entry is closed before the shared strings get theirs,
    // and their counts, which stand at the head of that part, are final once no more rows come.
    // After this the archive is closed and takes no further sheets or rows.
    void Finish(const std::vector<WorkbookProperty>& properties) override
    {
        if (sheets_.empty())
            BeginSheet("Tabelle1");
        EndSheet();
        // Buffered bytes may fail to reach the disk as late as here, after Intern's own check of
        // fwrite has passed.
        if (std::fflush(strings_) != 0 || std::ferror(strings_))
            Fail("eine temporäre Datei lässt sich nicht schreiben");
        Entry("xl/sharedStrings.xml");
        Put("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<sst xmlns=\"" + std::string(ooxml::kMain) +
            "\" count=\"" + std::to_string(references_) + "\" uniqueCount=\"" + std::to_string(unique_) + "\">");
        std::rewind(strings_);
        std::vector<char> chunk(1 << 16);
        for (std::size_t got; (got = std::fread(chunk.data(), 1, chunk.size(), strings_)) > 0;)
            Put(std::string_view(chunk.data(), got));
        if (std::ferror(strings_))
            Fail("eine temporäre Datei lässt sich nicht lesen");
        Put("</sst>");
        Close();

        for (const auto& [name, content] : PackageParts(sheets_, properties))
            Part(name, content);

        // zipClose still writes the archive's directory through StreamWrite but leaves `file_`
        // open, as StreamClose does nothing. ferror has to be asked before fclose, and both
        // pointers are cleared before the throw so that Release does not close them again.
        const int closed = zipClose(zip_, nullptr);
        zip_ = nullptr;
        const bool failed = std::ferror(file_) != 0;
        const int finished = std::fclose(file_);
        file_ = nullptr;
        if (closed != ZIP_OK || failed || finished != 0)
            throw ExportError("Arbeitsmappe nicht geschrieben: das Packen der Arbeitsmappe ist fehlgeschlagen");
    }

private:
    // The text's index in the shared strings; a new entry unless it is one
    // of the short texts already interned.
    std::size_t Intern(const std::string& text)
    {
        // "ja", "nein", "ja" give the indices 0, 1, 0 and leave `references_` at 3 and `unique_`
        // at 2.
        ++references_;
        const auto found = interned_.find(text);
        if (found != interned_.end())
            return found->second;
        // The index is the position of the <si> in the temporary file, so one entry must be
        // written for each number taken here.
        const std::size_t index = unique_++;
        entry_ = "<si><t xml:space=\"preserve\">";
        AppendXmlText(entry_, text);
        entry_ += "</t></si>";
        if (std::fwrite(entry_.data(), 1, entry_.size(), strings_) != entry_.size())
            Fail("eine temporäre Datei lässt sich nicht schreiben");
        // A text that is too long, or comes when the table is full, gets a new entry at each use,
        // so `unique_` can exceed the number of distinct texts.
        if (interned_.size() < kInterned && text.size() <= kInternedLength)
            interned_.emplace(text, index);
        return index;
    }

    void Entry(const std::string& name)
    {
        // A fixed date, 1 January 1980 (the month counts from 0), so the entries do not carry the
        // time of writing.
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
        // Cleared before the result is known, so that EndSheet does not try to close an entry
        // again after a failure.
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
        // <sheetData> is opened with the first row; a sheet without rows still needs the element,
        // here an empty one.
        Put(rows_ == 0 ? "<sheetData/></worksheet>" : "</sheetData></worksheet>");
        Close();
    }

    [[noreturn]] void Fail(const std::string& why) { throw ExportError("Arbeitsmappe nicht geschrieben: " + why); }

    void Release() noexcept
    {
        // The archive goes first, since zipClose writes through `file_`. After a successful Finish
        // only the temporary file is left to close.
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
    // Rows of the current sheet; the two counts below run over the whole workbook.
    std::uint64_t rows_ = 0;
    std::uint64_t references_ = 0;
    std::size_t unique_ = 0;
    std::map<std::string, std::size_t> interned_;
    std::string line_;
    std::string entry_;
};

}  // namespace

}  // namespace velmar

// The workbook written as its rows come (see workbook.h); the caller owns it.
extern "C" VELMAR_MODULE_EXPORT velmar::WorkbookStream* VelmarOpenWorkbookStream(const char* path)
{
    return new velmar::StreamedWorkbook(path);
}
