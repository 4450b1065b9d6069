#include "export/text_table.h"

#include <csv.h>

#include <algorithm>
#include <optional>

#include "base/cp1252.h"
#include "base/file_names.h"
#include "base/io_error.h"
#include "base/numbers.h"
#include "base/platform.h"
#include "engine/import_file.h"
#include "export/message_table.h"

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

// ";" when the first row holds one outside quotes, else "," when it holds
// one, else ";".
char Separator(std::string_view text)
{
    bool quoted = false;
    bool comma = false;
    for (char c : text) {
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && (c == '\r' || c == '\n'))
            break;
        else if (!quoted && c == ';')
            return ';';
        else if (!quoted && c == ',')
            comma = true;
    }
    return comma ? ',' : ';';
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

std::string Folded(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    });
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    while (!s.empty() && s.front() == ' ')
        s.erase(0, 1);
    return s;
}

bool IsEmpty(const Record& record)
{
    return std::all_of(record.fields.begin(), record.fields.end(),
                       [](const std::string& f) { return f.empty(); });
}

TextTable FromCsv(std::string text, const std::string& path)
{
    if (text.starts_with(kByteOrderMark))
        text.erase(0, kByteOrderMark.size());
    else if (!IsValidUtf8(text))
        text = Cp1252ToUtf8(text);
    CsvRecords parser(Separator(text));
    std::vector<Record> records = parser.Parse(text);

    std::size_t numberColumn = 0;
    std::size_t textColumn = 1;
    std::optional<std::size_t> blockColumn = 3;
    // A header row names its columns; without one they stand as export
    // writes them.
    auto first = std::find_if_not(records.begin(), records.end(), IsEmpty);
    if (first != records.end() &&
        std::any_of(first->fields.begin(), first->fields.end(),
                    [](const std::string& f) { return Folded(f) == "nummer"; })) {
        std::optional<std::size_t> found;
        blockColumn.reset();
        for (std::size_t c = 0; c < first->fields.size(); ++c) {
            const std::string name = Folded(first->fields[c]);
            if (name == "nummer")
                numberColumn = c;
            else if (name == "text")
                found = c;
            else if (name == "baustein")
                blockColumn = c;
        }
        if (!found)
            throw ExportError(path + ": Kopfzeile ohne Spalte Text");
        textColumn = *found;
        records.erase(first);
    }

    TextTable table;
    for (Record& record : records) {
        if (IsEmpty(record))
            continue;
        if (record.fields.size() <= std::max(textColumn, numberColumn)) {
            throw ExportError(path + ": Zeile " + IntToStr(record.line) +
                              ": keine Spalte Text (Trennzeichen ; oder ,)");
        }
        if (blockColumn && table.block.empty() && record.fields.size() > *blockColumn)
            table.block = record.fields[*blockColumn];
        table.rows.push_back({record.line, std::move(record.fields[numberColumn]),
                              std::move(record.fields[textColumn])});
    }
    return table;
}

TextTable FromImportFile(const std::string& path)
{
    TextTable table;
    ReadImportFile(path, [&](const ListedMessage& m) {
        table.rows.push_back({m.line, Cp1252ToUtf8(m.number), Cp1252ToUtf8(m.text)});
    });
    return table;
}

}  // namespace

TextTable ReadTextTable(const std::string& path)
{
    if (!FileExists(path))
        throw ExportError("Tabelle " + path + " existiert nicht!");
    if (IsImportFile(path))
        return FromImportFile(path);
    return FromCsv(ReadWhole(path), path);
}

}  // namespace velmar
