// The workbook reader inside the module velmar_xlsx (see xlsx_module.cpp),
// so that minizip and expat load only when a workbook is read.

#include "export/xlsx_module.h"

#include <expat.h>
#include <unzip.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <map>
#include <optional>

#include "base/io_error.h"
#include "base/numbers.h"
#include "base/platform.h"
#include "base/utf8.h"

namespace velmar {

namespace {

// Columns A...XFD and rows 1...1048576, as many as a sheet has.
constexpr std::size_t kMaxColumns = 16384;
constexpr std::int64_t kMaxRows = 1048576;
constexpr std::size_t kChunk = 64 * 1024;

// Bounds that keep the reader's memory small whatever the file holds (a
// few MB of zipped XML can unpack to gigabytes):
// a workbook file, held in memory while it is open;
constexpr std::int64_t kMaxWorkbookBytes = 32 * 1024 * 1024;
// a cell text, as a spreadsheet counts it, and its XML (each character may
// come as "_xHHHH_");
constexpr std::size_t kMaxCellCharacters = 32767;
// One "_xHHHH_" takes seven bytes, so this is 7 * 32767 = 229369. It bounds a text while it is
// being collected; CellLength checks the exact limit once the escapes are resolved.
constexpr std::size_t kMaxRawCellBytes = 7 * kMaxCellCharacters;
// the distinct shared strings a sheet uses and their bytes together (the
// workbook's other shared strings are skipped);
constexpr std::size_t kMaxSharedStrings = 262144;
// Counted after the escapes are resolved, and anew for each sheet that is read.
constexpr std::size_t kMaxSharedBytes = 16 * 1024 * 1024;
// what expat holds between two events (a start tag with its attributes),
// and the nesting of elements;
constexpr std::size_t kMaxPending = 1024 * 1024;
// The root element is level 1; an element on level 101 stops the reading.
constexpr int kMaxDepth = 100;
// relationships of a part, and sheets; a sheet name (Excel allows 31
// characters); a number format's code (255 characters).
constexpr std::size_t kMaxRelationships = 65536;
// UTF-8 takes up to four bytes for a character, so 31 characters fit into 124 bytes whatever they
// are. The limits for property names and format codes are reckoned in the same way.
constexpr std::size_t kMaxSheetNameBytes = 4 * 31;
constexpr std::size_t kMaxProperties = 4096;
constexpr std::size_t kMaxPropertyNameBytes = 4 * 255;
constexpr std::size_t kMaxFormatCode = 4 * 255;
// Cell formats (styles) read, as many as Excel allows; further ones count
// as showing no date.
constexpr std::size_t kMaxCellFormats = 65536;
// Merged ranges of a sheet; cells they cover are marked in the first 1024
// columns only, so that a range over whole rows widens no row further.
constexpr std::size_t kMaxMergedRanges = 65536;
// Ranges that start to the right of this are checked and counted but not kept; wider ones are
// marked up to here.
constexpr std::size_t kMergedReach = 1024;

// Reads the whole file, since minizip then works on these bytes and needs the file no more. The
// handle is closed by hand before each throw that follows a successful opening.
std::string ReadFileBytes(const std::string& path)
{
    platform::Handle file = platform::kNoHandle;
    if (const platform::Error err = platform::OpenForReading(path, file); err != 0)
        throw IoError::FromNative(err);
    platform::FileInfo info;
    // Some systems let a folder be opened for reading and fail at the first read, so it is refused
    // here by its own error. When the file's information cannot be had, the reading decides.
    if (platform::InfoOf(file, info) == 0 && info.folder) {
        platform::CloseQuietly(file);
        throw IoError::FromNative(platform::ErrorOf(platform::Condition::IsFolder));
    }
    std::string bytes;
    std::vector<char> block(kChunk);
    for (;;) {
        std::size_t got = 0;
        if (const platform::Error err = platform::Read(file, block.data(), block.size(), got); err != 0) {
            platform::CloseQuietly(file);
            throw IoError::FromNative(err);
        }
        if (got == 0)
            break;
        // The bytes are counted as they come, before they are appended, so the string does not
        // pass the limit even if the file grows meanwhile.
        if (bytes.size() + got > static_cast<std::size_t>(kMaxWorkbookBytes)) {
            platform::CloseQuietly(file);
            throw XlsxReadError(path + ": Arbeitsmappe größer als " + IntToStr(kMaxWorkbookBytes / (1024 * 1024)) +
                                " MiB, so große liest Velmar nicht");
        }
        bytes.append(block.data(), got);
    }
    platform::CloseQuietly(file);
    return bytes;
}

// minizip reads the archive from memory through these.
struct MemoryStream {
    // Borrowed from the workbook, which must keep the string alive and unchanged while the archive
    // is open.
    const std::string* bytes = nullptr;
    // Stays at or below the size of `bytes`: MemoryRead advances by what was left at most, and
    // MemorySeek refuses a position behind the end.
    ZPOS64_T pos = 0;
};

voidpf ZCALLBACK MemoryOpen(voidpf opaque, const void*, int)
{
    // `opaque` is the address of the workbook's bytes, set in Open; the name is not used. The
    // stream belongs to minizip until it calls MemoryClose.
    return new MemoryStream{static_cast<const std::string*>(opaque), 0};
}

uLong ZCALLBACK MemoryRead(voidpf, voidpf stream, void* buf, uLong size)
{
    auto* s = static_cast<MemoryStream*>(stream);
    const ZPOS64_T left = s->pos < s->bytes->size() ? s->bytes->size() - s->pos : 0;
    // At the end of the bytes fewer than `size` are copied, down to none, and the count returned
    // tells minizip so.
    const uLong n = static_cast<uLong>(std::min<ZPOS64_T>(left, size));
    std::memcpy(buf, s->bytes->data() + s->pos, n);
    s->pos += n;
    return n;
}

uLong ZCALLBACK MemoryWrite(voidpf, voidpf, const void*, uLong)
{
    // The archive is only read; a write would be reported as zero bytes written.
    return 0;
}

ZPOS64_T ZCALLBACK MemoryTell(voidpf, voidpf stream)
{
    return static_cast<MemoryStream*>(stream)->pos;
}

long ZCALLBACK MemorySeek(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    auto* s = static_cast<MemoryStream*>(stream);
    ZPOS64_T base = 0;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR)
        base = s->pos;
    else if (origin == ZLIB_FILEFUNC_SEEK_END)
        base = s->bytes->size();
    // The end itself is a valid position, from which a read gives nothing; minizip seeks there to
    // learn the archive's size.
    if (base + offset > s->bytes->size())
        return -1;
    s->pos = base + offset;
    return 0;
}

int ZCALLBACK MemoryClose(voidpf, voidpf stream)
{
    delete static_cast<MemoryStream*>(stream);
    return 0;
}

int ZCALLBACK MemoryError(voidpf, voidpf)
{
    return 0;
}

// The local part of a name from a namespace-aware parser ("uri\1local").
constexpr char kNsSeparator = '\x01';

// The namespace is dropped, so elements match by their local name whatever namespace the file
// declares. A name without a namespace comes without the separator and is taken whole.
std::string_view Local(const XML_Char* name)
{
    const std::string_view n(name);
    const auto at = n.rfind(kNsSeparator);
    return at == std::string_view::npos ? n : n.substr(at + 1);
}

// expat hands attributes as name, value, name, value and a closing null, hence the steps of two.
// As only the local name counts, "id" finds r:id as well; the first match wins, and null means
// there is none.
const XML_Char* Attribute(const XML_Char** attrs, std::string_view local)
{
    for (; attrs && *attrs; attrs += 2) {
        if (Local(attrs[0]) == local)
            return attrs[1];
    }
    return nullptr;
}

// Excel writes characters that XML cannot carry as "_xHHHH_", and a literal
// "_x" followed by four hex digits and "_" with its underscore escaped as
// "_x005F_".
std::string Unescaped(const std::string& text)
{
    // Most texts hold no escape, and those are returned without the scan.
    if (text.find("_x") == std::string::npos)
        return text;
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        // "_x005F_x0041_" gives "_x0041_": the first seven bytes become the underscore, and the
        // scan goes on behind them at "x0041_", which no longer begins with "_x" and is copied as
        // it is.
        if (text.compare(i, 2, "_x") == 0 && i + 7 <= text.size() && text[i + 6] == '_') {
            char32_t cp = 0;
            bool ok = true;
            for (std::size_t k = i + 2; k < i + 6; ++k) {
                const int d = HexDigit(text[k]);
                ok = ok && d >= 0;
                cp = cp * 16 + static_cast<char32_t>(std::max(d, 0));
            }
            // Half of a surrogate pair is no character of its own and has no UTF-8 form, so such
            // an escape stays in the text as written, like one with a wrong digit.
            if (ok && !(cp >= 0xD800 && cp <= 0xDFFF)) {
                AppendUtf8(out, cp);
                i += 7;
                continue;
            }
        }
        out.push_back(text[i++]);
    }
    return out;
}

// "BC12" gives column 54 (0-based); false when the reference has no
// letters or lies beyond XFD.
bool ColumnOf(std::string_view ref, std::size_t& column)
{
    // The letters are digits of base 26 that run from A = 1 to Z = 26, without a zero: "BC" is 2 *
    // 26 + 3 = 55, and "XFD" is 24 * 676 + 6 * 26 + 4 = 16384, the last column.
    std::size_t n = 0;
    std::size_t letters = 0;
    for (char c : ref) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 32);
        if (c < 'A' || c > 'Z')
            break;
        n = n * 26 + static_cast<std::size_t>(c - 'A' + 1);
        // Stopping at the fourth letter also keeps `n` from overflowing on a long run of letters.
        if (++letters > 3)
            return false;
    }
    if (letters == 0 || n > kMaxColumns)
        return false;
    column = n - 1;
    return true;
}

// "B5" gives column 1 and row 5; false for anything else.
bool CellOf(std::string_view ref, std::size_t& column, std::int64_t& row)
{
    // A reference that starts with a digit or has none is refused before its column is looked at.
    const auto digits = ref.find_first_of("0123456789");
    if (digits == std::string_view::npos || digits == 0 || !ColumnOf(ref.substr(0, digits), column))
        return false;
    const std::string_view number = ref.substr(digits);
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), row);
    // The digits must reach to the end of the reference, so "B5x" is refused, as are row 0 and
    // numbers too large for the type.
    return ec == std::errc() && end == number.data() + number.size() && row >= 1 && row <= kMaxRows;
}

// A merged range's reference ("B5:B7", or "B5" alone).
bool RangeOf(std::string_view ref, XlsxMergedRange& range)
{
    const auto colon = ref.find(':');
    const std::string_view first = ref.substr(0, colon);
    const std::string_view last = colon == std::string_view::npos ? first : ref.substr(colon + 1);
    if (!CellOf(first, range.firstColumn, range.firstRow) || !CellOf(last, range.lastColumn, range.lastRow))
        return false;
    // The corners may come in either order: "B7:A5" becomes columns 0 to 1 and rows 5 to 7.
    // MarkMerged relies on the first not lying behind the last.
    if (range.firstRow > range.lastRow)
        std::swap(range.firstRow, range.lastRow);
    if (range.firstColumn > range.lastColumn)
        std::swap(range.firstColumn, range.lastColumn);
    return true;
}

// The folder part of a part name, with its slash ("xl/").
std::string FolderOf(const std::string& part)
{
    const auto slash = part.rfind('/');
    return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

// A relationship's target as a part name in the archive.
std::string Resolve(const std::string& folder, const std::string& target)
{
    // A target with a leading slash counts from the archive's root, others from the folder of the
    // part that names them: "xl/" and "worksheets/sheet1.xml" give "xl/worksheets/sheet1.xml".
    std::string joined = !target.empty() && target.front() == '/' ? target.substr(1) : folder + target;
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= joined.size()) {
        std::size_t end = joined.find('/', start);
        if (end == std::string::npos)
            end = joined.size();
        const std::string piece = joined.substr(start, end - start);
        // Goes up one folder; above the root there is nothing to drop, so a surplus ".." has no
        // effect.
        if (piece == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!piece.empty() && piece != ".") {
            parts.push_back(piece);
        }
        // For the last piece `end` is the size, so `start` passes it and the loop ends.
        start = end + 1;
    }
    std::string out;
    for (const std::string& p : parts)
        out += (out.empty() ? "" : "/") + p;
    return out;
}

bool ToIndex(std::string_view text, std::int64_t& n)
{
    // The whole text must be the number: empty text, blanks and "12x" give false. A negative
    // number passes, so callers check the range themselves. `n` may have changed although the
    // result is false, as with "12x".
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    return ec == std::errc() && end == text.data() + text.size();
}

// A number format shows a date or a time: the built-in ones 14-22 and
// 45-47, or a format code with a date or time letter outside quotes and
// brackets ("dd.mm.yyyy", "[h]:mm", not "0.00 \"m\"" or "[Red]0").
bool IsDateFormat(int id, const std::string* code)
{
    // A code given in the file goes before the built-in meaning of its id; the id alone decides
    // when there is no code.
    if (!code)
        return (id >= 14 && id <= 22) || (id >= 45 && id <= 47);
    // In "[h]:mm" the bracket is skipped and the first m decides. In "[Red]0" the d lies within
    // the brackets, and in 0.00 "m" the letter lies within quotes, so neither counts.
    for (std::size_t i = 0; i < code->size(); ++i) {
        const char c = (*code)[i];
        if (c == '"') {
            i = code->find('"', i + 1);
        } else if (c == '[') {
            i = code->find(']', i + 1);
        } else if (c == '\\' || c == '_' || c == '*') {
            ++i;  // the next character is shown as it is
        } else if (std::strchr("yYmMdDhHsS", c) && c != '\0') {
            return true;
        }
        // An unclosed quote or bracket swallows the rest of the code. Without this check the
        // loop's ++i would turn npos into 0 and start over without end.
        if (i == std::string::npos)
            break;
    }
    return false;
}

struct Relationship {
    std::string id;
    std::string type;
    std::string target;
};

// What every part's handlers share: the reason to stop, and the bounds on
// nesting and on what expat holds between two events (a start tag with its
// attributes, a comment), so that no part makes the reader's memory grow.
struct PartState {
    XML_Parser parser = nullptr;
    // Empty as long as nothing went wrong. Parse turns it into an exception once expat has
    // returned, so that none is thrown through the parser's C code.
    std::string failed;
    bool done = false;  // the handlers have what they need; the rest is not read
    int depth = 0;
    // Where in the part the latest event began. Parse compares it with the bytes fed so far to see
    // how much expat is holding back.
    XML_Index lastEvent = 0;

    // False when the handler should do nothing more.
    bool Enter()
    {
        // expat may still call a handler or two after it was told to stop, so handlers ask the
        // result before they touch their state.
        lastEvent = XML_GetCurrentByteIndex(parser);
        if (++depth > kMaxDepth)
            Stop("Arbeitsmappe beschädigt, Elemente mehr als " + IntToStr(kMaxDepth) + " Ebenen tief");
        return failed.empty();
    }
    bool Leave()
    {
        lastEvent = XML_GetCurrentByteIndex(parser);
        --depth;
        return failed.empty();
    }
    bool Text()
    {
        lastEvent = XML_GetCurrentByteIndex(parser);
        return failed.empty();
    }
    void Stop(const std::string& why)
    {
        // The first reason is kept; later ones are mostly its consequences.
        if (failed.empty())
            failed = why;
        XML_StopParser(parser, XML_FALSE);
    }
    // Appends character data to a cell text, refusing one longer than a
    // cell holds before it is all in memory.
    void AppendCellText(std::string& to, const XML_Char* text, int len)
    {
        // expat may deliver one text in many pieces, so the length is checked at each piece and
        // not at the end of the cell.
        if (to.size() + static_cast<std::size_t>(len) > kMaxRawCellBytes)
            Stop(TooLong());
        else
            to.append(text, static_cast<std::size_t>(len));
    }
    static std::string TooLong()
    {
        return "Zelltext länger als " + IntToStr(kMaxCellCharacters) + " Zeichen, mehr fasst eine Zelle nicht";
    }
};

// A text from the file for a message, cut short.
std::string Quoted(std::string_view text)
{
    if (text.size() <= 24)
        return std::string(text);
    // Cuts at 20 bytes, and further back if that byte continues a character, so that the message
    // stays valid UTF-8.
    std::size_t end = 20;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return std::string(text.substr(0, end)) + "…";
}

// A cell text as Excel counts it (in UTF-16 units), for the limit.
std::size_t CellLength(std::string_view utf8)
{
    // Counts one for the first byte of each character and one more for those of four bytes, which
    // UTF-16 writes as a pair: "ä" is 1, an emoji from U+10000 up is 2.
    std::size_t n = 0;
    for (const char c : utf8) {
        const auto b = static_cast<unsigned char>(c);
        n += (b & 0xC0) != 0x80;
        n += b >= 0xF0;
    }
    return n;
}

}  // namespace

class MinizipWorkbook final : public XlsxWorkbook::Impl {
public:
    std::string path;
    // minizip reads from this string for as long as `zip` is open, so it must not change after
    // Open.
    std::string bytes;
    XlsxBounds bounds;
    unzFile zip = nullptr;
    std::vector<std::string> sheetNames;
    // Runs parallel to `sheetNames`: the same index gives the name and the part.
    std::vector<std::string> sheetParts;
    std::string sharedStringsPart;  // empty without shared strings
    // May be shorter than the file's list of cell formats, so a cell's format is checked against
    // its size before the look-up.
    std::vector<bool> dateStyles;   // by cell format (the cells' s="")

    ~MinizipWorkbook() override
    {
        // Closed in the destructor's body, while `bytes`, from which the archive is read, still
        // exists.
        if (zip)
            unzClose(zip);
    }

    std::vector<std::pair<std::string, std::string>> properties;  // custom document properties

    const std::vector<std::string>& SheetNames() const override { return sheetNames; }
    const std::vector<std::pair<std::string, std::string>>& CustomProperties() const override { return properties; }
    // Hands the sheet's rows to `row` one after another as they are parsed. The archive handle has
    // a single current part, so `row` must not read from the same workbook while it is called, and
    // two readings must not overlap.
    void ReadRows(std::size_t index, const std::function<void(XlsxRow&&)>& row) const override;

    [[noreturn]] void Fail(const std::string& what) const
    {
        throw XlsxReadError(path + ": " + what);
    }

    // The 2 asks minizip to ignore case. The look-up also moves the archive's current part, so it
    // must not run while a part is being read.
    bool Has(const std::string& part) const { return unzLocateFile(zip, part.c_str(), 2) == UNZ_OK; }

    struct ParserDeleter {
        void operator()(XML_Parser p) const { XML_ParserFree(p); }
    };
    // A namespace-aware parser for `state`, which refuses a document type
    // (no part has one; its entities could make much of little).
    struct Parser : std::unique_ptr<XML_ParserStruct, ParserDeleter> {
        explicit Parser(PartState& state) : unique_ptr(XML_ParserCreateNS(nullptr, kNsSeparator))
        {
            if (!get())
                throw std::bad_alloc();
            // The state keeps the parser's address for Stop and for the byte positions, and the
            // parser keeps the state's address as user data, so the state must stay where it is
            // and outlive the parsing.
            state.parser = get();
            // Handlers get this PartState address back as a void pointer and cast it to their own
            // State. That holds as long as PartState is the only base of those types and none of
            // them has virtual functions.
            XML_SetUserData(get(), &state);
            XML_SetStartDoctypeDeclHandler(get(), [](void* data, const XML_Char*, const XML_Char*,
                                                     const XML_Char*, int) {
                static_cast<PartState*>(data)->Stop("Arbeitsmappe beschädigt, Dokumenttyp im XML");
            });
            // Even a part whose text is of no interest needs this, or a long run of text would
            // look like one endless element to the bound in Parse. Parts that use their text set a
            // handler of their own, which calls Text() itself.
            XML_SetCharacterDataHandler(get(), [](void* data, const XML_Char*, int) {
                static_cast<PartState*>(data)->Text();
            });
        }
    };

    // Parses one part of the archive with `parser`, whose user data is
    // `state`; `between` runs outside the parser whenever a handler has
    // suspended it (XML_StopParser(parser, XML_TRUE)) and after every chunk.
    void Parse(const std::string& part, XML_Parser parser, PartState& state,
               const std::function<void()>& between = {}) const
    {
        if (unzLocateFile(zip, part.c_str(), 2) != UNZ_OK)
            Fail("Arbeitsmappe unvollständig, " + part + " fehlt");
        if (unzOpenCurrentFile(zip) != UNZ_OK)
            Fail("Arbeitsmappe beschädigt oder verschlüsselt (" + part + ")");
        // Closes the part before it throws; Fail alone would leave it open in the archive handle.
        auto fail = [&](const std::string& what) {
            unzCloseCurrentFile(zip);
            Fail(what);
        };
        auto handOut = [&] {
            // `between` calls code of the reader's user, which may throw; the part is closed and
            // the exception goes on unchanged.
            if (!between)
                return;
            try {
                between();
            } catch (...) {
                unzCloseCurrentFile(zip);
                throw;
            }
        };
        std::vector<char> chunk(kChunk);
        XML_Index fed = 0;
        for (;;) {
            const int got = unzReadCurrentFile(zip, chunk.data(), static_cast<unsigned>(chunk.size()));
            if (got < 0)
                fail("Arbeitsmappe beschädigt (" + part + " lässt sich nicht entpacken)");
            fed += got;
            // An empty read is the end of the part, and passing it on as the final piece lets
            // expat report elements left open.
            XML_Status status = XML_Parse(parser, chunk.data(), got, got == 0);
            for (;;) {
                // The order of these checks matters: a stop by a handler also comes back as
                // XML_STATUS_ERROR, so the handler's own reason and `done` are asked before the
                // XML is called faulty.
                if (!state.failed.empty())
                    fail(state.failed + " (" + part + ")");
                if (state.done) {
                    // Leaves before the end of the part, so its checksum is not compared.
                    unzCloseCurrentFile(zip);
                    return;
                }
                if (status == XML_STATUS_ERROR) {
                    const auto line = static_cast<std::int64_t>(XML_GetCurrentLineNumber(parser));
                    fail("Arbeitsmappe beschädigt, fehlerhaftes XML in " + part + " (Zeile " + IntToStr(line) + ")");
                }
                if (status != XML_STATUS_SUSPENDED)
                    break;
                handOut();
                // Goes on within the same chunk. Several rows can end in one chunk, so the parser
                // may be suspended again, and the loop runs until the chunk is used up.
                status = XML_ResumeParser(parser);
            }
            // If 3 MiB have been fed and the latest event began at 1.5 MiB, expat is holding 1.5
            // MiB, more than the 1 MiB allowed. Without this check a tag that does not end would
            // grow in memory with the unpacked part.
            if (fed - state.lastEvent > static_cast<XML_Index>(kMaxPending))
                fail("Arbeitsmappe beschädigt, ein Element in " + part + " ist länger als " +
                     IntToStr(kMaxPending / (1024 * 1024)) + " MiB");
            handOut();
            if (got == 0)
                break;
        }
        // The checksum is known only after the last byte, when a sheet's rows have already been
        // handed out. A caller can therefore get rows and then this error, and should count them
        // as complete only when ReadRows returns.
        if (unzCloseCurrentFile(zip) == UNZ_CRCERROR)
            Fail("Arbeitsmappe beschädigt (Prüfsumme von " + part + " falsch)");
    }

    // The relationships of `part`; "" for those of the package.
    std::vector<Relationship> Relationships(const std::string& part) const
    {
        // "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels", and the empty name gives
        // "_rels/.rels". A part without such a file has no relationships, which is no error here.
        const std::string folder = FolderOf(part);
        const std::string rels = folder + "_rels/" + part.substr(folder.size()) + ".rels";
        std::vector<Relationship> list;
        if (!Has(rels))
            return list;
        struct State : PartState {
            std::vector<Relationship>* list;
        } state;
        state.list = &list;
        Parser parser(state);
        XML_SetElementHandler(
            parser.get(),
            [](void* data, const XML_Char* name, const XML_Char** attrs) {
                auto* s = static_cast<State*>(data);
                if (!s->Enter() || Local(name) != "Relationship")
                    return;
                if (s->list->size() >= kMaxRelationships) {
                    s->Stop("Arbeitsmappe beschädigt, mehr als " + IntToStr(kMaxRelationships) + " Verweise");
                    return;
                }
                const XML_Char* id = Attribute(attrs, "Id");
                const XML_Char* type = Attribute(attrs, "Type");
                const XML_Char* target = Attribute(attrs, "Target");
                // An entry that lacks one of the three is passed over; if a sheet needed it, Open
                // reports that sheet as being without a reference.
                if (id && type && target)
                    s->list->push_back({id, type, target});
            },
            [](void* data, const XML_Char*) { static_cast<State*>(data)->Leave(); });
        Parse(rels, parser.get(), state);
        return list;
    }

    // Runs once, after `path`, `bounds` and `bytes` are set. It finds the workbook part through
    // the package's relationships, then the sheets, and last the workbook's own parts. The sheets
    // themselves and the shared strings are not read until ReadRows.
    void Open()
    {
        zlib_filefunc64_def io{};
        io.zopen64_file = MemoryOpen;
        io.zread_file = MemoryRead;
        io.zwrite_file = MemoryWrite;
        io.ztell64_file = MemoryTell;
        io.zseek64_file = MemorySeek;
        io.zclose_file = MemoryClose;
        io.zerror_file = MemoryError;
        io.opaque = &bytes;
        zip = unzOpen2_64(path.c_str(), &io);
        if (!zip)
            Fail("keine Excel-Arbeitsmappe (.xlsx), die Datei ist kein ZIP-Archiv");

        // The usual place, used when the package names no main document.
        std::string workbook = "xl/workbook.xml";
        bool officeDocument = false;
        bool custom = false;
        for (const Relationship& r : Relationships("")) {
            // Only the end of the type is compared, since the part before it differs between the
            // two variants of the standard.
            if (r.type.ends_with("/officeDocument") && !officeDocument) {
                officeDocument = true;
                workbook = Resolve("", r.target);
            } else if (r.type.ends_with("/custom-properties") && !custom) {
                custom = true;
                const std::string part = Resolve("", r.target);
                // Custom properties that are named but absent are ignored, while a missing
                // workbook, sheet or styles part is an error.
                if (Has(part))
                    ReadCustomProperties(part);
            }
        }
        if (!Has(workbook))
            Fail("keine Excel-Arbeitsmappe (.xlsx), " + workbook + " fehlt");

        std::vector<std::string> ids;
        ReadSheetList(workbook, ids);
        const std::vector<Relationship> rels = Relationships(workbook);
        for (std::size_t i = 0; i < ids.size(); ++i) {
            const auto r = std::find_if(rels.begin(), rels.end(), [&](const Relationship& x) { return x.id == ids[i]; });
            if (r == rels.end())
                Fail("Arbeitsmappe beschädigt, Tabellenblatt „" + sheetNames[i] + "“ ohne Verweis");
            // Whether the part exists shows when the sheet is read, so a missing sheet does not
            // keep the others from being read.
            sheetParts.push_back(Resolve(FolderOf(workbook), r->target));
        }
        // The first of each; a workbook has one.
        bool styles = false;
        for (const Relationship& r : rels) {
            if (r.type.ends_with("/sharedStrings") && sharedStringsPart.empty()) {
                // Remembered only: ReadSharedStrings goes through the list again for each sheet
                // and keeps the texts that sheet needs.
                sharedStringsPart = Resolve(FolderOf(workbook), r.target);
            } else if (r.type.ends_with("/styles") && !styles) {
                styles = true;
                ReadStyles(Resolve(FolderOf(workbook), r.target));
            }
        }
    }

    // docProps/custom.xml: <property name="..."><vt:lpwstr>value</vt:lpwstr>,
    // any value element's text as it stands.
    void ReadCustomProperties(const std::string& part)
    {
        struct State : PartState {
            std::vector<std::pair<std::string, std::string>>* list;
            bool inValue = false;
            // Names and values count together toward `most`, which is checked as the values' text
            // arrives.
            std::size_t bytes = 0;  // names and values so far
            std::size_t most = 0;
        } state;
        state.list = &properties;
        state.most = bounds.propertyBytes;
        Parser parser(state);
        XML_SetElementHandler(
            parser.get(),
            [](void* data, const XML_Char* name, const XML_Char** attrs) {
                auto* s = static_cast<State*>(data);
                if (!s->Enter())
                    return;
                // Level 1 is the root and level 2 a property; its value element on level 3 may
                // have any name.
                if (Local(name) == "property" && s->depth == 2) {
                    const XML_Char* propertyName = Attribute(attrs, "name");
                    if (s->list->size() >= kMaxProperties ||
                        (propertyName && std::strlen(propertyName) > kMaxPropertyNameBytes)) {
                        s->Stop("Arbeitsmappe beschädigt, zu viele Eigenschaften oder ein zu langer Name");
                        return;
                    }
                    // The property is listed before its value is known; the text that follows is
                    // appended to the last entry, and one without text keeps an empty value.
                    s->list->emplace_back(propertyName ? propertyName : "", "");
                    s->bytes += s->list->back().first.size();
                }
                // Worked out anew at each start tag, so an element nested in the value ends the
                // taking of text.
                s->inValue = s->depth == 3 && !s->list->empty();
            },
            [](void* data, const XML_Char*) {
                auto* s = static_cast<State*>(data);
                s->inValue = false;
                s->Leave();
            });
        XML_SetCharacterDataHandler(parser.get(), [](void* data, const XML_Char* text, int len) {
            auto* s = static_cast<State*>(data);
            if (!s->Text() || !s->inValue)
                return;
            // Counted before the text is appended, so the text that passes the limit is not kept.
            s->bytes += static_cast<std::size_t>(len);
            if (s->bytes > s->most) {
                s->Stop("Eigenschaften des Dokuments zusammen länger als " + IntToStr(s->most / 1024) +
                        " KiB, so lange liest Velmar nicht");
                return;
            }
            s->AppendCellText(s->list->back().second, text, len);
        });
        Parse(part, parser.get(), state);
    }

    void ReadSheetList(const std::string& workbook, std::vector<std::string>& ids)
    {
        struct State : PartState {
            std::vector<std::string>* names;
            std::vector<std::string>* ids;
        } state;
        state.names = &sheetNames;
        state.ids = &ids;
        Parser parser(state);
        XML_SetElementHandler(
            parser.get(),
            [](void* data, const XML_Char* name, const XML_Char** attrs) {
                auto* s = static_cast<State*>(data);
                if (!s->Enter() || Local(name) != "sheet")
                    return;
                const XML_Char* sheetName = Attribute(attrs, "name");
                // This is r:id, the key into the workbook's relationships; the sheet's own sheetId
                // has another local name and does not match.
                const XML_Char* id = Attribute(attrs, "id");
                if (!sheetName || !id) {
                    s->Stop("Arbeitsmappe beschädigt, Tabellenblatt ohne Namen oder Verweis");
                    return;
                }
                if (s->names->size() >= kMaxRelationships || std::strlen(sheetName) > kMaxSheetNameBytes) {
                    s->Stop("Arbeitsmappe beschädigt, zu viele Tabellenblätter oder ein zu langer Name");
                    return;
                }
                // Both lists grow together, so Open can pair a sheet's name with its relationship
                // by index.
                s->names->push_back(sheetName);
                s->ids->push_back(id);
            },
            [](void* data, const XML_Char*) { static_cast<State*>(data)->Leave(); });
        Parse(workbook, parser.get(), state);
    }

    // Which cell formats show dates: <numFmts> names the custom number
    // formats, <cellXfs> lists the cell formats that cells refer to.
    void ReadStyles(const std::string& part)
    {
        struct State : PartState {
            std::map<int, std::string> codes;
            // A cell's s="" is a position in this list, so each <xf> within <cellXfs> up to the
            // limit takes a place, even one whose number format is unreadable.
            std::vector<int> formats;  // number format of each cell format
            bool inCellXfs = false;
        } state;
        Parser parser(state);
        XML_SetElementHandler(
            parser.get(),
            [](void* data, const XML_Char* name, const XML_Char** attrs) {
                auto* s = static_cast<State*>(data);
                if (!s->Enter())
                    return;
                const std::string_view n = Local(name);
                std::int64_t id = 0;
                const XML_Char* idText = Attribute(attrs, "numFmtId");
                // An unreadable or impossible id counts as 0, a format that shows no date.
                if (!idText || !ToIndex(idText, id) || id < 0 || id > 0xFFFF)
                    id = 0;
                if (n == "cellXfs") {
                    s->inCellXfs = true;
                } else if (n == "xf" && s->inCellXfs && s->formats.size() < kMaxCellFormats) {
                    s->formats.push_back(static_cast<int>(id));
                } else if (n == "numFmt" && s->codes.size() < kMaxCellFormats) {
                    const XML_Char* code = Attribute(attrs, "formatCode");
                    s->codes[static_cast<int>(id)] = std::string(code ? code : "").substr(0, kMaxFormatCode);
                }
            },
            [](void* data, const XML_Char* name) {
                auto* s = static_cast<State*>(data);
                if (s->Leave() && Local(name) == "cellXfs")
                    s->inCellXfs = false;
            });
        Parse(part, parser.get(), state);
        // Done after the parsing, so the order of the two lists in the file does not matter. With
        // the code "dd.mm.yyyy" under id 164 and the cell formats 0 and 164, `dateStyles` becomes
        // false, true.
        for (const int id : state.formats) {
            const auto code = state.codes.find(id);
            dateStyles.push_back(IsDateFormat(id, code == state.codes.end() ? nullptr : &code->second));
        }
    }

    // The shared strings that `sheet` refers to, only those: the indices in
    // order (`used`) and their texts beside them, as many as the list has
    // (`texts`; a used index past it has none). `count` is the list's length.
    struct SharedStrings {
        std::vector<std::uint32_t> used;
        std::vector<std::string> texts;
        // When the reading stops early this is the number read up to then, which is past the
        // largest index the sheet uses and so enough to check them.
        std::uint64_t count = 0;
    };

    // The first pass over a sheet: the shared strings it uses and its merged
    // ranges (after its rows), those sorted by their first row.
    void ReadSharedStrings(const std::string& sheet, SharedStrings& strings,
                           std::vector<XlsxMergedRange>& merged) const
    {
        // The sheet's shared-string indices, sorted and unique now and then
        // so that the list grows with the distinct ones only.
        struct Used : PartState {
            std::vector<std::uint32_t>* used;
            std::vector<XlsxMergedRange>* merged;
            std::size_t ranges = 0;
            // Length of the list after the last clearing of duplicates.
            std::size_t unique = 0;
            bool shared = false;  // inside a t="s" cell
            bool inValue = false;
            std::string value;
            void Add()
            {
                std::int64_t i = 0;
                if (!ToIndex(value, i) || i < 0 || i > 0xFFFFFFFF)
                    return;  // refused with its row when the rows are read
                used->push_back(static_cast<std::uint32_t>(i));
                // The list is cleared of duplicates when it has doubled and 4096 more have come:
                // first at 4096 entries, and if 1000 distinct ones remain, next at 6096. Sorting
                // thus stays rare, and the list stays below about twice kMaxSharedStrings however
                // many cells refer to it.
                if (used->size() >= 2 * unique + 4096) {
                    std::sort(used->begin(), used->end());
                    used->erase(std::unique(used->begin(), used->end()), used->end());
                    unique = used->size();
                    if (unique > kMaxSharedStrings)
                        Stop("Tabellenblatt mit mehr als " + IntToStr(kMaxSharedStrings) + " verschiedenen Texten");
                }
            }
            void AddMerged(const XML_Char* ref)
            {
                XlsxMergedRange range;
                if (!ref || !RangeOf(ref, range)) {
                    Stop(std::string("Arbeitsmappe beschädigt, verbundener Bereich „") + Quoted(ref ? ref : "") +
                         "“ ungültig");
                    return;
                }
                // Counted before the filter on columns, so ranges out of reach use up the limit as
                // well.
                if (++ranges > kMaxMergedRanges) {
                    Stop("Tabellenblatt mit mehr als " + IntToStr(kMaxMergedRanges) +
                         " verbundenen Zellbereichen, so viele liest Velmar nicht");
                    return;
                }
                if (range.firstColumn < kMergedReach)
                    merged->push_back(range);
            }
        } usedState;
        usedState.used = &strings.used;
        usedState.merged = &merged;
        {
            Parser parser(usedState);
            XML_SetElementHandler(
                parser.get(),
                [](void* data, const XML_Char* name, const XML_Char** attrs) {
                    auto* s = static_cast<Used*>(data);
                    if (!s->Enter())
                        return;
                    const std::string_view n = Local(name);
                    if (n == "c") {
                        const XML_Char* t = Attribute(attrs, "t");
                        // Set anew for each cell, so the <v> of a number is not taken for an
                        // index.
                        s->shared = t && std::string_view(t) == "s";
                    } else if (n == "v" && s->shared) {
                        s->inValue = true;
                        s->value.clear();
                    } else if (n == "mergeCell") {
                        s->AddMerged(Attribute(attrs, "ref"));
                    }
                },
                [](void* data, const XML_Char* name) {
                    auto* s = static_cast<Used*>(data);
                    if (s->Leave() && s->inValue && Local(name) == "v") {
                        s->inValue = false;
                        s->Add();
                    }
                });
            XML_SetCharacterDataHandler(parser.get(), [](void* data, const XML_Char* text, int len) {
                auto* s = static_cast<Used*>(data);
                // An index in range has at most ten digits, so there is no need to collect more of
                // a longer text.
                if (s->Text() && s->inValue && s->value.size() < 32)
                    s->value.append(text, static_cast<std::size_t>(len));
            });
            Parse(sheet, parser.get(), usedState);
        }
        // MarkMerged walks through the ranges with the rows and takes each one up at its first
        // row, which needs this order.
        std::stable_sort(merged.begin(), merged.end(), [](const XlsxMergedRange& a, const XlsxMergedRange& b) {
            return a.firstRow < b.firstRow;
        });
        // Add sorts only now and then; binary_search and back() below need the list in order to
        // the end.
        std::sort(strings.used.begin(), strings.used.end());
        strings.used.erase(std::unique(strings.used.begin(), strings.used.end()), strings.used.end());
        if (strings.used.size() > kMaxSharedStrings)
            Fail("Tabellenblatt mit mehr als " + IntToStr(kMaxSharedStrings) + " verschiedenen Texten");
        // With no list read, `count` stays 0, so a cell that refers to a shared string is refused
        // when the rows are read. The handlers below rely on `used` not being empty.
        if (strings.used.empty() || sharedStringsPart.empty())
            return;

        struct State : PartState {
            SharedStrings* strings;
            std::size_t total = 0;  // bytes kept
            // Collects the pieces of one entry: a text with mixed formatting comes as several <t>,
            // which are joined.
            std::string current;
            int phonetic = 0;  // inside <rPh>, whose text is a reading aid, not content
            bool wanted = false;
            bool text = false;
        } state;
        state.strings = &strings;
        Parser parser(state);
        XML_SetElementHandler(
            parser.get(),
            [](void* data, const XML_Char* name, const XML_Char**) {
                auto* s = static_cast<State*>(data);
                if (!s->Enter())
                    return;
                const std::string_view n = Local(name);
                if (n == "si") {
                    const auto& used = s->strings->used;
                    // `count` is the index of the entry that begins here. The comparison keeps the
                    // cast to 32 bits from wrapping around to a small index that is in use.
                    s->wanted = s->strings->count <= 0xFFFFFFFF &&
                                std::binary_search(used.begin(), used.end(),
                                                   static_cast<std::uint32_t>(s->strings->count));
                    s->current.clear();
                } else if (n == "rPh") {
                    ++s->phonetic;
                } else if (n == "t" && s->phonetic == 0) {
                    s->text = true;
                }
            },
            [](void* data, const XML_Char* name) {
                auto* s = static_cast<State*>(data);
                if (!s->Leave())
                    return;
                const std::string_view n = Local(name);
                if (n == "si") {
                    ++s->strings->count;
                    // With the indices 0 and 5 in use this holds at the sixth </si>, when `count`
                    // becomes 6. The handler goes on below, as the entry just closed is itself
                    // wanted.
                    if (s->strings->count > s->strings->used.back()) {
                        // Every string the sheet uses is there: the rest of a
                        // long list is not read.
                        s->done = true;
                        XML_StopParser(s->parser, XML_FALSE);
                    }
                    if (!s->wanted)
                        return;
                    std::string text = Unescaped(s->current);
                    // The bound in AppendCellText is on raw bytes and lets through plain texts of
                    // up to 229369 characters; this is the exact limit.
                    if (CellLength(text) > kMaxCellCharacters) {
                        s->Stop(PartState::TooLong() + ", Text " + IntToStr(static_cast<std::int64_t>(s->strings->count - 1)));
                        return;
                    }
                    s->total += text.size();
                    if (s->total > kMaxSharedBytes) {
                        s->Stop("die Texte des Tabellenblatts sind zusammen länger als " +
                                IntToStr(kMaxSharedBytes / (1024 * 1024)) + " MiB");
                        return;
                    }
                    // In order, but a nested <si> must not shift the rest.
                    const auto& used = s->strings->used;
                    const auto at = static_cast<std::size_t>(
                        std::lower_bound(used.begin(), used.end(), static_cast<std::uint32_t>(s->strings->count - 1)) -
                        used.begin());
                    // Keeps `texts` in step with `used`: an index skipped over gets an empty text.
                    if (s->strings->texts.size() <= at)
                        s->strings->texts.resize(at + 1);
                    s->strings->texts[at] = std::move(text);
                    s->wanted = false;
                } else if (n == "rPh") {
                    --s->phonetic;
                } else if (n == "t") {
                    s->text = false;
                }
            });
        XML_SetCharacterDataHandler(parser.get(), [](void* data, const XML_Char* text, int len) {
            auto* s = static_cast<State*>(data);
            if (s->Text() && s->text && s->wanted)
                s->AppendCellText(s->current, text, len);
        });
        Parse(sharedStringsPart, parser.get(), state);
        // A text for every used index below the count, an empty one where
        // no <si> closed at it (nested ones).
        const auto known = std::lower_bound(strings.used.begin(), strings.used.end(), strings.count,
                                            [](std::uint32_t a, std::uint64_t b) { return a < b; });
        // If the sheet uses 2 and 7 and the list has 5 entries, one text remains, for index 2.
        // Index 7 lies past `count`, and EndCell refuses it together with its row number.
        strings.texts.resize(static_cast<std::size_t>(known - strings.used.begin()));
    }
};

// Reads the sheet twice. Merged ranges stand behind the rows in the file, and the shared strings
// in use are not known before the end, so the first pass collects both and the second builds the
// rows.
void MinizipWorkbook::ReadRows(std::size_t index, const std::function<void(XlsxRow&&)>& row) const
{
    if (index >= sheetParts.size())
        Fail("die Arbeitsmappe hat kein Tabellenblatt");
    SharedStrings shared;
    std::vector<XlsxMergedRange> merged;
    ReadSharedStrings(sheetParts[index], shared, merged);

    struct State : PartState {
        const SharedStrings* shared;
        const std::vector<bool>* dateStyles;
        const std::vector<XlsxMergedRange>* merged;  // by first row
        std::size_t nextMerged = 0;                   // the first not yet active
        std::vector<const XlsxMergedRange*> active;   // over the current row
        // Lets MarkMerged leave `active` alone until a row passes the earliest end in it.
        std::int64_t activeUntil = kMaxRows;          // the last row of all of them
        std::int64_t marked = 0;                      // the last row marked
        std::optional<XlsxRow> ready;  // handed out outside the parser, which waits for that
        XlsxRow row;
        const XlsxBounds* bounds;
        std::size_t rowBytes = 0;     // texts of the current row
        std::size_t sharedBytes = 0;  // shared texts handed out
        std::int64_t lastRow = 0;
        std::size_t column = 0;     // of the current cell
        std::size_t nextColumn = 0; // for a cell without reference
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
            // A row without a number follows the one before it; the first is row 1.
            std::int64_t number = lastRow + 1;
            const XML_Char* r = Attribute(attrs, "r");
            if (r && (!ToIndex(r, number) || number < 1 || number > kMaxRows)) {
                Stop("Arbeitsmappe beschädigt, Zeilennummer „" + Quoted(r) + "“ ungültig (1 bis " +
                     IntToStr(kMaxRows) + ")");
                return;
            }
            // Reached by a row without a number that comes after the last possible one.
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
            // A cell without a reference stands right of the one before: after C4 it is column 3
            // (0-based).
            column = nextColumn;
            if (r && !ColumnOf(r, column)) {
                Stop(std::string("Arbeitsmappe beschädigt, Zellbezug „") + Quoted(r) +
                     "“ in Zeile " + IntToStr(row.number) + " ungültig");
                return;
            }
            if (column >= kMaxColumns) {
                Stop("Arbeitsmappe beschädigt, mehr als " + IntToStr(kMaxColumns) + " Spalten in Zeile " +
                     IntToStr(row.number));
                return;
            }
            nextColumn = column + 1;
            const XML_Char* t = Attribute(attrs, "t");
            // Without a type a cell holds a number. The cut keeps a long attribute from being
            // stored; the names compared below are shorter.
            type = t ? std::string(t).substr(0, 16) : "n";
            std::int64_t style = 0;
            const XML_Char* styleText = Attribute(attrs, "s");
            // An unreadable format, or one beyond the list, counts as showing no date.
            date = styleText && ToIndex(styleText, style) && style >= 0 &&
                   static_cast<std::uint64_t>(style) < dateStyles->size() &&
                   (*dateStyles)[static_cast<std::size_t>(style)];
            value.clear();
            inlineText.clear();
            hasValue = hasFormula = false;
        }

        void EndCell()
        {
            std::string text;
            XlsxCellType kind = XlsxCellType::Text;
            if (type == "s") {
                std::int64_t i = -1;
                // Also catches an index the first pass passed over as unreadable, so the error can
                // name the row.
                if (!ToIndex(value, i) || i < 0 || i > 0xFFFFFFFF || static_cast<std::uint64_t>(i) >= shared->count) {
                    Stop("Arbeitsmappe beschädigt, Zeile " + IntToStr(row.number) +
                         " verweist auf einen Text, den es nicht gibt");
                    return;
                }
                // The position of an index in `used` is the position of its text.
                const auto at = std::lower_bound(shared->used.begin(), shared->used.end(), static_cast<std::uint32_t>(i));
                text = shared->texts[static_cast<std::size_t>(at - shared->used.begin())];
                // Each reference hands out a copy, so a long text that many cells share adds up to
                // far more than the list itself holds; hence a bound on the sum over the sheet.
                sharedBytes += text.size();
                if (sharedBytes > bounds->sharedTextBytes) {
                    Stop("Zeile " + IntToStr(row.number) + ": die Texte, auf die das Tabellenblatt verweist, "
                         "zusammen länger als " + IntToStr(bounds->sharedTextBytes / (1024 * 1024)) +
                         " MiB, so viel liest Velmar nicht");
                    return;
                }
            } else if (type == "inlineStr") {
                text = Unescaped(inlineText);
            } else if (type == "str") {
                text = Unescaped(value);
            } else {
                // These values are not unescaped. A date keeps the text of the file, a serial
                // number for a cell with a date format and a written-out date for the type "d";
                // only its kind says that it is one.
                text = value;
                if (type == "b")
                    kind = XlsxCellType::Boolean;
                else if (type == "e")
                    kind = XlsxCellType::Error;
                else if (type == "d" || date)
                    kind = XlsxCellType::Date;
                else
                    kind = XlsxCellType::Number;
            }
            if (CellLength(text) > kMaxCellCharacters) {
                Stop(TooLong() + " (Zeile " + IntToStr(row.number) + ")");
                return;
            }
            // An empty <v/> behind a formula of no string type is no value
            // either (what openpyxl writes).
            if (hasFormula && (!hasValue || (text.empty() && type != "str")) && type != "inlineStr")
                kind = XlsxCellType::Formula;
            else if (text.empty())
                kind = XlsxCellType::Empty;
            // An empty cell does not widen the row, so formatted but empty cells at its end add
            // nothing. One between filled cells gets its place from the resize below.
            if (kind == XlsxCellType::Empty)
                return;
            rowBytes += text.size();
            if (rowBytes > bounds->rowBytes) {
                Stop("Zeile " + IntToStr(row.number) + ": Texte zusammen länger als " +
                     IntToStr(bounds->rowBytes / (1024 * 1024)) + " MiB, so lange Zeilen liest Velmar nicht");
                return;
            }
            // Cells may come in any order, so the row grows to the highest column seen; `cells`
            // and `types` must keep the same length.
            if (row.cells.size() <= column) {
                row.cells.resize(column + 1);
                row.types.resize(column + 1, XlsxCellType::Empty);
            }
            row.cells[column] = std::move(text);
            row.types[column] = kind;
        }

        // Marks the cells of the row that merged ranges cover, widening the
        // row to them within the first kMergedReach columns.
        void MarkMerged()
        {
            const std::int64_t r = row.number;
            if (merged->empty())
                return;
            // `nextMerged` moves forward only, so a row number that goes back would miss its
            // ranges. A sheet without merged ranges does not get this far, and its row order is
            // not checked.
            if (r < marked) {
                Stop("Arbeitsmappe beschädigt, Zeile " + IntToStr(r) + " steht hinter Zeile " + IntToStr(marked));
                return;
            }
            marked = r;
            for (; nextMerged < merged->size() && (*merged)[nextMerged].firstRow <= r; ++nextMerged) {
                const XlsxMergedRange* m = &(*merged)[nextMerged];
                // A range can lie wholly in rows the file left out; it is passed over without
                // becoming active.
                if (m->lastRow >= r) {
                    active.push_back(m);
                    activeUntil = std::min(activeUntil, m->lastRow);
                }
            }
            // With a range over rows 2 to 4 the clearing runs at row 5. The earliest end is then
            // found anew among those that remain.
            if (r > activeUntil) {
                std::erase_if(active, [&](const XlsxMergedRange* m) { return m->lastRow < r; });
                activeUntil = kMaxRows;
                for (const XlsxMergedRange* m : active)
                    activeUntil = std::min(activeUntil, m->lastRow);
            }
            for (const XlsxMergedRange* m : active) {
                // The top left cell keeps its own type, as it holds the range's value. For A2:B4
                // row 2 marks column 1, rows 3 and 4 mark columns 0 and 1.
                const std::size_t from = m->firstColumn + (r == m->firstRow ? 1 : 0);
                const std::size_t to = std::min(m->lastColumn + 1, kMergedReach);
                // Nothing to mark in the first row of a range one column wide, and the range is
                // not listed in `row.merged` for that row either.
                if (from >= to)
                    continue;
                if (row.cells.size() < to) {
                    row.cells.resize(to);
                    row.types.resize(to, XlsxCellType::Empty);
                }
                for (std::size_t c = from; c < to; ++c) {
                    // Each range marks a cell of its own in every row after its
                    // first (it starts within reach), so that overlapping ones
                    // cannot pile up in `active`.
                    if (row.types[c] == XlsxCellType::Merged) {
                        Stop("Arbeitsmappe beschädigt, verbundene Bereiche überschneiden sich in Zeile " +
                             IntToStr(r));
                        return;
                    }
                    // Only the type changes; a text the file has in a covered cell stays in
                    // `cells`.
                    row.types[c] = XlsxCellType::Merged;
                }
                row.merged.push_back(*m);
            }
        }
    } state;
    state.shared = &shared;
    state.bounds = &bounds;
    state.dateStyles = &dateStyles;
    state.merged = &merged;
    Parser parser(state);
    XML_SetElementHandler(
        parser.get(),
        [](void* data, const XML_Char* name, const XML_Char** attrs) {
            auto* s = static_cast<State*>(data);
            if (!s->Enter())
                return;
            const std::string_view n = Local(name);
            if (n == "row") {
                s->StartRow(attrs);
            } else if (n == "c") {
                s->StartCell(attrs);
            } else if (n == "v") {
                // `hasValue` tells a cell with an empty <v> from one with none, which EndCell
                // needs for formulas.
                s->inValue = s->hasValue = true;
            } else if (n == "f") {
                s->hasFormula = true;
            } else if (n == "is") {
                s->inInline = true;
            } else if (n == "rPh") {
                // Counted rather than flagged, so that the end of a nested one does not let the
                // outer one's text in.
                ++s->phonetic;
            } else if (n == "t" && s->inInline && s->phonetic == 0) {
                s->inText = true;
            }
        },
        [](void* data, const XML_Char* name) {
            auto* s = static_cast<State*>(data);
            if (!s->Leave())
                return;
            const std::string_view n = Local(name);
            if (n == "v") {
                s->inValue = false;
            } else if (n == "is") {
                s->inInline = false;
            } else if (n == "rPh") {
                --s->phonetic;
            } else if (n == "t") {
                s->inText = false;
            } else if (n == "c") {
                s->EndCell();
            } else if (n == "row") {
                // A row without filled cells is neither marked nor handed out, even within a
                // merged range. The receiver sees a gap in the row numbers and must go by
                // `number`.
                if (!s->row.cells.empty())
                    s->MarkMerged();
                if (!s->row.cells.empty() && s->failed.empty()) {
                    // One row at a time: the parser waits until it is handed out.
                    s->ready = std::move(s->row);
                    // The suspended parser makes Parse call `between` before any further row is
                    // read, so one place for a finished row is enough.
                    XML_StopParser(s->parser, XML_TRUE);
                }
                // Drops what a refused or empty row left behind, so nothing of it reaches the
                // next.
                s->row = XlsxRow{};
            }
        });
    XML_SetCharacterDataHandler(parser.get(), [](void* data, const XML_Char* text, int len) {
        auto* s = static_cast<State*>(data);
        if (!s->Text())
            return;
        // Other text in a cell, such as the formula itself, is dropped.
        if (s->inValue)
            s->AppendCellText(s->value, text, len);
        else if (s->inText)
            s->AppendCellText(s->inlineText, text, len);
    });
    // The row goes out here and not in the handler, so an exception from `row` does not have to
    // pass through expat's C code.
    Parse(sheetParts[index], parser.get(), state, [&] {
        if (state.ready) {
            XlsxRow r = std::move(*state.ready);
            // Emptied first, since Parse calls this after every chunk as well and would otherwise
            // hand the row out twice.
            state.ready.reset();
            row(std::move(r));
        }
    });
}

}  // namespace velmar

extern "C" VELMAR_MODULE_EXPORT velmar::XlsxWorkbook::Impl* VelmarOpenXlsxWorkbook(const char* path,
                                                                                     const velmar::XlsxBounds* bounds)
{
    // Held by a smart pointer until the end, so a failure in reading or opening closes the archive
    // and frees the workbook.
    auto book = std::make_unique<velmar::MinizipWorkbook>();
    book->path = path;
    // Without bounds from the caller the defaults of XlsxBounds stay.
    if (bounds)
        book->bounds = *bounds;
    // The bytes have to be in place before Open, which gives minizip the address of this string.
    book->bytes = velmar::ReadFileBytes(path);
    book->Open();
    // Ownership passes to the caller, which must delete the object through the Impl pointer.
    return book.release();
}
