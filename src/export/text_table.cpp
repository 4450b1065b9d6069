#include "export/text_table.h"

#include <csv.h>

#include <algorithm>
#include <optional>

#include "base/cp1252.h"
#include "base/file_names.h"
#include "base/io_error.h"
#include "base/numbers.h"
#include "base/platform.h"
#include "base/utf8.h"
#include "engine/import_file.h"
#include "export/message_table.h"
#include "export/text_protection.h"
#include "export/xlsx_reader.h"

namespace velmar {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string ReadWhole(const std::string& path)
{
    platform::Handle file = platform::kNoHandle;
    if (const platform::Error err = platform::OpenForReading(path, file); err != 0)
        throw IoError::FromNative(err);
    std::string bytes;
    char block[64 * 1024];
    for (;;) {
        std::size_t got = 0;
        if (const platform::Error err = platform::Read(file, block, sizeof block, got); err != 0) {
            platform::CloseQuietly(file);
            throw IoError::FromNative(err);
        }
        if (got == 0)
            break;
        bytes.append(block, got);
    }
    platform::CloseQuietly(file);
    return bytes;
}

struct Record {
    std::int64_t line = 0;
    std::vector<std::string> fields;
};

// libcsv, fed line by line so that each record knows the line it begins on.
class CsvRecords {
public:
    explicit CsvRecords(char separator)
    {
        csv_init(&parser_, 0);
        csv_set_delim(&parser_, static_cast<unsigned char>(separator));
        // Blanks belong to a field, as RFC 4180 has it.
        csv_set_space_func(&parser_, [](unsigned char) { return 0; });
    }
    ~CsvRecords() { csv_free(&parser_); }
    CsvRecords(const CsvRecords&) = delete;
    CsvRecords& operator=(const CsvRecords&) = delete;

    std::vector<Record> Parse(std::string_view text)
    {
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find('\n', start);
            end = end == std::string_view::npos ? text.size() : end + 1;
            ++line_;
            csv_parse(&parser_, text.data() + start, end - start, Field, RecordEnd, this);
            start = end;
        }
        csv_fini(&parser_, Field, RecordEnd, this);
        return std::move(records_);
    }

private:
    static void Field(void* data, std::size_t size, void* self)
    {
        auto* me = static_cast<CsvRecords*>(self);
        if (me->current_.fields.empty())
            me->current_.line = me->line_;
        me->current_.fields.emplace_back(static_cast<const char*>(data), size);
    }
    static void RecordEnd(int, void* self)
    {
        auto* me = static_cast<CsvRecords*>(self);
        me->records_.push_back(std::move(me->current_));
        me->current_ = Record{};
    }

    csv_parser parser_{};
    std::int64_t line_ = 0;
    Record current_;
    std::vector<Record> records_;
};

std::int64_t LineAt(std::string_view text, std::size_t pos)
{
    return 1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(pos), '\n');
}

std::string Hex(unsigned char b)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    return std::string("0x") + kHex[b >> 4] + kHex[b & 0xF];
}

bool IsAsciiLetter(unsigned char c) noexcept
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// UTF-16 with its byte-order mark (Excel's "Unicode text") as UTF-8.
std::string FromUtf16(std::string_view bytes, bool bigEndian, const std::string& path)
{
    std::string out;
    out.reserve(bytes.size());
    std::int64_t line = 1;
    auto unit = [&](std::size_t i) -> char32_t {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        return bigEndian ? (char32_t(a) << 8 | b) : (char32_t(b) << 8 | a);
    };
    if (bytes.size() % 2 != 0)
        throw ExportError(path + ": UTF-16-Datei mit ungerader Länge, sie ist unvollständig");
    for (std::size_t i = 2; i < bytes.size(); i += 2) {
        char32_t cp = unit(i);
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 3 < bytes.size() && unit(i + 2) >= 0xDC00 &&
            unit(i + 2) <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
            i += 2;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            throw ExportError(path + ": Zeile " + IntToStr(line) + ": kein gültiges UTF-16");
        }
        if (cp == '\n')
            ++line;
        AppendUtf8(out, cp);
    }
    return out;
}

// The table's bytes as UTF-8: UTF-8 with or without byte-order mark, UTF-16
// with one, or code page 1252. What fits none of them for sure is refused:
// UTF-8 beside bytes that are no UTF-8 (a file edited in two encodings),
// bytes that code page 1252 does not have, and code page 1252 punctuation
// between two letters, where code page 850 ("CSV (MS-DOS)") has its umlauts.
std::string AsUtf8(std::string bytes, const std::string& path)
{
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF"))
        return FromUtf16(bytes, bytes[0] == '\xFE', path);
    const bool marked = bytes.starts_with(kByteOrderMark);
    if (marked)
        bytes.erase(0, kByteOrderMark.size());
    std::size_t firstUtf8 = std::string::npos;
    std::size_t firstOther = std::string::npos;
    for (std::size_t pos = FindNonAscii(bytes); pos != std::string::npos; ) {
        const Utf8Char ch = DecodeUtf8(bytes, pos);
        if (ch.valid && firstUtf8 == std::string::npos)
            firstUtf8 = pos;
        if (!ch.valid && firstOther == std::string::npos)
            firstOther = pos;
        if (firstUtf8 != std::string::npos && firstOther != std::string::npos)
            break;
        pos = FindNonAscii(bytes, pos + ch.length);
    }
    if (firstOther == std::string::npos)
        return bytes;
    const std::string where = path + ": Zeile " + IntToStr(LineAt(bytes, firstOther)) + ": ";
    if (marked || firstUtf8 != std::string::npos) {
        throw ExportError(where + "Byte " + Hex(static_cast<unsigned char>(bytes[firstOther])) +
                          " ist kein UTF-8, die Datei mischt UTF-8 mit einer anderen Kodierung; "
                          "bitte ganz als UTF-8 speichern");
    }
    for (std::size_t pos = FindNonAscii(bytes); pos != std::string::npos; pos = FindNonAscii(bytes, pos + 1)) {
        const auto b = static_cast<unsigned char>(bytes[pos]);
        const std::string here = path + ": Zeile " + IntToStr(LineAt(bytes, pos)) + ": Byte " + Hex(b);
        if (b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D) {
            throw ExportError(here + " gibt es in Codepage 1252 nicht; die Kodierung ist nicht zu "
                                     "erkennen (Codepage 850, „CSV (MS-DOS)“?). Bitte als „CSV UTF-8“ speichern");
        }
        if (b >= 0x80 && b <= 0x9F && pos > 0 && pos + 1 < bytes.size() &&
            IsAsciiLetter(static_cast<unsigned char>(bytes[pos - 1])) &&
            IsAsciiLetter(static_cast<unsigned char>(bytes[pos + 1]))) {
            throw ExportError(here + " zwischen zwei Buchstaben: Codepage 1252 oder 850 („CSV (MS-DOS)“) "
                                     "ist nicht zu unterscheiden. Bitte als „CSV UTF-8“ speichern");
        }
    }
    return Cp1252ToUtf8(bytes);
}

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

enum class Column { None, Number, Text, Block };

// Header words, compared without case. An alarm workbook (export --format
// hmi-alarms) reads back too: its ID is the number, its first
// "Alarm text [xx-XX]" the text, its trigger tag the block.
Column ColumnNamed(const std::string& header)
{
    const std::string name = Folded(header);
    if (name == "nummer" || name == "nr" || name == "meldungsnummer" || name == "meldenummer" || name == "id")
        return Column::Number;
    if (name == "text" || name == "meldetext" || name == "meldung" || name == "meldungstext" ||
        name.starts_with("alarm text ["))
        return Column::Text;
    if (name == "baustein" || name == "trigger tag")
        return Column::Block;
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

bool IsDigits(std::string_view s)
{
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
}

// The fields of the first row that holds any, under `separator`.
std::vector<std::string> FirstRow(std::string_view text, char separator)
{
    CsvRecords parser(separator);
    const std::size_t end = std::min(text.size(), std::size_t{64 * 1024});
    for (Record& r : parser.Parse(text.substr(0, end))) {
        if (!IsEmpty(r))
            return std::move(r.fields);
    }
    return {};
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

TextTable FromRecords(std::vector<Record> records, const std::string& path, bool marked)
{
    std::size_t numberColumn = 0;
    std::size_t textColumn = 1;
    std::optional<std::size_t> blockColumn = 3;
    // A header row names its columns; without one they stand as export
    // writes them.
    auto first = std::find_if_not(records.begin(), records.end(), IsEmpty);
    if (first != records.end() &&
        std::any_of(first->fields.begin(), first->fields.end(),
                    [](const std::string& f) { return ColumnNamed(f) != Column::None; })) {
        std::optional<std::size_t> number;
        std::optional<std::size_t> text;
        blockColumn.reset();
        for (std::size_t c = 0; c < first->fields.size(); ++c) {
            const Column kind = ColumnNamed(first->fields[c]);
            if (kind == Column::Number && !number)
                number = c;
            else if (kind == Column::Text && !text)
                text = c;
            else if (kind == Column::Block && !blockColumn)
                blockColumn = c;
        }
        if (!number || !text) {
            throw ExportError(path + ": Zeile " + IntToStr(first->line) + ": Kopfzeile ohne Spalte " +
                              (text ? "Nummer" : "Text") + "; " + kExpected);
        }
        numberColumn = *number;
        textColumn = *text;
        records.erase(first);
    }

    TextTable table;
    for (Record& record : records) {
        if (IsEmpty(record))
            continue;
        if (record.fields.size() <= std::max(textColumn, numberColumn)) {
            throw ExportError(path + ": Zeile " + IntToStr(record.line) + ": keine Spalte Text; " + kExpected);
        }
        std::string text = std::move(record.fields[textColumn]);
        if (marked && text.starts_with(kTextMark))
            text.erase(0, 1);
        if (blockColumn && table.block.empty() && record.fields.size() > *blockColumn)
            table.block = marked ? std::string(WithoutTextMark(record.fields[*blockColumn]))
                                 : record.fields[*blockColumn];
        table.rows.push_back({record.line, std::move(record.fields[numberColumn]), std::move(text)});
    }
    return table;
}

TextTable FromCsv(std::string bytes, const std::string& path)
{
    const std::string text = AsUtf8(std::move(bytes), path);
    CsvRecords parser(Separator(text));
    return FromRecords(parser.Parse(text), path, true);
}

TextTable FromXlsx(const std::string& path, const std::string& sheet)
{
    const XlsxWorkbook book(path);
    const std::size_t index = sheet.empty() ? 0 : book.SheetIndex(sheet);
    std::vector<Record> records;
    book.ReadRows(index, [&](XlsxRow&& row) { records.push_back({row.number, std::move(row.cells)}); });
    return FromRecords(std::move(records), path, false);
}

TextTable FromImportFile(const std::string& path)
{
    TextTable table;
    std::string all;  // the texts, to tell their encoding
    ReadImportFile(path, [&](const ListedMessage& m) {
        table.rows.push_back({m.line, std::string(m.number), std::string(m.text)});
    });
    // Written by Velmar in code page 1252, by an editor perhaps in UTF-8: the
    // same rule as for CSV, over the texts.
    bool anyUtf8 = false;
    bool anyOther = false;
    for (const TextRow& row : table.rows) {
        if (FindNonAscii(row.text) == std::string::npos)
            continue;
        (IsValidUtf8(row.text) ? anyUtf8 : anyOther) = true;
    }
    for (TextRow& row : table.rows) {
        if (anyUtf8 && anyOther && !IsValidUtf8(row.text)) {
            throw ExportError(path + ": Zeile " + IntToStr(row.row + 1) +
                              ": Text ist kein UTF-8, die Datei mischt UTF-8 mit einer anderen Kodierung; "
                              "bitte ganz als UTF-8 speichern");
        }
        if (!anyUtf8) {
            row.text = Cp1252ToUtf8(row.text);
            row.number = Cp1252ToUtf8(row.number);
        }
    }
    return table;
}

bool IsWorkbook(const std::string& path)
{
    platform::Handle file = platform::kNoHandle;
    if (platform::OpenForReading(path, file) != 0)
        return false;
    char head[4] = {};
    std::size_t got = 0;
    const bool read = platform::Read(file, head, sizeof head, got) == 0;
    platform::CloseQuietly(file);
    return read && got == 4 && std::string_view(head, 4) == "PK\x03\x04";
}

}  // namespace

TextTable ReadTextTable(const std::string& path, const std::string& sheet)
{
    if (!FileExists(path))
        throw ExportError("Tabelle " + path + " existiert nicht!");
    if (IsWorkbook(path))
        return FromXlsx(path, sheet);
    if (!sheet.empty())
        throw ExportError(path + ": --sheet gilt nur für Excel-Arbeitsmappen (.xlsx)");
    if (IsImportFile(path))
        return FromImportFile(path);
    return FromCsv(ReadWhole(path), path);
}

}  // namespace velmar
