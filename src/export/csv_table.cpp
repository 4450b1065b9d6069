// The message list as CSV for a German spreadsheet program: UTF-8 with a
// byte-order mark, ";" between fields, CR LF after every row, a header row,
// quoting as RFC 4180 gives it; texts a spreadsheet would change carry the
// text mark (text_protection.h).

#include <charconv>
#include <cstdint>
#include <cstring>
#include <optional>

#include "base/utf8.h"
#include "base/cp1252.h"
#include "export/buffered_sink.h"
#include "export/message_table.h"
#include "export/text_protection.h"
#include "table/column_names.h"

namespace velmar {

namespace {

// kOnes times c repeats c in all eight bytes; kHighs picks the top bit of each.
constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
constexpr std::uint64_t kHighs = 0x8080808080808080ULL;

// Whether any byte of the word is `c` (exact for the question "any?").
constexpr bool HasByte(std::uint64_t word, unsigned char c) noexcept
{
    // A byte equal to c becomes 0 here, and 0x00 - 0x01 sets its top bit. The mask ~x drops bytes
    // that had the top bit set before. A borrow can wrongly mark a byte only above a real hit, so
    // the yes or no stays right, but the position is not usable.
    const std::uint64_t x = word ^ (kOnes * c);
    return ((x - kOnes) & ~x & kHighs) != 0;
}

// Works on either encoding, because the four characters are ASCII and their bytes never occur
// inside a longer UTF-8 character.
bool NeedsQuotes(std::string_view field) noexcept
{
    const char* p = field.data();
    const char* const end = p + field.size();
    for (std::uint64_t word; end - p >= 8; p += 8) {
        // memcpy reads the word without needing an aligned address.
        std::memcpy(&word, p, 8);
        if (HasByte(word, ';') || HasByte(word, '"') || HasByte(word, '\r') || HasByte(word, '\n'))
            return true;
    }
    for (; p < end; ++p) {
        if (*p == ';' || *p == '"' || *p == '\r' || *p == '\n')
            return true;
    }
    return false;
}

void AppendBytes(std::string& out, std::string_view bytes, bool utf8)
{
    if (utf8)
        out.append(bytes);
    else
        AppendCp1252AsUtf8(out, bytes);
}

// A field from code page 1252 bytes (`utf8`: UTF-8); quoted, with doubled
// quotes, when it holds a separator, a quote or a line break. `marked`:
// with the text mark.
void AppendField(std::string& out, std::string_view bytes, bool marked = false, bool utf8 = false)
{
    // The mark goes in front before the quoting is decided, so it lands inside the quotes. The
    // second call passes marked as false, which ends the recursion.
    if (marked && NeedsTextMark(bytes)) {
        std::string field(1, kTextMark);
        field.append(bytes);
        AppendField(out, field, false, utf8);
        return;
    }
    if (!NeedsQuotes(bytes)) {
        AppendBytes(out, bytes, utf8);
        return;
    }
    out.push_back('"');
    std::size_t start = 0;
    // Each piece runs up to and including a quote, and a second quote follows it: a"b comes out as
    // "a""b". Cutting at an ASCII byte never splits a UTF-8 character.
    for (std::size_t q = bytes.find('"'); q != std::string_view::npos; q = bytes.find('"', start)) {
        AppendBytes(out, bytes.substr(start, q + 1 - start), utf8);
        out.push_back('"');
        start = q + 1;
    }
    AppendBytes(out, bytes.substr(start), utf8);
    out.push_back('"');
}

// Writes rows into a shared buffer under a single header. SetLanguages and SetNamed must come
// before the first BeginSource, because the header fixes the columns while Add looks at the same
// settings again for each row.
class CsvTable : public MessageTable {
public:
    explicit CsvTable(ByteSink sink) : out_(std::move(sink)) {}

    void SetLanguages(const std::vector<std::string>& languages) override { languages_ = languages; }
    void SetNamed() override { named_ = true; }

    void BeginSource(const std::string&) override { Header(); }

    void Add(const ListedMessage& m, const MessageTranslation* translation) override
    {
        std::string& out = out_.Buffer();
        AppendField(out, m.number);
        out.push_back(';');
        AppendField(out, m.text, true, m.utf8);
        out.push_back(';');
        // A 64-bit number takes at most 20 characters with its sign, so to_chars has room enough.
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, m.line).ptr;
        out.append(digits, end);
        out.push_back(';');
        // The finished field is kept and reused until the block changes, which saves quoting and
        // converting it per row. An empty block at the start matches the initial state and gives
        // an empty field.
        if (m.block != block_) {  // the same for every row of a source
            block_.assign(m.block);
            blockField_.clear();
            AppendField(blockField_, m.block, true);
        }
        out.append(blockField_);
        if (named_) {
            out.push_back(';');
            AppendField(out, m.name, true, true);
        }
        if (languages_) {
            // A row without a translation still gets its separators, so the columns stay aligned
            // with the header.
            static const MessageTranslation kNone;
            const MessageTranslation& t = translation ? *translation : kNone;
            for (const std::string& code : *languages_) {
                out.push_back(';');
                // A language without a text leaves its field empty; the separator is already
                // written.
                const auto text = t.texts.find(code);
                if (text != t.texts.end())
                    AppendField(out, text->second, true, true);
            }
            out.push_back(';');
            AppendField(out, t.alarmClass, true, true);
            out.push_back(';');
            AppendField(out, JoinCodes(t.review), true, true);
        }
        out.append("\r\n");
        // Called after the whole row, so a block handed on here ends at a row's end.
        out_.Written();
    }

    void EndSource(const MessageListInfo&) override {}

    void Finish() override
    {
        // Gives a table without any source its header too. The flush passes on the rest that never
        // filled a block.
        Header();
        out_.Flush();
    }

private:
    void Header()
    {
        // Every source calls this, but the byte-order mark and the header may stand just once, at
        // the start.
        if (headed_)
            return;
        headed_ = true;
        std::string& out = out_.Buffer();
        out.append(kByteOrderMark);
        const char* between = "";
        for (const std::string_view word : kMarkedHeader) {
            out.append(between).append(word);
            between = ";";
        }
        if (named_)
            out.append(";").append(kNameHeader);
        // The order here must match Add: name, languages, class, review.
        if (languages_) {
            for (const std::string& code : *languages_)
                AppendField(out.append(";"), TranslationHeader(code), false, true);
            out.append(";").append(kClassHeader).append(";").append(kReviewHeader);
        }
        out.append("\r\n");
    }

    // Unset means no translation columns at all; an empty list still gives the class and review
    // columns.
    std::optional<std::vector<std::string>> languages_;
    bool headed_ = false;
    bool named_ = false;
    BufferedSink out_;
    std::string block_;
    std::string blockField_;
};

}  // namespace

std::unique_ptr<MessageTable> MakeCsvTable(ByteSink sink)
{
    return std::make_unique<CsvTable>(std::move(sink));
}

}  // namespace velmar
