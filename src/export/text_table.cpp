#include "export/text_table.h"

#include <csv.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <functional>
#include <iterator>
#include <optional>
#include <set>

#include "base/blanks.h"
#include "base/cp1252.h"
#include "base/file_names.h"
#include "base/io_error.h"
#include "base/numbers.h"
#include "base/platform.h"
#include "base/utf8.h"
#include "engine/db_layout.h"
#include "engine/import_file.h"
#include "export/message_languages.h"
#include "export/message_table.h"
#include "export/text_protection.h"
#include "table/xlsx/workbook.h"

namespace velmar {

namespace {


constexpr std::size_t kChunk = 256 * 1024;

// The file's bytes, one piece after the other.
void ForEachChunk(const std::string& path, const std::function<void(std::string_view)>& piece)
{
    platform::Handle file = platform::kNoHandle;
    if (const platform::Error err = platform::OpenForReading(path, file); err != 0)
        throw IoError::FromNative(err);
    platform::FileInfo info;
    const bool small = platform::InfoOf(file, info) == 0 && info.regular && info.size < kChunk;
    std::vector<char> block(small ? static_cast<std::size_t>(info.size) + 1 : kChunk);  // zero-filled: no more than needed
    try {
        for (;;) {
            std::size_t got = 0;
            if (const platform::Error err = platform::Read(file, block.data(), block.size(), got); err != 0)
                throw IoError::FromNative(err);
            if (got == 0)
                break;
            piece(std::string_view(block.data(), got));
        }
    } catch (...) {
        platform::CloseQuietly(file);
        throw;
    }
    platform::CloseQuietly(file);
}

struct Record {
    std::int64_t line = 0;
    std::vector<std::string> fields;
    std::vector<XlsxCellType> types;  // a workbook's, parallel to fields; none in CSV
    std::vector<XlsxMergedRange> merged;  // a workbook's, over Merged fields
};

using RecordSink = std::function<void(Record&&)>;

// A field longer than a spreadsheet cell, or a record wider than a sheet,
// refused before libcsv holds more of it (FromCsv names the file).
constexpr std::size_t kMaxFieldBytes = 4 * 32767;  // more bytes are surely more than 32767 characters
constexpr std::size_t kMaxFields = 16384;
constexpr std::size_t kLongestCell = 32767;  // characters
struct TooLarge {
    std::int64_t line;
    std::string what;
};

// libcsv, fed piece by piece and split at line ends (CR LF, LF or CR alone)
// so that each record knows the line it begins on.
class CsvRecords {
public:
    CsvRecords(char separator, RecordSink sink) : sink_(std::move(sink))
    {
        csv_init(&parser_, 0);
        csv_set_delim(&parser_, static_cast<unsigned char>(separator));
        // Blanks belong to a field, as RFC 4180 has it.
        csv_set_space_func(&parser_, [](unsigned char) { return 0; });
        // libcsv grows a field by this much at a time: its 128 bytes would
        // copy a long field over and over.
        csv_set_blk_size(&parser_, 16 * 1024);
    }
    ~CsvRecords() { csv_free(&parser_); }
    CsvRecords(const CsvRecords&) = delete;
    CsvRecords& operator=(const CsvRecords&) = delete;

    void Feed(std::string_view text)
    {
        std::size_t start = 0;
        while (start < text.size()) {
            // U+FEFF at a record's start (libcsv's ROW_NOT_BEGUN) is a
            // byte-order mark of a file joined on, no text.
            if (parser_.pstate == 0 && text.substr(start).starts_with(kByteOrderMark))
                start += kByteOrderMark.size();
            const std::size_t at = text.find_first_of("\r\n", start);
            const std::size_t end = at == std::string_view::npos ? text.size() : at + 1;
            csv_parse(&parser_, text.data() + start, end - start, Field, RecordEnd, this);
            if (parser_.entry_pos > kMaxFieldBytes)
                throw TooLarge{line_, "Feld länger als 32767 Zeichen"};
            if (at == std::string_view::npos) {
                afterCr_ = false;
                break;
            }
            if (!(text[at] == '\n' && afterCr_ && at == start))
                ++line_;
            afterCr_ = text[at] == '\r';
            start = end;
        }
    }

    void Finish() { csv_fini(&parser_, Field, RecordEnd, this); }

    // The fields of the record being read, up to where it stopped.
    std::vector<std::string>& PendingFields() noexcept { return current_.fields; }

private:
    static void Field(void* data, std::size_t size, void* self)
    {
        auto* me = static_cast<CsvRecords*>(self);
        if (me->current_.fields.empty())
            me->current_.line = me->line_;
        if (me->current_.fields.size() >= kMaxFields)
            throw TooLarge{me->current_.line, "mehr als 16384 Spalten"};
        if (size > kMaxFieldBytes)
            throw TooLarge{me->line_, "Feld länger als 32767 Zeichen"};
        me->current_.fields.emplace_back(static_cast<const char*>(data), size);
    }
    static void RecordEnd(int, void* self)
    {
        auto* me = static_cast<CsvRecords*>(self);
        Record record = std::move(me->current_);
        me->current_ = Record{};
        me->sink_(std::move(record));
    }

    csv_parser parser_{};
    std::int64_t line_ = 1;
    bool afterCr_ = false;
    Record current_;
    RecordSink sink_;
};

std::string Hex(unsigned char b)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    return std::string("0x") + kHex[b >> 4] + kHex[b & 0xF];
}

bool IsAsciiLetter(unsigned char c) noexcept
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

enum class Encoding { Utf8, Cp1252, Utf16Le, Utf16Be };

// The table's encoding, from one pass over its bytes: UTF-16 by its
// byte-order mark, UTF-8 when every byte fits it, else code page 1252.
// What fits none of them for sure is refused: UTF-8 beside bytes that are
// no UTF-8 (a file edited in two encodings), bytes that code page 1252
// does not have, and code page 1252 characters where code page 850 ("CSV
// (MS-DOS)") has its umlauts: punctuation between two letters, "Ž", "™"
// and "š" (850: Ä, Ö, Ü) at a word start before a letter, "á" (850: ß)
// behind a letter. A NUL byte, which no text holds, is UTF-16 without its
// byte-order mark.
class EncodingScan {
public:
    void Feed(std::string_view piece)
    {
        if (first_) {
            first_ = false;
            if (piece.starts_with("\xFF\xFE") || piece.starts_with("\xFE\xFF")) {
                utf16_ = piece[0] == '\xFF' ? Encoding::Utf16Le : Encoding::Utf16Be;
                return;
            }
            marked_ = piece.starts_with(kByteOrderMark);
        }
        if (utf16_)
            return;
        std::string text = carry_;
        text.append(piece);
        carry_.clear();
        std::size_t pos = 0;
        while (pos < text.size()) {
            const auto b = static_cast<unsigned char>(text[pos]);
            if (b < 0x80) {
                Ascii(b);
                ++pos;
                continue;
            }
            const Utf8Char ch = DecodeUtf8(text, pos);
            if (!ch.valid && pos + 4 > text.size() && pos + ch.length == text.size()) {
                carry_ = text.substr(pos);  // perhaps completed by the next piece
                return;
            }
            if (ch.valid)
                sawUtf8_ = true;
            else if (!otherLine_)
                otherLine_ = line_, otherByte_ = b;
            for (std::size_t i = pos; i < pos + ch.length; ++i)
                NonAscii(static_cast<unsigned char>(text[i]));
            pos += ch.length;
        }
    }

    Encoding Result(const std::string& path)
    {
        if (utf16_)
            return *utf16_;
        for (char c : carry_) {  // the file ends inside a sequence
            if (!otherLine_)
                otherLine_ = line_, otherByte_ = static_cast<unsigned char>(c);
            NonAscii(static_cast<unsigned char>(c));
        }
        Ascii(' ');
        if (nulLine_) {
            throw ExportError(path + ": Zeile " + IntToStr(nulLine_) +
                              ": Nullbyte, die Datei ist wohl UTF-16 ohne Byte-Order-Mark; "
                              "bitte als „CSV UTF-8“ oder als „Unicode-Text“ mit Byte-Order-Mark speichern");
        }
        if (!otherLine_)
            return Encoding::Utf8;
        if (marked_ || sawUtf8_) {
            throw ExportError(path + ": Zeile " + IntToStr(otherLine_) + ": Byte " + Hex(otherByte_) +
                              " ist kein UTF-8, die Datei mischt UTF-8 mit einer anderen Kodierung; "
                              "bitte ganz als UTF-8 speichern");
        }
        if (undefinedLine_) {
            throw ExportError(path + ": Zeile " + IntToStr(undefinedLine_) + ": Byte " + Hex(undefinedByte_) +
                              " gibt es in Codepage 1252 nicht; die Kodierung ist nicht zu erkennen "
                              "(Codepage 850, „CSV (MS-DOS)“?). Bitte als „CSV UTF-8“ speichern");
        }
        if (betweenLine_) {
            throw ExportError(path + ": Zeile " + IntToStr(betweenLine_) + ": Byte " + Hex(betweenByte_) + " " +
                              betweenWhere_ + ": Codepage 1252 oder 850 („CSV (MS-DOS)“) "
                              "ist nicht zu unterscheiden. Bitte als „CSV UTF-8“ speichern");
        }
        return Encoding::Cp1252;
    }

private:
    void Ascii(unsigned char b)
    {
        if (pending_ && IsAsciiLetter(b))
            Between(pendingByte_, pendingWhere_);
        pending_ = false;
        previousLetter_ = IsAsciiLetter(b);
        if (b == 0 && !nulLine_)
            nulLine_ = line_;
        if (b == '\r' || (b == '\n' && !afterCr_))
            ++line_;
        afterCr_ = b == '\r';
    }
    void NonAscii(unsigned char b)
    {
        if ((b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D) && !undefinedLine_)
            undefinedLine_ = line_, undefinedByte_ = b;
        if (b == 0xE1 && previousLetter_)
            Between(b, "hinter einem Buchstaben");
        const bool capital = b == 0x8E || b == 0x99 || b == 0x9A;
        pending_ = (b >= 0x80 && b <= 0x9F && previousLetter_) || (capital && !previousLetter_);
        pendingByte_ = b;
        pendingWhere_ = previousLetter_ ? "zwischen zwei Buchstaben" : "am Wortanfang vor einem Buchstaben";
        previousLetter_ = false;
        afterCr_ = false;
    }
    void Between(unsigned char b, const char* where)
    {
        if (!betweenLine_)
            betweenLine_ = line_, betweenByte_ = b, betweenWhere_ = where;
    }

    bool first_ = true;
    bool marked_ = false;
    std::optional<Encoding> utf16_;
    std::string carry_;
    std::int64_t line_ = 1;
    bool sawUtf8_ = false;
    std::int64_t otherLine_ = 0;
    unsigned char otherByte_ = 0;
    std::int64_t undefinedLine_ = 0;
    unsigned char undefinedByte_ = 0;
    std::int64_t betweenLine_ = 0;
    unsigned char betweenByte_ = 0;
    const char* betweenWhere_ = "";
    std::int64_t nulLine_ = 0;
    bool afterCr_ = false;
    bool previousLetter_ = false;
    bool pending_ = false;  // 0x80...0x9F right behind a letter, or a capital at a word start
    unsigned char pendingByte_ = 0;
    const char* pendingWhere_ = "";
};

// The table's pieces as UTF-8, in the encoding the scan found.
class Decoder {
public:
    Decoder(Encoding encoding, std::string path) : encoding_(encoding), path_(std::move(path)) {}

    std::string Decode(std::string_view piece)
    {
        std::string out;
        if (first_) {
            first_ = false;
            if (encoding_ == Encoding::Utf8 && piece.starts_with(kByteOrderMark))
                piece.remove_prefix(kByteOrderMark.size());
            if (encoding_ == Encoding::Utf16Le || encoding_ == Encoding::Utf16Be)
                piece.remove_prefix(2);
        }
        switch (encoding_) {
        case Encoding::Utf8:
            return std::string(piece);
        case Encoding::Cp1252:
            return Cp1252ToUtf8(piece);
        case Encoding::Utf16Le:
        case Encoding::Utf16Be:
            break;
        }
        carry_.append(piece);
        const bool big = encoding_ == Encoding::Utf16Be;
        auto unit = [&](std::size_t i) -> char32_t {
            const auto a = static_cast<unsigned char>(carry_[i]);
            const auto b = static_cast<unsigned char>(carry_[i + 1]);
            return big ? (char32_t(a) << 8 | b) : (char32_t(b) << 8 | a);
        };
        std::size_t i = 0;
        for (; i + 1 < carry_.size(); i += 2) {
            char32_t cp = unit(i);
            if (cp >= 0xD800 && cp <= 0xDBFF) {
                if (i + 3 >= carry_.size())
                    break;  // the other half comes with the next piece
                const char32_t low = unit(i + 2);
                if (low < 0xDC00 || low > 0xDFFF)
                    Fail();
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                Fail();
            }
            if (cp == '\r' || (cp == '\n' && !afterCr_))
                ++line_;
            afterCr_ = cp == '\r';
            AppendUtf8(out, cp);
        }
        carry_.erase(0, i);
        return out;
    }

    void Finish() const
    {
        if (!carry_.empty())
            throw ExportError(path_ + ": Zeile " + IntToStr(line_) + ": UTF-16 endet mitten in einem Zeichen");
    }

private:
    [[noreturn]] void Fail() const
    {
        throw ExportError(path_ + ": Zeile " + IntToStr(line_) + ": kein gültiges UTF-16");
    }

    Encoding encoding_;
    std::string path_;
    bool first_ = true;
    std::string carry_;
    std::int64_t line_ = 1;
    bool afterCr_ = false;
};

std::string Folded(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    });
    while (!s.empty() && (s.back() == ' ' || s.back() == '.' || s.back() == ':'))
        s.pop_back();
    while (!s.empty() && s.front() == ' ')
        s.erase(0, 1);
    return s;
}

enum class Column { None, Number, Text, Block, Bit, Kind, Translation, Class, Review, Name };

// A folded header of an alarm text in one language: "alarm text [de-de],
// alarm text" (workbook), "text[de-de]" (alarm file).
bool IsAlarmText(const std::string& folded)
{
    return folded.starts_with("alarm text [") || folded.starts_with("text[");
}

// Header words, compared without case. An alarm workbook (export --format
// hmi-alarms) reads back too: its trigger bit gives the number, an
// "Alarm text [xx-XX]" the text, its trigger tag the block; and so does the
// alarm file of the panels before it (export --format alarms-csv), whose
// header line "//Alarm type ..." names "Trigger bit number" and
// "Text[xx-XX]".
Column ColumnNamed(const std::string& header)
{
    const std::string name = Folded(header);
    if (name == "nummer" || name == "nr" || name == "meldungsnummer" || name == "meldenummer" || name == "id")
        return Column::Number;
    if (name == "text" || name == "meldetext" || name == "meldung" || name == "meldungstext" ||
        IsAlarmText(name))
        return Column::Text;
    if (name == "baustein" || name == "trigger tag")
        return Column::Block;
    if (name == "trigger bit" || name == "trigger bit number")
        return Column::Bit;
    if (name.starts_with("text [") && name.ends_with("]") && name.size() > 7)
        return Column::Translation;
    if (name == "klasse" || name == "class" || name == "alarm class")
        return Column::Class;
    if (name == "zu prüfen")
        return Column::Review;
    if (name == "name")
        return Column::Name;
    if (name == "alarm type" || name == "//alarm type" || name == "alarm kind")
        return Column::Kind;
    return Column::None;
}

const std::string kExpected =
    "erwartet wird die Kopfzeile Nummer;Text (auch Nr, Meldung, Meldetext; Baustein wahlweise) "
    "oder ohne Kopfzeile Nummer und Text in den ersten beiden Spalten, getrennt durch ; , oder "
    "Tabulator";

bool IsEmpty(const Record& record)
{
    return std::all_of(record.fields.begin(), record.fields.end(),
                       [](const std::string& f) { return f.empty(); });
}

// A line of the alarm file's comments ("// Automatically generated ..."):
// beginning with "//" and naming no column, as its header line does.
bool IsComment(const std::vector<std::string>& fields)
{
    return !fields.empty() && fields[0].starts_with("//") &&
           std::none_of(fields.begin(), fields.end(), [](const std::string& f) { return ColumnNamed(f) != Column::None; });
}

bool IsDigits(std::string_view s)
{
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
}

// The fields of the first row that holds any, under `separator`. A probe:
// a row too wide or a field too long for the reader gives the fields before
// it (a wrong separator makes one long field of a wide header); the reading
// itself refuses such a row.
std::vector<std::string> FirstRow(std::string_view text, char separator)
{
    std::vector<std::string> first;
    CsvRecords parser(separator, [&](Record&& r) {
        if (first.empty() && !IsEmpty(r) && !IsComment(r.fields))
            first = std::move(r.fields);
    });
    try {
        parser.Feed(text);
        parser.Finish();
    } catch (const TooLarge&) {
        if (first.empty())
            first = std::move(parser.PendingFields());
    }
    return first;
}

// The separator that makes the first row a header with a text column, else
// the one that leaves a number alone in the first field: ";" before ","
// before tab.
char Separator(std::string_view text)
{
    constexpr char kCandidates[] = {';', ',', '\t'};
    for (char c : kCandidates) {
        const auto row = FirstRow(text, c);
        if (std::any_of(row.begin(), row.end(), [](const std::string& f) { return ColumnNamed(f) == Column::Text; }))
            return c;
    }
    for (char c : kCandidates) {
        const auto row = FirstRow(text, c);
        if (row.size() >= 2 && IsDigits(row[0]))
            return c;
    }
    return ';';
}

// A cell's name, "B5" for column 1 (A = 0) of row 5.
std::string CellName(std::size_t column, std::int64_t row)
{
    std::string letters;
    for (std::size_t n = column + 1; n > 0; n = (n - 1) / 26)
        letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
    return letters + IntToStr(row);
}

// An alarm workbook's number: its trigger bit's.
std::string NumberOfBit(const std::string& bit)
{
    if (!IsDigits(bit) || TrimBlanks(bit).size() > 9)
        return bit;  // refused as a number by the checker
    return FormatNumber4(NumberOfTriggerBit(std::stoi(std::string(TrimBlanks(bit)))));
}

// A trigger tag as the block's name: "DB 13" as it is, a symbolic name in
// the quotes the export took off.
std::string SymbolicTag(const std::string& tag)
{
    if (tag.empty() || tag.front() == '"' || DbNumberOf(tag))
        return tag;
    return '"' + tag + '"';
}

// A Unified alarm workbook (export --format unified-alarms) puts every
// alarm on a tag of its own, trigger bit 0: its ID or its name gives the
// number, the name the block. Told by its trigger mode, or by its alarm
// text's column ("Alarm text [de-DE], Alarm text 1").
bool IsUnifiedHeader(const std::string& folded)
{
    return folded == "trigger mode" || (folded.starts_with("alarm text [") && folded.ends_with("], alarm text 1"));
}

constexpr std::string_view kUnifiedNoValue = "<No value>";

// The number at the end of a message's alarm name ("Stoermeldungen_P3_0009"),
// and the block's name before it; nothing for a name of another form (a
// portal block's member).
std::optional<std::pair<std::string, std::int32_t>> NameParts(std::string_view name)
{
    name = TrimBlanks(name);
    if (name.size() < 6 || name[name.size() - 5] != '_' || !IsDigits(name.substr(name.size() - 4)))
        return std::nullopt;
    std::string block(name.substr(0, name.size() - 5));
    // "DB 13" was written "DB_13": a name cannot hold the blank.
    if (block.size() > 3 && (block.starts_with("DB_") || block.starts_with("db_")) && IsDigits(block.substr(3)))
        block[2] = ' ';
    return std::pair{std::move(block), std::stoi(std::string(name.substr(name.size() - 4)))};
}

// A Unified alarm's number: ID - first ID + 1 with a first ID, else the
// number its name ends with, else its ID.
std::string UnifiedNumber(const std::string& id, const std::string& name, std::optional<std::int64_t> firstId)
{
    if (!firstId) {
        if (const auto parts = NameParts(name))
            return FormatNumber4(parts->second);
    }
    if (!IsDigits(id) || TrimBlanks(id).size() > 12)
        return id;  // refused as a number by the checker
    return IntToStr(std::stoll(std::string(TrimBlanks(id))) - firstId.value_or(1) + 1);
}

// The language of a list's "Text" column, as TextChoice names it.
constexpr const char* kListLanguage = "de-DE";

// The blocks of a table's rows: one, or the one chosen.
class BlockChoice {
public:
    BlockChoice(const std::string& path, const TextChoice& choice) : path_(path), choice_(choice) {}

    // Notes the row's block; false when the row belongs to another than the
    // one chosen.
    bool Take(const std::string& name)
    {
        if (name.empty())
            return choice_.block.empty();
        if (seen_.insert(name).second)
            names_.push_back(name);
        if (choice_.block.empty())
            return true;
        if (UnquotedBlockName(name) != UnquotedBlockName(choice_.block))
            return false;
        chosen_ = name;
        return true;
    }

    // The block; throws ExportError for several without a choice, or for a
    // choice the table does not hold.
    std::string Block(bool tags) const
    {
        const std::string what = tags ? "Triggervariable" : "Baustein";
        if (!choice_.block.empty() && chosen_.empty())
            throw ExportError(path_ + ": kein" + (tags ? "e " : " ") + what + " „" + choice_.block + "“ in der Tabelle" +
                              (names_.empty() ? std::string() : ", nur " + Listed(tags)));
        if (choice_.block.empty() && names_.size() > 1 && !choice_.everyBlock)
            throw ExportError(path_ + ": " + IntToStr(static_cast<std::int64_t>(names_.size())) + " " +
                              (tags ? "Triggervariablen" : "Bausteine") + " in der Tabelle: " + Listed(tags) +
                              "; einen davon mit --tag wählen");
        if (!choice_.block.empty())
            return chosen_;
        return names_.empty() ? std::string() : names_.front();
    }

    const TextChoice& Choice() const noexcept { return choice_; }

private:
    // Trigger tags as the table writes them, without the quotes of the
    // block's symbolic name.
    std::string Listed(bool tags) const
    {
        constexpr std::size_t kShown = 10;
        std::string out;
        for (std::size_t i = 0; i < names_.size() && i < kShown; ++i)
            out += (i == 0 ? "„" : ", „") + (tags ? std::string(UnquotedBlockName(names_[i])) : names_[i]) + "“";
        if (names_.size() > kShown)
            out += " und " + IntToStr(static_cast<std::int64_t>(names_.size() - kShown)) + " weitere";
        return out;
    }

    const std::string& path_;
    const TextChoice& choice_;
    std::set<std::string> seen_;
    std::vector<std::string> names_;  // in the order of the rows
    std::string chosen_;
};

// The header row exactly as export writes it, in CSV and workbook alike: a
// table that carries it carries the text marks of text_protection.h. It is
// plain text, and spreadsheets keep it when they save the table again.
// With languages: "Text [xx-XX]" for each further language, "Klasse" and
// "Zu prüfen" behind them.
constexpr std::string_view kMarkedHeader[] = {"Nummer", "Text", "Zeile", "Baustein"};

bool IsMarkedHeader(const Record& record)
{
    const auto& f = record.fields;
    if (f.size() < std::size(kMarkedHeader) || !std::equal(std::begin(kMarkedHeader), std::end(kMarkedHeader), f.begin()))
        return false;
    auto at = f.begin() + std::size(kMarkedHeader);
    if (at != f.end() && *at == kNameHeader)
        ++at;
    const auto afterName = at;
    while (at != f.end() && at->starts_with("Text [") && at->ends_with("]") && at->size() > 7)
        ++at;
    if (at != f.end() && *at == kClassHeader && at + 1 != f.end() && at[1] == kReviewHeader)
        at += 2;
    else if (at != afterName)
        return false;
    return std::all_of(at, f.end(), [](const std::string& x) { return x.empty(); });
}

// Without a header row the block stands in the fourth column, as export
// writes it ("DB 13", "\"Name\""); anything else there is a remark.
bool LooksLikeBlockName(std::string_view name)
{
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
        return true;
    if (name.size() < 3 || (name[0] != 'D' && name[0] != 'd') || (name[1] != 'B' && name[1] != 'b'))
        return false;
    name.remove_prefix(name[2] == ' ' ? 3 : 2);
    return IsDigits(name) && name.front() != ' ';
}

}  // namespace

bool IsTableStart(std::string_view line)
{
    for (char c : {';', ',', '\t'}) {
        const auto row = FirstRow(line, c);
        if (std::any_of(row.begin(), row.end(), [](const std::string& f) { return ColumnNamed(f) != Column::None; }) ||
            (row.size() >= 2 && IsDigits(row[0])))
            return true;
    }
    return false;
}

namespace {

// Records to rows: the first record that holds anything may be a header
// naming the columns; without one they stand as export writes them.
class RowAssembler {
public:
    RowAssembler(const std::string& path, const RowSink& sink, const TextChoice& choice)
        : path_(path), sink_(sink), blocks_(path, choice)
    {
    }

    void Add(Record&& record)
    {
        if (IsEmpty(record) || (first_ && IsComment(record.fields)))
            return;
        if (first_) {
            first_ = false;
            if (Header(record))
                return;
        }
        // A workbook leaves empty cells at a row's end out: a language's
        // column may end before its text.
        if (languageText_ && record.fields.size() <= textColumn_ && record.fields.size() > numberColumn_)
            record.fields.resize(textColumn_ + 1);
        if (record.fields.size() <= std::max(textColumn_, numberColumn_))
            throw ExportError(path_ + ": Zeile " + IntToStr(record.line) + ": keine Spalte Text; " + kExpected);
        if (kindColumn_ && record.fields.size() > *kindColumn_ && !IsDiscrete(record.fields[*kindColumn_])) {
            ++otherKinds_;
            return;
        }
        std::string text = Field(record, textColumn_);
        if (unified_ && text == kUnifiedNoValue)
            text.clear();
        if (plainText_ && *plainText_ < record.fields.size()) {
            if (const std::string plain = Field(record, *plainText_); plain != text)
                throw ExportError(path_ + ": Zeile " + IntToStr(record.line) + ": Spalte Text „" + plain +
                                  "“ und Spalte " + textHeader_ + " „" + text +
                                  "“ verschieden; welche gilt, ist nicht zu sagen: eine der beiden Spalten "
                                  "entfernen");
        }
        std::string blockName;
        if (unified_) {
            const std::string name = nameColumn_ && *nameColumn_ < record.fields.size() ? record.fields[*nameColumn_] : "";
            const auto parts = NameParts(name);
            if (!blocks_.Take(parts ? SymbolicTag(parts->first) : std::string()))
                return;
            TextRow row(record.line, UnifiedNumber(record.fields[numberColumn_], name, blocks_.Choice().firstId),
                        std::move(text));
            Translate(record, row);
            row.block = parts ? SymbolicTag(parts->first) : std::string();
            sink_(std::move(row));
            return;
        }
        if (blockColumn_ && record.fields.size() > *blockColumn_) {
            blockName = Field(record, *blockColumn_);
            if (!header_ && !LooksLikeBlockName(blockName))
                blockName.clear();  // a remark, not a name: --name must give it
            if (!blocks_.Take(alarms_ ? SymbolicTag(blockName) : blockName))
                return;
        }
        Unprefixed(text, textCode_);
        if (alarms_)
            CheckTriggerBit(record);
        TextRow row(record.line, alarms_ ? NumberOfBit(record.fields[numberColumn_]) : record.fields[numberColumn_],
                    std::move(text));
        Translate(record, row);
        row.block = alarms_ ? SymbolicTag(blockName) : std::move(blockName);
        sink_(std::move(row));
    }

    // The row's further languages, class and review.
    void Translate(Record& record, TextRow& row) const
    {
        for (const auto& [code, column] : translationColumns_) {
            if (column < record.fields.size()) {
                std::string translation = Field(record, column);
                Unprefixed(translation, code);
                if (unified_ && translation == kUnifiedNoValue)
                    translation.clear();
                row.translations.emplace_back(code, std::move(translation));
            }
        }
        if (classColumn_ && *classColumn_ < record.fields.size())
            row.alarmClass = Field(record, *classColumn_);
        if (TrimBlanks(row.alarmClass).empty())
            row.alarmClass.clear();
        if (reviewColumn_ && *reviewColumn_ < record.fields.size()) {
            row.review = CodesIn(Field(record, *reviewColumn_));
            // "en-us" is the column "Text [en-US]"'s language.
            for (std::string& code : row.review) {
                for (const auto& [c, column] : translationColumns_) {
                    if (CaselessKey(c) == CaselessKey(code))
                        code = c;
                }
            }
        }
        // A member path (a portal block's list); a Unified alarm's name is
        // none, its number comes from its ID.
        if (nameColumn_ && !unified_ && *nameColumn_ < record.fields.size())
            row.name = Field(record, *nameColumn_);
    }

    std::string Block() const { return blocks_.Block(alarms_); }

    // The rows skipped as alarms of another kind than discrete.
    std::int64_t OtherKinds() const noexcept { return otherKinds_; }
    const std::string& KindHeader() const noexcept { return kindHeader_; }

private:
    // The alarm file writes each text as "de-DE=Text", in every language.
    void Unprefixed(std::string& text, const std::string& code) const
    {
        if (!alarmFile_)
            return;
        const std::string prefix = code + "=";
        if (CaselessKey(text.substr(0, prefix.size())) == CaselessKey(prefix))
            text.erase(0, prefix.size());
    }

    std::string ColumnName(std::size_t column) const
    {
        if (column < headerNames_.size() && !headerNames_[column].empty())
            return "„" + headerNames_[column] + "“";
        return IntToStr(static_cast<std::int64_t>(column + 1));
    }

    // An alarm type column's value for a discrete alarm; empty says nothing.
    static bool IsDiscrete(const std::string& kind)
    {
        const std::string k = Folded(kind);
        return k.empty() || k == "d" || k == "discrete" || k == "discrete alarm" || k == "discretealarm" ||
               k == "discretealarms";
    }

    // A text field: a workbook cell of another kind is refused; the mark is
    // taken off in a marked table, and refused as unclear in another. The
    // panels' alarm files and workbooks carry their texts as they are, and
    // so does Velmar writing them: no mark there.
    std::string Field(Record& record, std::size_t column) const
    {
        if (column < record.types.size())
            CheckCellType(record, column);
        std::string field = std::move(record.fields[column]);
        if (Utf8Characters(field) > kLongestCell)
            throw ExportError(path_ + ": Zeile " + IntToStr(record.line) + ": Spalte " + ColumnName(column) +
                              ": Text länger als " + IntToStr(static_cast<std::int64_t>(kLongestCell)) +
                              " Zeichen, mehr fasst keine Zelle einer Tabellenkalkulation");
        if (alarms_ || !HasTextMark(field))
            return field;
        if (!marked_) {
            // Doubling would not help: without the header a second
            // apostrophe is as unclear as the first.
            throw ExportError(path_ + ": Zeile " + IntToStr(record.line) + ": „" + field +
                              "“ beginnt mit einem Apostroph; ob er ein Schutzzeichen oder Teil des Texts ist, "
                              "sagt nur die Kopfzeile Nummer;Text;Zeile;Baustein, wie export sie schreibt. "
                              "Bitte diese Kopfzeile einsetzen (dann ist ein Apostroph vorne Schutzzeichen, "
                              "ein verdoppelter ein Apostroph des Texts) oder den Apostroph entfernen");
        }
        field.erase(0, 1);
        return field;
    }

    // The trigger bit that gives an alarm's number: a whole number from 0,
    // in a text or number cell; a truth value's 1 or 0 is no bit.
    void CheckTriggerBit(const Record& record) const
    {
        const std::string& bit = record.fields[numberColumn_];
        const bool typed = numberColumn_ < record.types.size();
        const XlsxCellType type = typed ? record.types[numberColumn_] : XlsxCellType::Text;
        const std::string where = path_ + ": Zeile " + IntToStr(record.line) + ": " + bitHeader_;
        if (type == XlsxCellType::Boolean)
            throw ExportError(where + " ist ein Wahrheitswert, keine Bitnummer");
        if ((type != XlsxCellType::Text && type != XlsxCellType::Number && type != XlsxCellType::Empty) ||
            !IsDigits(bit) || TrimBlanks(bit).size() > 9)
            throw ExportError(where + " „" + bit + "“ ist keine Bitnummer (eine ganze Zahl ab 0)");
    }

    void CheckCellType(const Record& record, std::size_t column) const
    {
        const std::int64_t line = record.line;
        const char* what = nullptr;
        switch (record.types[column]) {
        case XlsxCellType::Empty:
        case XlsxCellType::Text:
            return;
        case XlsxCellType::Number: what = "eine Zahl"; break;
        case XlsxCellType::Date: what = "ein Datum"; break;
        case XlsxCellType::Boolean: what = "ein Wahrheitswert"; break;
        case XlsxCellType::Error: what = "ein Fehlerwert"; break;
        case XlsxCellType::Formula: what = "eine Formel ohne gespeicherten Wert"; break;
        case XlsxCellType::Merged: {
            const auto range = std::find_if(record.merged.begin(), record.merged.end(), [&](const XlsxMergedRange& m) {
                return m.firstColumn <= column && column <= m.lastColumn;
            });
            std::string where = "die Zelle ist Teil verbundener Zellen";
            if (range != record.merged.end()) {
                const std::string first = CellName(range->firstColumn, range->firstRow);
                where += " (" + first + ":" + CellName(range->lastColumn, range->lastRow) + "), ihr Text steht in " +
                         first;
            }
            throw ExportError(path_ + ": Zeile " + IntToStr(line) + ": " + where +
                              "; bitte die Zellen trennen und jeder Zeile ihren Text geben");
        }
        }
        throw ExportError(path_ + ": Zeile " + IntToStr(line) + ": Zelle ist " + what +
                          ", kein Text; bitte die Spalte als Text formatieren und den Text neu eingeben");
    }

    bool Header(const Record& record)
    {
        // "1;Meldung" is message 1, not a header naming its text column.
        if (!record.fields.empty() && IsDigits(record.fields[0]))
            return false;
        if (std::none_of(record.fields.begin(), record.fields.end(),
                         [](const std::string& f) { return ColumnNamed(f) != Column::None; }))
            return false;
        std::optional<std::size_t> number;
        std::optional<std::size_t> text;
        std::optional<std::size_t> bit;
        std::vector<std::size_t> alarmTexts;
        std::vector<std::size_t> translations;
        blockColumn_.reset();
        for (std::size_t c = 0; c < record.fields.size(); ++c) {
            const std::string folded = Folded(record.fields[c]);
            unified_ = unified_ || IsUnifiedHeader(folded);
            const Column kind = ColumnNamed(record.fields[c]);
            if (kind == Column::Text && IsAlarmText(Folded(record.fields[c])))
                alarmTexts.push_back(c);
            else if (kind == Column::Translation)
                translations.push_back(c);
            else if (kind == Column::Class && !classColumn_)
                classColumn_ = c;
            else if (kind == Column::Review && !reviewColumn_)
                reviewColumn_ = c;
            else if (kind == Column::Number && !number)
                number = c;
            else if (kind == Column::Text && !text)
                text = c;
            else if (kind == Column::Block && !blockColumn_)
                blockColumn_ = c;
            else if (kind == Column::Bit && !bit)
                bit = c, bitHeader_ = record.fields[c];
            else if (kind == Column::Kind && !kindColumn_)
                kindColumn_ = c, kindHeader_ = record.fields[c];
            else if (kind == Column::Name && !nameColumn_)
                nameColumn_ = c;
        }
        if (std::vector<std::string>* offered = blocks_.Choice().languages) {
            offered->clear();
            if (alarmTexts.empty() && !translations.empty())
                offered->push_back(kListLanguage);
            for (std::size_t c : alarmTexts.empty() ? translations : alarmTexts) {
                const std::string code = CodeInBrackets(record.fields[c]);
                if (!code.empty() && std::find(offered->begin(), offered->end(), code) == offered->end())
                    offered->push_back(code);
            }
        }
        if (!alarmTexts.empty()) {
            text = AlarmTextColumn(record, alarmTexts);
            const bool file = Folded(record.fields[*text]).starts_with("text[");
            if (!bit && !unified_)
                throw ExportError(path_ + ": Zeile " + IntToStr(record.line) + ": " +
                                  (file ? "Alarmdatei ohne Spalte Trigger bit number"
                                        : "Alarm-Arbeitsmappe ohne Spalte Trigger bit") +
                                  ", die die Nummer gibt");
            if (file) {
                alarmFile_ = true;
                textCode_ = CodeInBrackets(record.fields[*text]);
            }
        }
        // Where there is a trigger bit, it gives the number, never an ID;
        // a Unified workbook's bits are all 0.
        if (unified_) {
            if (!number)
                throw ExportError(path_ + ": Zeile " + IntToStr(record.line) +
                                  ": Alarm-Arbeitsmappe der Unified-Panels ohne Spalte ID, die die Nummer gibt");
            alarms_ = true;
        } else if (bit) {
            alarms_ = true;
            number = bit;
            nameColumn_.reset();  // an alarm's name, not a member path
        }
        if (!alarmTexts.empty())
            translations = alarmTexts;
        // The language chosen reads its own column; "Text" is the source
        // language's.
        for (std::size_t c : translations) {
            if (alarmTexts.empty() && CaselessKey(CodeInBrackets(record.fields[c])) == CaselessKey(blocks_.Choice().language)) {
                // "Text" is the default language's too: both must agree.
                if (text && !languageText_ && CaselessKey(blocks_.Choice().language) == CaselessKey(TextChoice{}.language))
                    plainText_ = text;
                text = c;
                languageText_ = true;
                textHeader_ = record.fields[c];
            }
        }
        // Each language once, by a code as --languages takes it; the first
        // column of each by its caseless code, so that thousands of columns
        // do not cost their square.
        std::map<std::string, std::size_t> firstOf;
        for (std::size_t c : translations) {
            const std::string code = CodeInBrackets(record.fields[c]);
            if (const auto fault = CodeFault(code))
                throw ExportError(path_ + ": Zeile " + IntToStr(record.line) + ": Spalte „" + record.fields[c] +
                                  "“: " + *fault);
            const auto [first, fresh] = firstOf.try_emplace(CaselessKey(code), c);
            if (!fresh)
                throw ExportError(path_ + ": Zeile " + IntToStr(record.line) + ": Spalte „" + record.fields[c] +
                                  "“ steht schon als „" + record.fields[first->second] +
                                  "“ in der Kopfzeile, die Sprache " + code + " zweimal; bitte eine entfernen");
        }
        for (std::size_t c : translations) {
            if (c != text && !CodeInBrackets(record.fields[c]).empty())
                translationColumns_.emplace_back(CodeInBrackets(record.fields[c]), c);
        }
        if (!number || !text) {
            throw ExportError(path_ + ": Zeile " + IntToStr(record.line) + ": Kopfzeile ohne Spalte " +
                              (text ? "Nummer" : "Text") + "; " + kExpected);
        }
        numberColumn_ = *number;
        textColumn_ = *text;
        header_ = true;
        headerNames_ = record.fields;
        marked_ = IsMarkedHeader(record);
        return true;
    }

    // The language's column among several; a single one whatever its language.
    std::size_t AlarmTextColumn(const Record& header, const std::vector<std::size_t>& columns) const
    {
        // No language asked for (the table's choices are read): the first.
        if (blocks_.Choice().language.empty() ||
            (columns.size() == 1 && (!blocks_.Choice().languageChosen ||
                                     CaselessKey(CodeInBrackets(header.fields[columns.front()])) ==
                                         CaselessKey(blocks_.Choice().language))))
            return columns.front();
        // Named up to a screen's line or two; a file of thousands of
        // columns gets their number.
        constexpr std::size_t kNamed = 20;
        std::string found;
        std::size_t codes = 0;
        for (std::size_t c : columns) {
            const std::string code = CodeInBrackets(header.fields[c]);
            if (CaselessKey(code) == CaselessKey(blocks_.Choice().language))
                return c;
            if (codes++ < kNamed)
                found += (found.empty() ? "[" : ", [") + code + "]";
        }
        if (codes > kNamed)
            found += " und " + IntToStr(static_cast<std::int64_t>(codes - kNamed)) + " weitere";
        const bool file = Folded(header.fields[columns.front()]).starts_with("text[");
        throw ExportError(path_ + ": Zeile " + IntToStr(header.line) + ": keine Spalte " +
                          (file ? "Text[" : "Alarm text [") + blocks_.Choice().language + "], nur " + found +
                          "; die Sprache mit --language wählen");
    }

    const std::string& path_;
    const RowSink& sink_;
    BlockChoice blocks_;
    bool alarms_ = false;  // an alarm workbook
    bool unified_ = false;  // of the Unified panels
    bool first_ = true;
    bool header_ = false;
    bool marked_ = false;
    std::size_t numberColumn_ = 0;
    std::size_t textColumn_ = 1;
    std::optional<std::size_t> blockColumn_ = 3;
    std::vector<std::pair<std::string, std::size_t>> translationColumns_;  // code, column
    std::optional<std::size_t> classColumn_;
    std::optional<std::size_t> reviewColumn_;
    std::optional<std::size_t> nameColumn_;
    bool languageText_ = false;  // the text from a "Text [xx-XX]" column
    std::string textHeader_;     // its header
    std::optional<std::size_t> plainText_;  // "Text" beside it, of the same language
    std::optional<std::size_t> kindColumn_;
    std::string kindHeader_;
    bool alarmFile_ = false;  // "de-DE=" before each text
    std::string textCode_;    // the text column's language in an alarm file
    std::vector<std::string> headerNames_;
    std::string bitHeader_;   // "Trigger bit", "Trigger bit number"
    std::int64_t otherKinds_ = 0;
};

// The note on rows skipped by their alarm type column.
void NoteOtherKinds(const RowAssembler& rows, std::vector<std::string>* notes)
{
    if (notes && rows.OtherKinds() > 0)
        notes->push_back(IntToStr(rows.OtherKinds()) + (rows.OtherKinds() == 1 ? " Alarm" : " Alarme") +
                         " anderer Art übersprungen (Spalte „" + rows.KindHeader() + "“), nur diskrete gelesen");
}

std::string FromCsvRows(const std::string& path, const RowSink& sink, const TextChoice& choice,
                        std::vector<std::string>* notes);

// Two passes: the encoding over the whole file, then the rows.
std::string FromCsv(const std::string& path, const RowSink& sink, const TextChoice& choice,
                    std::vector<std::string>* notes)
{
    try {
        return FromCsvRows(path, sink, choice, notes);
    } catch (const TooLarge& e) {
        throw ExportError(path + ": Zeile " + IntToStr(e.line) + ": " + e.what);
    }
}

std::string FromCsvRows(const std::string& path, const RowSink& sink, const TextChoice& choice,
                        std::vector<std::string>* notes)
{
    EncodingScan scan;
    ForEachChunk(path, [&](std::string_view piece) { scan.Feed(piece); });
    const Encoding encoding = scan.Result(path);

    RowAssembler rows(path, sink, choice);
    Decoder decoder(encoding, path);
    std::optional<CsvRecords> parser;
    std::string start;  // the first piece, until the separator is known
    auto feed = [&](const std::string& text) {
        if (!parser) {
            start += text;
            if (start.size() < kChunk)
                return;
            parser.emplace(Separator(start), [&](Record&& r) { rows.Add(std::move(r)); });
            parser->Feed(start);
            start.clear();
            start.shrink_to_fit();
            return;
        }
        parser->Feed(text);
    };
    ForEachChunk(path, [&](std::string_view piece) { feed(decoder.Decode(piece)); });
    decoder.Finish();
    if (!parser) {
        parser.emplace(Separator(start), [&](Record&& r) { rows.Add(std::move(r)); });
        parser->Feed(start);
    }
    parser->Finish();
    std::string block = rows.Block();
    NoteOtherKinds(rows, notes);
    return block;
}

// An alarm workbook's sheets: "DiscreteAlarms" holds the alarms that become
// messages; "AnalogAlarms" and the other "...Alarms" those of other kinds.
constexpr std::string_view kDiscreteSheet = "DiscreteAlarms";

bool IsAlarmSheet(const std::string& name)
{
    const std::string key = CaselessKey(name);
    return key.size() > 6 && key.ends_with(CaselessKey("Alarms"));
}

// The alarms on the other alarm sheets of a workbook read from
// "DiscreteAlarms": their rows below the header, counted and named.
void NoteOtherAlarmSheets(const XlsxWorkbook& book, std::size_t read, std::vector<std::string>* notes)
{
    const std::vector<std::string>& names = book.SheetNames();
    for (std::size_t i = 0; notes && i < names.size(); ++i) {
        if (i == read || !IsAlarmSheet(names[i]))
            continue;
        std::int64_t alarms = 0;
        book.ReadRows(i, [&](XlsxRow&& row) {
            const bool any = std::any_of(row.cells.begin(), row.cells.end(), [](const std::string& c) { return !c.empty(); });
            alarms += row.number > 1 && any;
        });
        if (alarms > 0)
            notes->push_back("Blatt „" + names[i] + "“: " + IntToStr(alarms) +
                             (alarms == 1 ? " Alarm" : " Alarme") + " anderer Art übersprungen, nur „" +
                             std::string(kDiscreteSheet) + "“ gelesen");
    }
}

// Encoding as for a table, then the records as they come.
void DelimitedRecords(const std::string& path, char separator, const RecordSink& sink)
{
    EncodingScan scan;
    ForEachChunk(path, [&](std::string_view piece) { scan.Feed(piece); });
    Decoder decoder(scan.Result(path), path);
    CsvRecords parser(separator, sink);
    ForEachChunk(path, [&](std::string_view piece) { parser.Feed(decoder.Decode(piece)); });
    decoder.Finish();
    parser.Finish();
}

std::string FromXlsx(const std::string& path, const std::string& sheet, const RowSink& sink,
                     const TextChoice& choice, std::vector<std::string>* notes)
{
    const XlsxWorkbook book(path);
    const std::vector<std::string>& names = book.SheetNames();
    std::size_t index = 0;
    bool alarmBook = false;
    if (!sheet.empty()) {
        index = book.SheetIndex(sheet);
    } else if (const auto discrete = std::find_if(names.begin(), names.end(), [](const std::string& n) {
                   return CaselessKey(n) == CaselessKey(kDiscreteSheet);
               });
               discrete != names.end()) {
        index = static_cast<std::size_t>(discrete - names.begin());
        alarmBook = true;
    } else if (!names.empty() && std::all_of(names.begin(), names.end(), IsAlarmSheet)) {
        std::string list;
        for (const std::string& n : names)
            list += (list.empty() ? "„" : ", „") + n + "“";
        throw ExportError(path + ": Alarm-Arbeitsmappe ohne Blatt „" + std::string(kDiscreteSheet) + "“, nur " +
                          list + "; Alarme anderer Art werden keine Meldungen");
    }
    // A list of several sources holds one sheet each, every row naming its
    // block: each sheet is read.
    if (choice.everyBlock && sheet.empty() && !alarmBook && names.size() > 1) {
        std::string first;
        for (std::size_t i = 0; i < names.size(); ++i) {
            RowAssembler rows(path, sink, choice);
            book.ReadRows(i, [&](XlsxRow&& row) {
                rows.Add(Record{row.number, std::move(row.cells), std::move(row.types), std::move(row.merged)});
            });
            if (first.empty())
                first = rows.Block();
            NoteOtherKinds(rows, notes);
        }
        return first;
    }
    RowAssembler rows(path, sink, choice);
    book.ReadRows(index, [&](XlsxRow&& row) {
        rows.Add(Record{row.number, std::move(row.cells), std::move(row.types), std::move(row.merged)});
    });
    std::string block = rows.Block();
    if (alarmBook)
        NoteOtherAlarmSheets(book, index, notes);
    NoteOtherKinds(rows, notes);
    return block;
}

// Written by Velmar in code page 1252, by an editor perhaps in UTF-8: one
// pass tells which, the second hands out the rows.
std::string FromImportFile(const std::string& path, const RowSink& sink)
{
    bool anyUtf8 = false;
    std::int64_t otherLine = 0;
    const char* otherField = "";
    auto look = [&](std::string_view field, std::int64_t line, const char* name) {
        if (FindNonAscii(field) == std::string_view::npos)
            return;
        if (IsValidUtf8(field))
            anyUtf8 = true;
        else if (!otherLine)
            otherLine = line, otherField = name;
    };
    ReadImportFile(path, [&](const ListedMessage& m) {
        look(m.number, m.line, "Nummer");
        look(m.text, m.line + 1, "Text");
    }, kListLineLimit);
    if (anyUtf8 && otherLine) {
        throw ExportError(path + ": Zeile " + IntToStr(otherLine) +
                          ": " + otherField + " ist kein UTF-8, die Datei mischt UTF-8 mit einer anderen Kodierung; "
                          "bitte ganz als UTF-8 speichern");
    }
    ReadImportFile(path, [&](const ListedMessage& m) {
        if (anyUtf8)
            sink(TextRow(m.line, std::string(m.number), std::string(m.text)));
        else
            sink(TextRow(m.line, Cp1252ToUtf8(m.number), Cp1252ToUtf8(m.text)));
    }, kListLineLimit);
    return {};
}

constexpr std::string_view kJsonExpected = "erwartet wird eine Meldungsliste, wie export --format json sie schreibt";

// A JSON list as export writes it: {"sources": [{"messages": [{"number",
// "text", "translations", "class", "review"}...], "block"}...]}. Each
// source's messages wait for its block name, which follows them; the
// document's other values are dropped as they are read, and the file is
// read a piece at a time. A row is the line of its message's "number".
bool IsJsonFile(const std::string& path)
{
    bool json = false;
    bool decided = false;
    bool first = true;
    ForEachChunk(path, [&](std::string_view piece) {
        if (first && piece.starts_with(kByteOrderMark))
            piece.remove_prefix(kByteOrderMark.size());
        first = false;
        if (decided)
            return;
        const std::size_t at = piece.find_first_not_of(" \t\r\n");
        if (at != std::string_view::npos) {
            json = piece[at] == '{';
            decided = true;
        }
    });
    return json;
}

// A file pulled byte by byte, a piece at a time, for the JSON parser;
// counts the lines it has handed out.
class PulledFile {
public:
    explicit PulledFile(const std::string& path) : piece_(kChunk)
    {
        if (const platform::Error err = platform::OpenForReading(path, file_); err != 0)
            throw IoError::FromNative(err);
        Fill();
        if (std::string_view(piece_.data(), got_).starts_with(kByteOrderMark))
            at_ = kByteOrderMark.size();
    }
    ~PulledFile() { platform::CloseQuietly(file_); }
    PulledFile(const PulledFile&) = delete;
    PulledFile& operator=(const PulledFile&) = delete;

    bool AtEnd()
    {
        if (at_ == got_)
            Fill();
        return at_ == got_;
    }
    char Current() const { return piece_[at_]; }
    void Advance()
    {
        line_ += piece_[at_] == '\n';
        ++at_;
    }
    std::int64_t Line() const noexcept { return line_; }

    class Iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = char;
        using difference_type = std::ptrdiff_t;
        using pointer = const char*;
        using reference = char;

        explicit Iterator(PulledFile* file = nullptr) : file_(file) {}
        char operator*() const { return file_->Current(); }
        Iterator& operator++()
        {
            file_->Advance();
            return *this;
        }
        bool operator==(const Iterator& other) const { return AtEnd() == other.AtEnd(); }
        bool operator!=(const Iterator& other) const { return !(*this == other); }

    private:
        bool AtEnd() const { return file_ == nullptr || file_->AtEnd(); }
        PulledFile* file_;
    };

private:
    void Fill()
    {
        at_ = got_ = 0;
        if (const platform::Error err = platform::Read(file_, piece_.data(), piece_.size(), got_); err != 0)
            throw IoError::FromNative(err);
    }

    platform::Handle file_ = platform::kNoHandle;
    std::vector<char> piece_;
    std::size_t at_ = 0;
    std::size_t got_ = 0;
    std::int64_t line_ = 1;
};

// Deeper than a message list nests (its translations stand five levels
// down); deeper ones are refused before the parser holds them.
constexpr std::size_t kMaxJsonDepth = 32;

// The events of the JSON parser to rows: the list's own values are taken as
// they come, anything else is skipped unread, so that memory holds one
// source's rows and the nesting, never the document.
class JsonRows final : public nlohmann::json_sax<nlohmann::json> {
public:
    JsonRows(const std::string& path, PulledFile& file, const RowSink& sink, const TextChoice& choice)
        : path_(path), file_(file), sink_(sink), choice_(choice), blocks_(path, choice)
    {
    }

    std::string Finish()
    {
        if (!sources_)
            Fail("keine Meldungsliste, „sources“ fehlt");
        return blocks_.Block(false);
    }

    bool null() override { return Scalar(nullptr, true); }
    bool boolean(bool) override { return Scalar(nullptr, false); }
    bool number_integer(number_integer_t) override { return Scalar(nullptr, false); }
    bool number_unsigned(number_unsigned_t) override { return Scalar(nullptr, false); }
    bool number_float(number_float_t, const string_t&) override { return Scalar(nullptr, false); }
    bool string(string_t& value) override { return Scalar(&value, false); }
    bool binary(binary_t&) override { return Scalar(nullptr, false); }
    bool start_object(std::size_t) override { return Start(true); }
    bool start_array(std::size_t) override { return Start(false); }
    bool end_object() override { return End(); }
    bool end_array() override { return End(); }
    bool key(string_t& key) override
    {
        Frame& frame = frames_.back();
        frame.key = std::move(key);
        if (frame.place == Place::Message && frame.key == "number")
            messageLine_ = file_.Line();
        return true;
    }
    bool parse_error(std::size_t byte, const std::string&, const nlohmann::detail::exception& e) override
    {
        if (e.id == 406)  // a number beyond a double
            FailAt("Zahl außerhalb des Bereichs, den Velmar liest");
        FailAt("kein gültiges JSON (Byte " + IntToStr(static_cast<std::int64_t>(byte)) + ")");
    }

private:
    enum class Place { Root, Sources, Source, Messages, Message, Translations, Review, Skipped };
    struct Frame {
        Place place;
        std::string key;  // an object's last key
    };

    [[noreturn]] void Fail(const std::string& what) const
    {
        throw ExportError(path_ + ": " + what + "; " + std::string(kJsonExpected));
    }
    [[noreturn]] void FailAt(const std::string& what) const { Fail("Zeile " + IntToStr(file_.Line()) + ": " + what); }

    // A text field of the message or source: null is empty, anything but a
    // text is refused where the message (or source) ends.
    void TakeText(std::string* value, bool isNull, std::string& into, const char* key)
    {
        if (value)
            into = std::move(*value);
        else if (isNull)
            into.clear();
        else if (!badKey_)
            badKey_ = key;
    }

    bool Scalar(std::string* value, bool isNull)
    {
        if (frames_.empty())
            FailAt("keine Meldungsliste");
        Frame& frame = frames_.back();
        const std::string& key = frame.key;
        switch (frame.place) {
        case Place::Root:
            if (key == "sources")
                FailAt("„sources“ ist keine Liste");
            break;
        case Place::Sources:
            FailAt("ein Eintrag in „sources“ ist kein Objekt");
        case Place::Source:
            if (key == "messages")
                FailAt("„messages“ ist keine Liste");
            if (key == "block") {
                if (value)
                    block_ = std::move(*value);
                else if (!isNull)
                    badBlock_ = true;
            }
            break;
        case Place::Messages:
            FailAt("eine Meldung ist kein Objekt");
        case Place::Message:
            if (key == "number")
                TakeText(value, isNull, row_.number, "number");
            else if (key == "text")
                TakeText(value, isNull, row_.text, "text");
            else if (key == "class")
                TakeText(value, isNull, row_.alarmClass, "class");
            else if (key == "name")
                TakeText(value, isNull, row_.name, "name");
            break;
        case Place::Translations:
            if (!value && !isNull)
                Refuse("\"translations\": „" + key + "“ ist kein Text");
            Translation(key, value ? std::move(*value) : std::string());
            break;
        case Place::Review:
            if (!value)
                Refuse("\"review\" nennt einen Wert, der kein Sprachcode ist");
            row_.review.push_back(std::move(*value));
            break;
        case Place::Skipped:
            break;
        }
        return true;
    }

    bool Start(bool object)
    {
        if (frames_.size() >= kMaxJsonDepth)
            FailAt("JSON tiefer als " + IntToStr(static_cast<std::int64_t>(kMaxJsonDepth)) + " Ebenen verschachtelt");
        Place place = Place::Skipped;
        if (frames_.empty()) {
            if (!object)
                FailAt("keine Meldungsliste");
            place = Place::Root;
        } else {
            const std::string& key = frames_.back().key;
            switch (frames_.back().place) {
            case Place::Root:
                if (key == "sources") {
                    if (object)
                        FailAt("„sources“ ist keine Liste");
                    sources_ = true;
                    place = Place::Sources;
                }
                break;
            case Place::Sources:
                if (!object)
                    FailAt("ein Eintrag in „sources“ ist kein Objekt");
                place = Place::Source;
                block_.clear();
                badBlock_ = false;
                break;
            case Place::Source:
                if (key == "messages") {
                    if (object)
                        FailAt("„messages“ ist keine Liste");
                    place = Place::Messages;
                } else if (key == "block") {
                    badBlock_ = true;
                }
                break;
            case Place::Messages:
                if (!object)
                    FailAt("eine Meldung ist kein Objekt");
                place = Place::Message;
                row_ = TextRow{};
                messageLine_ = file_.Line();
                break;
            case Place::Message:
                if (key == "translations" && object)
                    place = Place::Translations;
                else if (key == "review" && !object)
                    place = Place::Review;
                else if ((key == "number" || key == "text" || key == "class" || key == "name") && !badKey_)
                    badKey_ = key == "number" ? "number" : key == "text" ? "text" : key == "class" ? "class" : "name";
                break;
            case Place::Translations:
                Refuse("\"translations\": „" + key + "“ ist kein Text");
            case Place::Review:
                Refuse("\"review\" nennt einen Wert, der kein Sprachcode ist");
            case Place::Skipped:
                break;
            }
        }
        frames_.push_back({place, {}});
        return true;
    }

    bool End()
    {
        const Place place = frames_.back().place;
        frames_.pop_back();
        if (place == Place::Message) {
            const std::int64_t row = messageLine_;
            if (badKey_)
                throw ExportError(path_ + ": Zeile " + IntToStr(row) + ": \"" + badKey_ + "\" ist kein Text");
            row_.row = row;
            if (TrimBlanks(row_.alarmClass).empty())
                row_.alarmClass.clear();
            // "en-us" reviews the translation "en-US".
            for (std::string& named : row_.review) {
                for (const auto& [c, text] : row_.translations) {
                    if (CaselessKey(c) == CaselessKey(named))
                        named = c;
                }
            }
            if (choice_.languages && choice_.languages->empty() && !row_.translations.empty()) {
                choice_.languages->push_back(kListLanguage);
                for (const auto& [code, text] : row_.translations)
                    choice_.languages->push_back(code);
            }
            // The language chosen reads its own text, as in a table.
            for (auto at = row_.translations.begin(); at != row_.translations.end(); ++at) {
                if (CaselessKey(at->first) == CaselessKey(choice_.language)) {
                    row_.text = std::move(at->second);
                    row_.translations.erase(at);
                    break;
                }
            }
            pending_.push_back(std::move(row_));
            row_ = TextRow{};
            badKey_ = nullptr;
        } else if (place == Place::Source) {
            if (badBlock_)
                throw ExportError(path_ + ": Zeile " + IntToStr(file_.Line()) + ": \"block\" ist kein Text");
            if (blocks_.Take(block_)) {
                for (TextRow& r : pending_) {
                    r.block = block_;
                    sink_(std::move(r));
                }
            }
            pending_.clear();
        }
        return true;
    }

    // A translation's code as --languages takes it, each once: a language
    // twice would lose one of its texts.
    void Translation(const std::string& code, std::string text)
    {
        if (const auto fault = CodeFault(code))
            Refuse("\"translations\": " + *fault);
        for (const auto& [other, t] : row_.translations) {
            if (other == code)
                Refuse("\"translations\": die Sprache " + code + " steht zweimal");
            if (CaselessKey(other) == CaselessKey(code))
                Refuse("\"translations\": die Sprache " + code + " steht zweimal (auch „" + other + "“)");
        }
        row_.translations.emplace_back(code, std::move(text));
    }

    // A message's value that the list cannot hold, at the message's line.
    [[noreturn]] void Refuse(const std::string& what) const
    {
        throw ExportError(path_ + ": Zeile " + IntToStr(messageLine_) + ": " + what);
    }

    const std::string& path_;
    PulledFile& file_;
    const RowSink& sink_;
    const TextChoice& choice_;
    BlockChoice blocks_;
    std::vector<Frame> frames_;
    bool sources_ = false;
    std::vector<TextRow> pending_;  // one source's
    TextRow row_;                   // the message being read
    std::int64_t messageLine_ = 1;  // the line of its "number", else of its start
    const char* badKey_ = nullptr;  // its first field that is no text
    std::string block_;             // the source's
    bool badBlock_ = false;         // its block is no text
};

std::string FromJson(const std::string& path, const RowSink& sink, const TextChoice& choice)
{
    PulledFile file(path);
    JsonRows rows(path, file, sink, choice);
    nlohmann::json::sax_parse(PulledFile::Iterator(&file), PulledFile::Iterator(), &rows);
    return rows.Finish();
}

enum class FileKind { Other, Workbook, OpenDocument, Compound };

// The kind from the first bytes: a ZIP archive is an .xlsx workbook, or an
// OpenDocument table, whose first entry names its type; an OLE compound file
// is an Excel 97-2003 workbook or an encrypted one.
FileKind KindOf(const std::string& path)
{
    platform::Handle file = platform::kNoHandle;
    if (platform::OpenForReading(path, file) != 0)
        return FileKind::Other;
    char head[128] = {};
    std::size_t got = 0;
    const bool read = platform::Read(file, head, sizeof head, got) == 0;
    platform::CloseQuietly(file);
    const std::string_view bytes(head, read ? got : 0);
    if (bytes.starts_with("PK\x03\x04"))
        return bytes.find("application/vnd.oasis.opendocument") != std::string_view::npos ? FileKind::OpenDocument
                                                                                          : FileKind::Workbook;
    if (bytes.starts_with("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return FileKind::Compound;
    return FileKind::Other;
}

// An encrypted workbook is a compound file with the stream
// "EncryptedPackage", its name in UTF-16.
bool IsEncrypted(const std::string& path)
{
    static const std::string kName = [] {
        std::string name;
        for (char c : std::string_view("EncryptedPackage"))
            name += std::string{c, '\0'};
        return name;
    }();
    std::string carry;
    bool found = false;
    ForEachChunk(path, [&](std::string_view piece) {
        if (found)
            return;
        carry.append(piece);
        found = carry.find(kName) != std::string::npos;
        carry.erase(0, carry.size() - std::min(carry.size(), kName.size()));
    });
    return found;
}

}  // namespace

bool IsSpreadsheetFile(const std::string& path)
{
    return KindOf(path) != FileKind::Other;
}

std::string ReadTextTable(const std::string& path, const std::string& sheet, const RowSink& row,
                          const TextChoice& choice, std::vector<std::string>* notes)
{
    if (!FileExists(path))
        throw ExportError(MissingFileReason("Tabelle", path));
    switch (KindOf(path)) {
    case FileKind::Workbook:
        return FromXlsx(path, sheet, row, choice, notes);
    case FileKind::OpenDocument:
        throw ExportError(path + ": eine OpenDocument-Tabelle (.ods) kann Velmar nicht lesen; bitte als "
                          "„Excel 2007-365 (.xlsx)“ oder als „Text CSV (.csv)“ in UTF-8 speichern");
    case FileKind::Compound:
        if (IsEncrypted(path)) {
            throw ExportError(path + ": die Arbeitsmappe ist mit einem Kennwort verschlüsselt; bitte ohne "
                              "Kennwort als „Excel-Arbeitsmappe (.xlsx)“ speichern");
        }
        throw ExportError(path + ": eine Arbeitsmappe im alten Format .xls (Excel 97-2003) kann Velmar nicht "
                          "lesen; bitte als „Excel-Arbeitsmappe (.xlsx)“ oder „CSV UTF-8“ speichern");
    case FileKind::Other:
        break;
    }
    if (!sheet.empty())
        throw ExportError(path + ": --sheet gilt nur für Excel-Arbeitsmappen (.xlsx)");
    if (IsImportFile(path))
        return FromImportFile(path, row);
    if (IsJsonFile(path))
        return FromJson(path, row, choice);
    return FromCsv(path, row, choice, notes);
}

void ReadDelimitedFile(const std::string& path, char separator, const FieldsSink& record)
{
    if (!FileExists(path))
        throw ExportError(MissingFileReason("Datei", path));
    struct Enough {};
    try {
        DelimitedRecords(path, separator, [&](Record&& r) {
            if (!record(r.line, r.fields))
                throw Enough{};
        });
    } catch (const Enough&) {
    } catch (const TooLarge& e) {
        throw ExportError(path + ": Zeile " + IntToStr(e.line) + ": " + e.what);
    }
}

TableChoices ChoicesOf(const std::string& path, const std::string& sheet)
{
    TableChoices choices;
    if (KindOf(path) == FileKind::Workbook)
        choices.sheets = XlsxWorkbook(path).SheetNames();
    TextChoice every;
    every.everyBlock = true;
    every.language.clear();
    every.languages = &choices.languages;
    // The blocks of the sheet that would be read (the first of a list of
    // several, not all of them, as a list of translations is read).
    std::string read = sheet;
    if (read.empty() && choices.sheets.size() > 1 &&
        std::find(choices.sheets.begin(), choices.sheets.end(), kDiscreteSheet) == choices.sheets.end())
        read = choices.sheets.front();
    std::set<std::string> seen;
    ReadTextTable(path, read, [&](TextRow&& row) {
        if (!row.block.empty() && seen.insert(row.block).second)
            choices.blocks.push_back(row.block);
    }, every);
    return choices;
}

TextTable ReadTextTable(const std::string& path, const std::string& sheet)
{
    TextTable table;
    table.block = ReadTextTable(path, sheet, [&](TextRow&& r) { table.rows.push_back(std::move(r)); });
    return table;
}

std::string_view UnquotedBlockName(std::string_view name)
{
    name = TrimBlanks(name);
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
        name = name.substr(1, name.size() - 2);
    return name;
}

}  // namespace velmar
