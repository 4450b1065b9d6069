/*
 * Matches the messages of one source block with the translations of an earlier list. The
 * constructor streams the table once and files each usable row of the block by name, by number in
 * memory or by number in a scratch file. The Take overloads then hand a row's translation to the
 * message that asks for it and mark the row as taken. NoteVanished reports what is still unmarked,
 * so it belongs after the last Take.
 */
#include "export/translation_list.h"

#include <algorithm>
#include <set>

#include "base/cp1252.h"
#include "base/io_error.h"
#include "base/numbers.h"
#include "base/scratch_file.h"
#include "engine/db_layout.h"
#include "export/block_choice.h"
#include "export/language_codes.h"
#include "export/message_languages.h"
#include "export/message_table.h"
#include "export/text_table.h"

namespace velmar {

namespace {

// "DB 13" and "DB13" are one block.
bool SameBlock(const std::string& a, const std::string& b)
{
    // The comparison is between optional results: where a has a DB number and b has none, they are
    // unequal. Only when a has no number do the spellings decide.
    const auto n = DbNumberOf(a);
    return n ? n == DbNumberOf(b) : a == b;
}

bool Has(const std::vector<std::string>& codes, const std::string& code)
{
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// An entry in the scratch file: its row and number, then its texts each
// behind its length; the counts of translations and reviews before them.
void PutInt(std::string& out, std::uint64_t value, int bytes)
{
    // Lowest byte first, whatever the machine's own order: 300 in 4 bytes becomes 2C 01 00 00.
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void PutText(std::string& out, std::string_view text)
{
    PutInt(out, text.size(), 4);
    out += text;
}

// Reads back what PutInt and PutText wrote, in the same order and widths. at_ never passes the end
// of the bytes, so the subtractions in the length checks cannot wrap.
class Unpacker {
public:
    explicit Unpacker(std::string_view bytes) : bytes_(bytes) {}
    std::uint64_t Int(int bytes)
    {
        if (bytes_.size() - at_ < static_cast<std::size_t>(bytes))
            throw IoError::Own(100);
        std::uint64_t value = 0;
        // The cast to unsigned char keeps a byte from 0x80 up from being sign-extended over the
        // higher bits.
        for (int i = 0; i < bytes; ++i)
            value |= std::uint64_t{static_cast<unsigned char>(bytes_[at_ + i])} << (8 * i);
        at_ += static_cast<std::size_t>(bytes);
        return value;
    }
    std::string Text()
    {
        const std::size_t size = static_cast<std::size_t>(Int(4));
        // The length comes from the file, so it is checked before substr, which would quietly give
        // a shorter text.
        if (bytes_.size() - at_ < size)
            throw IoError::Own(100);
        std::string text(bytes_.substr(at_, size));
        at_ += size;
        return text;
    }

private:
    std::string_view bytes_;
    std::size_t at_ = 0;
};

}  // namespace

TranslationList::TranslationList(const LanguageOptions& options, const std::string& block,
                                 const std::function<bool(std::int32_t)>& numbers, std::size_t budget,
                                 std::int32_t from, bool spill)
    : path_(options.textsList)
{
    // Without a list all maps stay empty, so each Take gives an empty translation and NoteVanished
    // says nothing.
    if (path_.empty())
        return;
    const std::string wanted(UnquotedBlockName(Cp1252ToUtf8(block)));
    // The rows of the source's block, and those that name none.
    bool matched = false;
    std::set<std::string> seen;
    ReadTextTable(path_, {}, [&](TextRow&& row) {
        // Languages are gathered before any row is passed over, so rows of other blocks and rows
        // without a usable number add theirs too.
        AddRowLanguages(row, languages_, seen);
        RefuseLanguageColumns(path_, row.row, languages_.size(), options.languageLimit);
        const auto number = ListNumber(row.number);
        if (!number)
            return;
        const std::string name(UnquotedBlockName(row.block));
        if (!name.empty() && !SameBlock(name, wanted)) {
            // Names are told apart by spelling here, and those beyond kNamedBlocks are dropped.
            if (otherBlocks_.size() < kNamedBlocks && !Has(otherBlocks_, name))
                otherBlocks_.push_back(name);
            return;
        }
        // A row that names no block is kept but proves nothing about the block being in the list.
        matched = matched || !name.empty();
        Entry entry;
        entry.row = row.row;
        entry.number = *number;
        // A named row (a portal block's list) is matched by its name,
        // whatever its number.
        if (row.name.empty() && numbers && !numbers(*number)) {
            // Only numbers 1 to 9999 are recorded; the number is the index, and slot 0 stays
            // unused. The vector is sized when first needed, and later resizes change nothing. The
            // first row of a number stays.
            if (*number >= 1 && *number <= 9999) {
                unwanted_.resize(10000, 0);
                if (unwanted_[static_cast<std::size_t>(*number)] == 0)
                    unwanted_[static_cast<std::size_t>(*number)] = row.row;
            }
            return;
        }
        entry.text = std::move(row.text);
        // Empty texts are left out, so a code found in texts has a translation; the review
        // handling in Take relies on this.
        for (auto& [code, text] : row.translations) {
            if (!text.empty())
                entry.translation.texts.emplace(code, std::move(text));
        }
        entry.translation.alarmClass = std::move(row.alarmClass);
        entry.translation.review = std::move(row.review);
        // Named rows are kept whatever the budget, and only by the reading that starts at number
        // 1, so later parts do not hold them again. Of rows with the same name the first wins.
        if (!row.name.empty()) {
            if (from <= 1)
                byName_.try_emplace(row.name, std::move(entry));
            return;
        }
        // Once a number has been dropped for the budget, it and all higher ones stay out;
        // otherwise the numbers below heldBelow_ would not be the complete range that HeldBelow
        // promises.
        if (*number < from || *number >= heldBelow_)
            return;
        // An estimate: a text of 40 bytes without alarm class and with one "en-US" translation of
        // 30 bytes counts 160 + 40 + 96 + 5 + 30 = 331.
        std::size_t bytes = 160 + entry.text.size() + entry.translation.alarmClass.size();
        for (const auto& [code, text] : entry.translation.texts)
            bytes += 96 + code.size() + text.size();
        entry.bytes = bytes;
        // The first row of a number wins, wherever it is held.
        if (byNumber_.count(*number) > 0 || spilled_.count(*number) > 0)
            return;
        // Spilling goes by arrival, not by number: a later, smaller row may still fit in memory.
        // As held_ then never exceeds the budget, the loop below drops nothing and heldBelow_
        // keeps its start value.
        if (spill && held_ + bytes > budget) {
            Spill(entry);
            return;
        }
        byNumber_.emplace(*number, std::move(entry));
        held_ += bytes;
        // Over the budget the highest numbers go, to be read again later.
        while (held_ > budget && byNumber_.size() > 1) {
            // With a budget of 1000 and rows 1, 2 and 3 of 400 each, the third makes 1200: row 3
            // goes, held_ is 800 and heldBelow_ is 3. The last remaining row is kept even if it
            // alone is over the budget, so a reading in parts moves forward.
            const auto last = std::prev(byNumber_.end());
            held_ -= last->second.bytes;
            heldBelow_ = last->first;
            byNumber_.erase(last);
        }
    }, EveryBlockOf(options));
    // One row naming the wanted block is enough; the other names matter only for the note that it
    // is missing.
    if (matched)
        otherBlocks_.clear();
    block_ = wanted;
}

// Defaulted here because destroying scratch_ needs the complete ScratchFile, which the header only
// declares.
TranslationList::~TranslationList() = default;
TranslationList::TranslationList(TranslationList&&) noexcept = default;
TranslationList& TranslationList::operator=(TranslationList&&) noexcept = default;

// The order and widths written here must match ReadBack field for field. The taken mark is not
// written; it lives in Spilled.
void TranslationList::Spill(const Entry& entry)
{
    std::string out;
    PutInt(out, static_cast<std::uint64_t>(entry.row), 8);
    PutInt(out, static_cast<std::uint32_t>(entry.number), 4);
    PutText(out, entry.text);
    PutText(out, entry.translation.alarmClass);
    PutInt(out, entry.translation.texts.size(), 4);
    for (const auto& [code, text] : entry.translation.texts) {
        PutText(out, code);
        PutText(out, text);
    }
    PutInt(out, entry.translation.review.size(), 4);
    for (const std::string& code : entry.translation.review)
        PutText(out, code);
    // The file is created with the first spilled row, so a list within the budget needs none.
    if (!scratch_)
        scratch_ = std::make_unique<ScratchFile>();
    Spilled spilled;
    // The size before the append is the offset at which this record begins.
    spilled.offset = scratch_->Size();
    spilled.size = static_cast<std::uint32_t>(out.size());
    // The row stays in memory so that NoteVanished can name it without reading the file.
    spilled.row = entry.row;
    scratch_->Append(out);
    spilled_.emplace(entry.number, spilled);
}

TranslationList::Entry TranslationList::ReadBack(const Spilled& spilled)
{
    std::string bytes(spilled.size, '\0');
    if (scratch_->ReadAt(spilled.offset, bytes.data(), bytes.size()) != bytes.size())
        throw IoError::Own(100);
    Unpacker in(bytes);
    Entry entry;
    entry.row = static_cast<std::int64_t>(in.Int(8));
    entry.number = static_cast<std::int32_t>(in.Int(4));
    entry.text = in.Text();
    entry.translation.alarmClass = in.Text();
    for (std::uint64_t n = in.Int(4); n > 0; --n) {
        // Read in a statement of its own: the order in which two arguments of one call are
        // evaluated is not fixed, and code and text could change places.
        std::string code = in.Text();
        entry.translation.texts.emplace(std::move(code), in.Text());
    }
    for (std::uint64_t n = in.Int(4); n > 0; --n)
        entry.translation.review.push_back(in.Text());
    return entry;
}

MessageTranslation TranslationList::Take(std::string_view number, std::string_view text, const NoteSink& note)
{
    const auto n = ListNumber(number);
    if (!n)
        return {};
    const auto it = byNumber_.find(*n);
    if (it == byNumber_.end()) {
        const auto spilled = spilled_.find(*n);
        if (spilled == spilled_.end() || spilled->second.taken)
            return {};
        // Marked as taken only after the read succeeded. The mark must be set on the Spilled
        // record, since this Entry is a temporary copy.
        Entry entry = ReadBack(spilled->second);
        spilled->second.taken = true;
        return Take(entry, IntToStr(*n), Cp1252ToUtf8(text), note);
    }
    if (it->second.taken)
        return {};
    return Take(it->second, IntToStr(*n), Cp1252ToUtf8(text), note);
}

MessageTranslation TranslationList::Take(const ListedMessage& message, const NoteSink& note)
{
    // The overload by number expects code page 1252, hence the conversion of a UTF-8 text.
    if (message.name.empty() || byName_.empty())
        return message.utf8 ? Take(message.number, Utf8ToCp1252(message.text), note)
                            : Take(message.number, message.text, note);
    const auto it = byName_.find(std::string(message.name));
    // A named message that finds no row of its name does not fall back to its number, which may
    // belong to another member.
    if (it == byName_.end() || it->second.taken)
        return {};
    return Take(it->second, std::string(message.name), std::string(message.text), note);
}

MessageTranslation TranslationList::Take(Entry& entry, const std::string& label, const std::string& text,
                                         const NoteSink& note)
{
    entry.taken = true;
    // Each entry is taken once: its translation moves out.
    MessageTranslation result = std::move(entry.translation);
    // A review from the list stays until the translator clears it; one for
    // a language without a translation has nothing to review.
    std::erase_if(result.review, [&](const std::string& code) { return result.texts.count(code) == 0; });
    // Only the translation was moved out, so entry.text is still there to compare. A changed text
    // without translations gives no note, and the alarm class is passed on either way.
    if (entry.text != text && !result.texts.empty()) {
        // A changed text puts every translation up for review, in the
        // list's column order.
        result.review.clear();
        for (const std::string& code : languages_) {
            if (result.texts.count(code) > 0)
                result.review.push_back(code);
        }
        note("Meldung " + label + ": " + (result.review.size() == 1 ? "Übersetzung " : "Übersetzungen ") +
             JoinCodes(result.review) + " zu prüfen, der Text hat sich geändert");
    }
    return result;
}

void TranslationList::NoteVanished(const NoteSink& note) const
{
    // The missing block is noted only if no row was kept or recorded by number.
    if (!otherBlocks_.empty() && byNumber_.empty() && spilled_.empty() && unwanted_.empty()) {
        std::string names;
        for (const std::string& name : otherBlocks_)
            names += (names.empty() ? "„" : ", „") + name + "“";
        note(path_ + ": kein Baustein „" + block_ + "“ in der Liste, nur " + names +
             "; seine Meldungen bleiben ohne Übersetzungen");
    }
    // Gathered from three places and sorted, so the notes come by number. Rows dropped for the
    // budget are not among them; they belong to the reading that starts at HeldBelow.
    std::vector<std::pair<std::int32_t, std::int64_t>> gone;  // number, row
    for (const auto& [number, entry] : byNumber_) {
        if (!entry.taken)
            gone.emplace_back(number, entry.row);
    }
    for (const auto& [number, spilled] : spilled_) {
        if (!spilled.taken)
            gone.emplace_back(number, spilled.row);
    }
    for (std::size_t n = 0; n < unwanted_.size(); ++n) {
        if (unwanted_[n] != 0)
            gone.emplace_back(static_cast<std::int32_t>(n), unwanted_[n]);
    }
    std::sort(gone.begin(), gone.end());
    for (const auto& [number, row] : gone) {
        note(path_ + ": Zeile " + IntToStr(row) + ": Meldung " + IntToStr(number) +
             " steht nicht mehr in der Quelle, ihre Übersetzungen entfallen");
    }
    for (const auto& [name, entry] : byName_) {
        if (!entry.taken)
            note(path_ + ": Zeile " + IntToStr(entry.row) + ": Meldung " + name +
                 " steht nicht mehr in der Quelle, ihre Übersetzungen entfallen");
    }
}

}  // namespace velmar
