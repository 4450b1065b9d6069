/*
 * Turns delimited text into records and finds out which separator a table uses. Decoded text
 * enters CsvRecords::Feed, which passes it to libcsv one line at a time; the callbacks gather
 * fields in current_ and ended records in done_, and Deliver hands those to the sink after libcsv
 * returns. The flag stopped_, set by a fault or by the sink, ends all further work. Pieces must be
 * fed in file order, followed by Finish, without which a last record lacking a line end is lost.
 */
#include "table/csv_records.h"

#include <csv.h>

#include <algorithm>

#include "base/blanks.h"
#include "base/numbers.h"
#include "base/utf8.h"
#include "table/column_names.h"
#include "table/spreadsheet_limits.h"
#include "table/table_error.h"
#include "table/text_encoding.h"

namespace velmar {

namespace {

// More bytes are surely more characters than a cell holds.
constexpr std::size_t kMaxFieldBytes = 4 * kMaxCellCharacters;

const std::string& LongFieldReason()
{
    static const std::string reason =
        "Feld länger als " + IntToStr(static_cast<std::int64_t>(kMaxCellCharacters)) + " Zeichen";
    return reason;
}

}  // namespace

bool IsEmptyRecord(const Record& record)
{
    // A record without fields counts as empty as well.
    return std::all_of(record.fields.begin(), record.fields.end(), [](const std::string& f) { return f.empty(); });
}

bool IsDigitField(std::string_view field)
{
    field = TrimBlanks(field);
    return !field.empty() && field.find_first_not_of("0123456789") == std::string_view::npos;
}

CsvRecords::CsvRecords(char separator, RecordSink sink) : parser_(std::make_unique<csv_parser>()), sink_(std::move(sink))
{
    // With no options set, libcsv tolerates stray quotes and reports no record for a blank line,
    // so the LF of a CR LF pair adds none.
    csv_init(parser_.get(), 0);
    csv_set_delim(parser_.get(), static_cast<unsigned char>(separator));
    // Blanks belong to a field, as RFC 4180 has it.
    csv_set_space_func(parser_.get(), [](unsigned char) { return 0; });
    // libcsv grows a field by this much at a time: its 128 bytes would
    // copy a long field over and over.
    csv_set_blk_size(parser_.get(), 16 * 1024);
}

CsvRecords::~CsvRecords()
{
    csv_free(parser_.get());
}

bool CsvRecords::Feed(std::string_view text)
{
    std::string joined;
    if (!held_.empty()) {
        // `text` is made to view `joined`, which therefore has to outlive the loop below.
        joined = std::move(held_) + std::string(text);
        held_.clear();
        text = joined;
    }
    std::size_t start = 0;
    while (start < text.size() && !stopped_) {
        // U+FEFF at a record's start (libcsv's ROW_NOT_BEGUN) is a
        // byte-order mark of a file joined on, no text; the piece may end
        // inside it.
        if (parser_->pstate == 0) {
            const std::string_view rest = text.substr(start);
            if (rest.starts_with(kByteOrderMark)) {
                start += kByteOrderMark.size();
            } else if (rest.size() < kByteOrderMark.size() && kByteOrderMark.starts_with(rest)) {
                // One or two bytes wait here for the next piece; if none comes, Finish parses them
                // as ordinary text.
                held_ = rest;
                break;
            }
        }
        const std::size_t at = text.find_first_of("\r\n", start);
        const std::size_t end = at == std::string_view::npos ? text.size() : at + 1;
        if (parser_->pstate == 0)
            rowLine_ = line_;  // a record begun here begins on this line
        csv_parse(parser_.get(), text.data() + start, end - start, Field, RecordEnd, this);
        // Field sees a field only when it is complete; entry_pos shows how far an unfinished one
        // has grown, which catches an unclosed quote before it swallows the file.
        if (!fault_ && parser_->entry_pos > kMaxFieldBytes) {
            fault_ = CsvFault{line_, LongFieldReason()};
            stopped_ = true;
        }
        if (!Deliver())
            break;
        if (at == std::string_view::npos) {
            afterCr_ = false;
            break;
        }
        if (!(text[at] == '\n' && afterCr_ && at == start))
            ++line_;
        afterCr_ = text[at] == '\r';
        start = end;
    }
    return !stopped_;
}

bool CsvRecords::Finish()
{
    if (!held_.empty() && !stopped_) {
        const std::string rest = std::move(held_);
        held_.clear();
        rowLine_ = line_;
        csv_parse(parser_.get(), rest.data(), rest.size(), Field, RecordEnd, this);
    }
    // Ends a last record that has no line end behind it.
    if (!stopped_)
        csv_fini(parser_.get(), Field, RecordEnd, this);
    Deliver();
    return !stopped_;
}

void CsvRecords::CheckFault(const std::string& path) const
{
    // A stop by the sink leaves fault_ empty and so throws nothing.
    if (fault_)
        throw TableError(path, fault_->line, fault_->reason);
}

// libcsv's callbacks throw nothing: a fault is noted and ends the reading
// once libcsv has returned.
void CsvRecords::Field(void* data, std::size_t size, void* self)
{
    auto* me = static_cast<CsvRecords*>(self);
    // libcsv goes on through its buffer after a stop, so later callbacks must do nothing.
    if (me->stopped_)
        return;
    // The first field fixes the record's line, taken from rowLine_ because line_ may have moved on
    // within a quoted field.
    if (me->current_.fields.empty())
        me->current_.line = me->rowLine_;
    // Tested before adding, so the fields up to the limit stay in current_, where FirstRow can
    // fetch them.
    if (me->current_.fields.size() >= kMaxColumns) {
        me->fault_ =
            CsvFault{me->current_.line, "mehr als " + IntToStr(static_cast<std::int64_t>(kMaxColumns)) + " Spalten"};
        me->stopped_ = true;
        return;
    }
    if (size > kMaxFieldBytes) {
        me->fault_ = CsvFault{me->line_, LongFieldReason()};
        me->stopped_ = true;
        return;
    }
    me->current_.fields.emplace_back(static_cast<const char*>(data), size);
}

void CsvRecords::RecordEnd(int, void* self)
{
    auto* me = static_cast<CsvRecords*>(self);
    if (me->stopped_)
        return;
    me->done_.push_back(std::move(me->current_));
    // The next call of Field tells a new record by its empty field list, which a moved-from record
    // does not guarantee.
    me->current_ = Record{};
}

bool CsvRecords::Deliver()
{
    for (Record& record : done_) {
        if (stopped_)
            break;
        // The record for which the sink returns false has already been handed over; those behind
        // it are dropped.
        if (!sink_(std::move(record)))
            stopped_ = true;
    }
    done_.clear();
    return !stopped_;
}

std::vector<std::string> FirstRow(std::string_view text, char separator)
{
    std::vector<std::string> first;
    CsvRecords parser(separator, [&](Record&& r) {
        if (IsEmptyRecord(r) || IsCommentRecord(r.fields))
            return true;
        first = std::move(r.fields);
        return false;
    });
    // A stopped parser has found its row or a fault; otherwise Finish brings out a row without a
    // line end.
    if (parser.Feed(text))
        parser.Finish();
    if (first.empty() && parser.Fault())
        first = std::move(parser.PendingFields());
    return first;
}

char Separator(std::string_view text)
{
    constexpr char kCandidates[] = {';', ',', '\t'};
    // Every candidate is tried for a header before any is tried for a number, so a header under
    // tab beats a number under ";".
    for (char c : kCandidates) {
        const auto row = FirstRow(text, c);
        if (std::any_of(row.begin(), row.end(), [](const std::string& f) { return ListColumnNamed(f) == ListColumn::Text; }))
            return c;
    }
    for (char c : kCandidates) {
        const auto row = FirstRow(text, c);
        // Two fields are required because a lone number looks the same under every separator.
        // "17,Motor" is one non-numeric field under ";" but gives "17" under ",".
        if (row.size() >= 2 && IsDigitField(row[0]))
            return c;
    }
    return ';';
}

bool IsTableStart(std::string_view line)
{
    for (char c : {';', ',', '\t'}) {
        const auto row = FirstRow(line, c);
        const bool named = std::any_of(row.begin(), row.end(),
                                       [](const std::string& f) { return ListColumnNamed(f) != ListColumn::None; });
        if (named || (row.size() >= 2 && IsDigitField(row[0])))
            return true;
    }
    return false;
}

void ReadDelimitedRecords(const std::string& path, char separator, const RecordSink& sink, std::size_t pieceSize)
{
    Decoder decoder(EncodingOfFile(path), path);
    CsvRecords parser(separator, sink);
    bool whole = true;
    ForEachChunk(path, [&](std::string_view piece) { return whole = parser.Feed(decoder.Decode(piece)); }, pieceSize);
    // Checked before `whole`, since a fault also makes Feed return false and would otherwise pass
    // for the sink's own stop.
    parser.CheckFault(path);
    if (!whole)
        return;  // the sink has had enough
    decoder.Finish();
    parser.Finish();
    parser.CheckFault(path);
}

void ReadCsvRecords(const std::string& path, const RecordSink& sink, std::size_t pieceSize)
{
    const Encoding encoding = EncodingOfFile(path);
    Decoder decoder(encoding, path);
    std::optional<CsvRecords> parser;
    std::string start;  // the first kFilePiece bytes, whatever the pieces, until the separator is known
    auto begin = [&] {
        // The gathered text serves twice, first to choose the separator and then as the parser's
        // first input, so nothing is read again from the file.
        parser.emplace(Separator(start), sink);
        const bool going = parser->Feed(start);
        start.clear();
        start.shrink_to_fit();
        return going;
    };
    bool whole = true;
    ForEachChunk(path, [&](std::string_view piece) {
        const std::string text = decoder.Decode(piece);
        if (parser)
            return whole = parser->Feed(text);
        start += text;
        // While too little is gathered the comparison alone yields true and reading goes on; after
        // that the result is that of begin().
        return whole = start.size() < kFilePiece || begin();
    }, pieceSize);
    if (parser)
        parser->CheckFault(path);
    if (!whole)
        return;
    decoder.Finish();
    // A file shorter than kFilePiece gets its parser only here. The result can be ignored, as
    // Finish does no parsing once stopped and CheckFault still reports a fault.
    if (!parser)
        begin();
    parser->Finish();
    parser->CheckFault(path);
}

}  // namespace velmar
