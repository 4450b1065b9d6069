// The workbook reader inside the module velmar_xlsx (see xlsx_module.cpp),
// so that minizip and expat load only when a workbook is read.

#include "export/xlsx_module.h"

#include <expat.h>
#include <unzip.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <map>

#include "base/io_error.h"
#include "base/numbers.h"
#include "base/platform.h"
#include "base/utf8.h"

namespace velmar {

namespace {

// Columns A...XFD, as many as a sheet has.
constexpr std::size_t kMaxColumns = 16384;
constexpr std::size_t kChunk = 64 * 1024;
// Cell formats (styles) read, as many as Excel allows; further ones count
// as showing no date.
constexpr std::size_t kMaxCellFormats = 65536;

std::string ReadFileBytes(const std::string& path)
{
    platform::Handle file = platform::kNoHandle;
    if (const platform::Error err = platform::OpenForReading(path, file); err != 0)
        throw IoError::FromNative(err);
    platform::FileInfo info;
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
        bytes.append(block.data(), got);
    }
    platform::CloseQuietly(file);
    return bytes;
}

// minizip reads the archive from memory through these.
struct MemoryStream {
    const std::string* bytes = nullptr;
    ZPOS64_T pos = 0;
};

voidpf ZCALLBACK MemoryOpen(voidpf opaque, const void*, int)
{
    return new MemoryStream{static_cast<const std::string*>(opaque), 0};
}

uLong ZCALLBACK MemoryRead(voidpf, voidpf stream, void* buf, uLong size)
{
    auto* s = static_cast<MemoryStream*>(stream);
    const ZPOS64_T left = s->pos < s->bytes->size() ? s->bytes->size() - s->pos : 0;
    const uLong n = static_cast<uLong>(std::min<ZPOS64_T>(left, size));
    std::memcpy(buf, s->bytes->data() + s->pos, n);
    s->pos += n;
    return n;
}

uLong ZCALLBACK MemoryWrite(voidpf, voidpf, const void*, uLong)
{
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

std::string_view Local(const XML_Char* name)
{
    const std::string_view n(name);
    const auto at = n.rfind(kNsSeparator);
    return at == std::string_view::npos ? n : n.substr(at + 1);
}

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
    if (text.find("_x") == std::string::npos)
        return text;
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        if (text.compare(i, 2, "_x") == 0 && i + 7 <= text.size() && text[i + 6] == '_') {
            char32_t cp = 0;
            bool ok = true;
            for (std::size_t k = i + 2; k < i + 6; ++k) {
                const int d = HexDigit(text[k]);
                ok = ok && d >= 0;
                cp = cp * 16 + static_cast<char32_t>(std::max(d, 0));
            }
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
    std::size_t n = 0;
    std::size_t letters = 0;
    for (char c : ref) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 32);
        if (c < 'A' || c > 'Z')
            break;
        n = n * 26 + static_cast<std::size_t>(c - 'A' + 1);
        if (++letters > 3)
            return false;
    }
    if (letters == 0 || n > kMaxColumns)
        return false;
    column = n - 1;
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
    std::string joined = !target.empty() && target.front() == '/' ? target.substr(1) : folder + target;
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= joined.size()) {
        std::size_t end = joined.find('/', start);
        if (end == std::string::npos)
            end = joined.size();
        const std::string piece = joined.substr(start, end - start);
        if (piece == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!piece.empty() && piece != ".") {
            parts.push_back(piece);
        }
        start = end + 1;
    }
    std::string out;
    for (const std::string& p : parts)
        out += (out.empty() ? "" : "/") + p;
    return out;
}

bool ToIndex(std::string_view text, std::int64_t& n)
{
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    return ec == std::errc() && end == text.data() + text.size();
}

// A number format shows a date or a time: the built-in ones 14-22 and
// 45-47, or a format code with a date or time letter outside quotes and
// brackets ("dd.mm.yyyy", "[h]:mm", not "0.00 \"m\"" or "[Red]0").
bool IsDateFormat(int id, const std::string* code)
{
    if (!code)
        return (id >= 14 && id <= 22) || (id >= 45 && id <= 47);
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

}  // namespace

class MinizipWorkbook final : public XlsxWorkbook::Impl {
public:
    std::string path;
    std::string bytes;
    unzFile zip = nullptr;
    std::vector<std::string> sheetNames;
    std::vector<std::string> sheetParts;
    std::vector<std::string> sharedStrings;
    std::vector<bool> dateStyles;  // by cell format (the cells' s="")

    ~MinizipWorkbook() override
    {
        if (zip)
            unzClose(zip);
    }

    const std::vector<std::string>& SheetNames() const override { return sheetNames; }
    void ReadRows(std::size_t index, const std::function<void(XlsxRow&&)>& row) const override;

    [[noreturn]] void Fail(const std::string& what) const
    {
        throw XlsxReadError(path + ": " + what);
    }

    bool Has(const std::string& part) const { return unzLocateFile(zip, part.c_str(), 2) == UNZ_OK; }

    // Parses one part of the archive with `parser`; `between` runs after
    // every chunk, outside the parser, and `failed` is the handlers' own
    // reason to stop.
    void Parse(const std::string& part, XML_Parser parser, const std::string* failed,
               const std::function<void()>& between = {}) const
    {
        if (unzLocateFile(zip, part.c_str(), 2) != UNZ_OK)
            Fail("Arbeitsmappe unvollständig, " + part + " fehlt");
        if (unzOpenCurrentFile(zip) != UNZ_OK)
            Fail("Arbeitsmappe beschädigt oder verschlüsselt (" + part + ")");
        std::vector<char> chunk(kChunk);
        for (;;) {
            const int got = unzReadCurrentFile(zip, chunk.data(), static_cast<unsigned>(chunk.size()));
            if (got < 0) {
                unzCloseCurrentFile(zip);
                Fail("Arbeitsmappe beschädigt (" + part + " lässt sich nicht entpacken)");
            }
            const XML_Status status = XML_Parse(parser, chunk.data(), got, got == 0);
            if (!failed->empty()) {
                unzCloseCurrentFile(zip);
                Fail(*failed + " (" + part + ")");
            }
            if (status != XML_STATUS_OK) {
                const auto line = static_cast<std::int64_t>(XML_GetCurrentLineNumber(parser));
                unzCloseCurrentFile(zip);
                Fail("Arbeitsmappe beschädigt, fehlerhaftes XML in " + part + " (Zeile " + IntToStr(line) + ")");
            }
            if (between)
                between();
            if (got == 0)
                break;
        }
        if (unzCloseCurrentFile(zip) == UNZ_CRCERROR)
            Fail("Arbeitsmappe beschädigt (Prüfsumme von " + part + " falsch)");
    }

    std::vector<Relationship> Relationships(const std::string& part) const
    {
        const std::string rels = FolderOf(part) + "_rels/" + part.substr(FolderOf(part).size()) + ".rels";
        std::vector<Relationship> list;
        if (!Has(rels))
            return list;
        struct State {
            std::vector<Relationship>* list;
            std::string failed;
        } state{&list, {}};
        Parser parser;
        XML_SetUserData(parser.get(), &state);
        XML_SetStartElementHandler(parser.get(), [](void* data, const XML_Char* name, const XML_Char** attrs) {
            auto* s = static_cast<State*>(data);
            if (Local(name) != "Relationship")
                return;
            const XML_Char* id = Attribute(attrs, "Id");
            const XML_Char* type = Attribute(attrs, "Type");
            const XML_Char* target = Attribute(attrs, "Target");
            if (id && type && target)
                s->list->push_back({id, type, target});
        });
        Parse(rels, parser.get(), &state.failed);
        return list;
    }

    struct ParserDeleter {
        void operator()(XML_Parser p) const { XML_ParserFree(p); }
    };
    struct Parser : std::unique_ptr<XML_ParserStruct, ParserDeleter> {
        Parser() : unique_ptr(XML_ParserCreateNS(nullptr, kNsSeparator))
        {
            if (!get())
                throw std::bad_alloc();
        }
    };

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

        std::string workbook = "xl/workbook.xml";
        for (const Relationship& r : Relationships(".rels")) {
            if (r.type.ends_with("/officeDocument"))
                workbook = Resolve("", r.target);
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
            sheetParts.push_back(Resolve(FolderOf(workbook), r->target));
        }
        for (const Relationship& r : rels) {
            if (r.type.ends_with("/sharedStrings"))
                ReadSharedStrings(Resolve(FolderOf(workbook), r.target));
            else if (r.type.ends_with("/styles"))
                ReadStyles(Resolve(FolderOf(workbook), r.target));
        }
    }

    // Which cell formats show dates: <numFmts> names the custom number
    // formats, <cellXfs> lists the cell formats that cells refer to.
    void ReadStyles(const std::string& part)
    {
        struct State {
            std::map<int, std::string> codes;
            std::vector<int> formats;  // number format of each cell format
            bool inCellXfs = false;
            std::string failed;
        } state;
        Parser parser;
        XML_SetUserData(parser.get(), &state);
        XML_SetElementHandler(
            parser.get(),
            [](void* data, const XML_Char* name, const XML_Char** attrs) {
                auto* s = static_cast<State*>(data);
                const std::string_view n = Local(name);
                std::int64_t id = 0;
                const XML_Char* idText = Attribute(attrs, "numFmtId");
                if (!idText || !ToIndex(idText, id) || id < 0 || id > 0xFFFF)
                    id = 0;
                if (n == "cellXfs") {
                    s->inCellXfs = true;
                } else if (n == "xf" && s->inCellXfs && s->formats.size() < kMaxCellFormats) {
                    s->formats.push_back(static_cast<int>(id));
                } else if (n == "numFmt" && s->codes.size() < kMaxCellFormats) {
                    const XML_Char* code = Attribute(attrs, "formatCode");
                    s->codes[static_cast<int>(id)] = code ? code : "";
                }
            },
            [](void* data, const XML_Char* name) {
                if (Local(name) == "cellXfs")
                    static_cast<State*>(data)->inCellXfs = false;
            });
        Parse(part, parser.get(), &state.failed);
        for (const int id : state.formats) {
            const auto code = state.codes.find(id);
            dateStyles.push_back(IsDateFormat(id, code == state.codes.end() ? nullptr : &code->second));
        }
    }

    void ReadSheetList(const std::string& workbook, std::vector<std::string>& ids)
    {
        struct State {
            std::vector<std::string>* names;
            std::vector<std::string>* ids;
            std::string failed;
        } state{&sheetNames, &ids, {}};
        Parser parser;
        XML_SetUserData(parser.get(), &state);
        XML_SetStartElementHandler(parser.get(), [](void* data, const XML_Char* name, const XML_Char** attrs) {
            auto* s = static_cast<State*>(data);
            if (Local(name) != "sheet")
                return;
            const XML_Char* sheetName = Attribute(attrs, "name");
            const XML_Char* id = Attribute(attrs, "id");
            if (!sheetName || !id) {
                s->failed = "Arbeitsmappe beschädigt, Tabellenblatt ohne Namen oder Verweis";
                return;
            }
            s->names->push_back(sheetName);
            s->ids->push_back(id);
        });
        Parse(workbook, parser.get(), &state.failed);
    }

    void ReadSharedStrings(const std::string& part)
    {
        struct State {
            std::vector<std::string>* strings;
            std::string current;
            int phonetic = 0;  // inside <rPh>, whose text is a reading aid, not content
            bool text = false;
            std::string failed;
        } state{&sharedStrings, {}, 0, false, {}};
        Parser parser;
        XML_SetUserData(parser.get(), &state);
        XML_SetElementHandler(
            parser.get(),
            [](void* data, const XML_Char* name, const XML_Char**) {
                auto* s = static_cast<State*>(data);
                const std::string_view n = Local(name);
                if (n == "si")
                    s->current.clear();
                else if (n == "rPh")
                    ++s->phonetic;
                else if (n == "t" && s->phonetic == 0)
                    s->text = true;
            },
            [](void* data, const XML_Char* name) {
                auto* s = static_cast<State*>(data);
                const std::string_view n = Local(name);
                if (n == "si")
                    s->strings->push_back(Unescaped(s->current));
                else if (n == "rPh")
                    --s->phonetic;
                else if (n == "t")
                    s->text = false;
            });
        XML_SetCharacterDataHandler(parser.get(), [](void* data, const XML_Char* text, int len) {
            auto* s = static_cast<State*>(data);
            if (s->text)
                s->current.append(text, static_cast<std::size_t>(len));
        });
        Parse(part, parser.get(), &state.failed);
    }
};

void MinizipWorkbook::ReadRows(std::size_t index, const std::function<void(XlsxRow&&)>& row) const
{
    if (index >= sheetParts.size())
        Fail("die Arbeitsmappe hat kein Tabellenblatt");
    struct State {
        const std::vector<std::string>* shared;
        const std::vector<bool>* dateStyles;
        std::vector<XlsxRow> ready;  // handed out between chunks, outside the parser
        XlsxRow row;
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
        std::string failed;
    } state{&sharedStrings, &dateStyles};
    Parser parser;
    XML_SetUserData(parser.get(), &state);
    XML_SetElementHandler(
        parser.get(),
        [](void* data, const XML_Char* name, const XML_Char** attrs) {
            auto* s = static_cast<State*>(data);
            const std::string_view n = Local(name);
            if (n == "row") {
                s->row = XlsxRow{};
                const XML_Char* r = Attribute(attrs, "r");
                std::int64_t number = s->lastRow + 1;
                if (r && !ToIndex(r, number))
                    number = s->lastRow + 1;
                s->row.number = s->lastRow = number;
                s->nextColumn = 0;
            } else if (n == "c") {
                const XML_Char* r = Attribute(attrs, "r");
                s->column = s->nextColumn;
                if (r && !ColumnOf(r, s->column)) {
                    s->failed = std::string("Arbeitsmappe beschädigt, Zellbezug „") + r + "“ in Zeile " +
                                IntToStr(s->row.number) + " ungültig";
                    return;
                }
                if (s->column >= kMaxColumns) {
                    s->failed = "Arbeitsmappe beschädigt, mehr als " + IntToStr(kMaxColumns) +
                                " Spalten in Zeile " + IntToStr(s->row.number);
                    return;
                }
                s->nextColumn = s->column + 1;
                const XML_Char* t = Attribute(attrs, "t");
                s->type = t ? t : "n";
                std::int64_t style = 0;
                const XML_Char* styleText = Attribute(attrs, "s");
                s->date = styleText && ToIndex(styleText, style) && style >= 0 &&
                          static_cast<std::uint64_t>(style) < s->dateStyles->size() &&
                          (*s->dateStyles)[static_cast<std::size_t>(style)];
                s->value.clear();
                s->inlineText.clear();
                s->hasValue = s->hasFormula = false;
            } else if (n == "v") {
                s->inValue = s->hasValue = true;
            } else if (n == "f") {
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
            auto* s = static_cast<State*>(data);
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
                std::string text;
                XlsxCellType type = XlsxCellType::Text;
                if (s->type == "s") {
                    std::int64_t i = -1;
                    if (!ToIndex(s->value, i) || i < 0 ||
                        static_cast<std::uint64_t>(i) >= s->shared->size()) {
                        s->failed = "Arbeitsmappe beschädigt, Zeile " + IntToStr(s->row.number) +
                                    " verweist auf einen Text, den es nicht gibt";
                        return;
                    }
                    text = (*s->shared)[static_cast<std::size_t>(i)];
                } else if (s->type == "inlineStr") {
                    text = Unescaped(s->inlineText);
                } else if (s->type == "str") {
                    text = Unescaped(s->value);
                } else {
                    text = s->value;
                    if (s->type == "b")
                        type = XlsxCellType::Boolean;
                    else if (s->type == "e")
                        type = XlsxCellType::Error;
                    else if (s->type == "d" || s->date)
                        type = XlsxCellType::Date;
                    else
                        type = XlsxCellType::Number;
                }
                if (s->hasFormula && !s->hasValue && s->type != "inlineStr")
                    type = XlsxCellType::Formula;
                else if (text.empty())
                    type = XlsxCellType::Empty;
                if (type != XlsxCellType::Empty) {
                    if (s->row.cells.size() <= s->column) {
                        s->row.cells.resize(s->column + 1);
                        s->row.types.resize(s->column + 1, XlsxCellType::Empty);
                    }
                    s->row.cells[s->column] = std::move(text);
                    s->row.types[s->column] = type;
                }
            } else if (n == "row") {
                if (!s->row.cells.empty())
                    s->ready.push_back(std::move(s->row));
                s->row = XlsxRow{};
            }
        });
    XML_SetCharacterDataHandler(parser.get(), [](void* data, const XML_Char* text, int len) {
        auto* s = static_cast<State*>(data);
        if (s->inValue)
            s->value.append(text, static_cast<std::size_t>(len));
        else if (s->inText)
            s->inlineText.append(text, static_cast<std::size_t>(len));
    });
    Parse(sheetParts[index], parser.get(), &state.failed, [&] {
        for (XlsxRow& r : state.ready)
            row(std::move(r));
        state.ready.clear();
    });
}

}  // namespace velmar

extern "C" VELMAR_MODULE_EXPORT velmar::XlsxWorkbook::Impl* VelmarOpenXlsxWorkbook(const char* path)
{
    auto book = std::make_unique<velmar::MinizipWorkbook>();
    book->path = path;
    book->bytes = velmar::ReadFileBytes(path);
    book->Open();
    return book.release();
}
