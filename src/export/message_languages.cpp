#include "export/message_languages.h"

#include <algorithm>
#include <functional>
#include <set>
#include <unordered_map>

#include "base/blanks.h"
#include "base/cp1252.h"
#include "base/numbers.h"
#include "base/utf8.h"
#include "base/file_names.h"
#include "base/io_error.h"
#include "base/scratch_file.h"
#include "engine/db_layout.h"
#include "engine/import_file.h"
#include "export/message_file.h"
#include "export/message_table.h"
#include "export/block_choice.h"
#include "export/text_table.h"
#include "generator/field_texts.h"

namespace velmar {

namespace {

std::optional<std::int32_t> NumberValue(std::string_view field)
{
    field = TrimBlanks(field);
    if (field.empty() || field.size() > 9 || field.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    std::int32_t n = 0;
    for (char c : field)
        n = n * 10 + (c - '0');
    return n;
}

// A field as a refusal quotes it: its first 40 bytes, cut at a character.
std::string Quoted(std::string_view field)
{
    if (field.size() <= 40)
        return std::string(field);
    std::size_t end = 40;
    while (end > 0 && (static_cast<unsigned char>(field[end]) & 0xC0) == 0x80)
        --end;
    return std::string(field.substr(0, end)) + "…";
}

// "DB 13" and "DB13" are one block.
bool SameBlock(const std::string& a, const std::string& b)
{
    const auto n = DbNumberOf(a);
    return n ? n == DbNumberOf(b) : a == b;
}

bool Has(const std::vector<std::string>& codes, const std::string& code)
{
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// A row's codes added to those of the rows before, in order of first use;
// `seen` keeps a list of thousands of languages from costing their square.
void AddLanguages(const TextRow& row, std::vector<std::string>& codes, std::set<std::string>& seen)
{
    for (const auto& translation : row.translations) {
        if (seen.insert(translation.first).second)
            codes.push_back(translation.first);
    }
}

// Each language is held for every message a list gives.
void RefuseLanguages(const std::string& path, std::int64_t row, std::size_t languages, std::size_t limit)
{
    if (languages > limit)
        throw ExportError(path + ": Zeile " + IntToStr(row) + ": mehr als " + IntToStr(static_cast<std::int64_t>(limit)) +
                          " Sprachspalten; so viele Sprachen hält der Export nicht, die Liste in mehrere teilen");
}

// An entry in the scratch file: its row and number, then its texts each
// behind its length; the counts of translations and reviews before them.
void PutInt(std::string& out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void PutText(std::string& out, std::string_view text)
{
    PutInt(out, text.size(), 4);
    out += text;
}

class Unpacker {
public:
    explicit Unpacker(std::string_view bytes) : bytes_(bytes) {}
    std::uint64_t Int(int bytes)
    {
        if (bytes_.size() - at_ < static_cast<std::size_t>(bytes))
            throw IoError::Own(100);
        std::uint64_t value = 0;
        for (int i = 0; i < bytes; ++i)
            value |= std::uint64_t{static_cast<unsigned char>(bytes_[at_ + i])} << (8 * i);
        at_ += static_cast<std::size_t>(bytes);
        return value;
    }
    std::string Text()
    {
        const std::size_t size = static_cast<std::size_t>(Int(4));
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

std::string CodeInBrackets(std::string_view header)
{
    const std::size_t open = header.find('[');
    const std::size_t close = header.find(']', open);
    if (open == std::string_view::npos || close == std::string_view::npos)
        return {};
    return std::string(TrimBlanks(header.substr(open + 1, close - open - 1)));
}

std::vector<std::string> CodesIn(std::string_view text)
{
    std::vector<std::string> codes;
    std::string code;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == ',' || text[i] == ' ' || text[i] == ';') {
            if (!code.empty() && !Has(codes, code))
                codes.push_back(code);
            code.clear();
        } else {
            code.push_back(text[i]);
        }
    }
    return codes;
}

std::optional<std::string> CodeFault(std::string_view code)
{
    auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    auto alnum = [&](char c) { return letter(c) || (c >= '0' && c <= '9'); };
    const std::size_t dash = code.find('-');
    const bool ok = code.size() <= 20 && dash != std::string_view::npos && dash >= 2 &&
                    std::all_of(code.begin(), code.begin() + static_cast<std::ptrdiff_t>(dash), letter) &&
                    dash + 1 < code.size() &&
                    std::all_of(code.begin() + static_cast<std::ptrdiff_t>(dash) + 1, code.end(),
                                [&](char c) { return alnum(c) || c == '-'; });
    if (ok)
        return std::nullopt;
    return "„" + std::string(code) + "“ ist kein Sprachcode wie en-US";
}

namespace {

TextChoice EveryBlock(const LanguageOptions& options)
{
    TextChoice choice;
    choice.language = options.sourceLanguage;
    choice.everyBlock = true;
    return choice;
}

}  // namespace

std::vector<std::string> CheckTranslationList(const LanguageOptions& options)
{
    std::vector<std::string> languages;
    std::set<std::string> known;
    const std::string& path = options.textsList;
    auto read = [&] {
        if (FileExists(path) && KindOfMessageFile(path) == MessageFileKind::Source)
            throw ExportError(path + " ist eine AWL-Quelle, keine Meldungsliste; export schreibt ihre Meldungen als Liste");
        std::int64_t rows = 0;
        // Block and number of each row beside its row and a fingerprint of
        // what it holds, for a number given twice: at most
        // options.rowWindow of them at once. A list with more block and
        // number pairs is read again, each pass taking its share of them.
        struct Key {
            std::uint64_t key;
            std::int64_t row;
            std::size_t fingerprint;
        };
        std::vector<Key> keys;
        struct Twice {
            std::int64_t row, first;
            std::int32_t number;
        };
        std::optional<Twice> twice;  // the earliest such row
        // Each key once, with its first row; a later row with other contents
        // is a number given twice.
        auto compact = [&] {
            std::sort(keys.begin(), keys.end(),
                      [](const Key& a, const Key& b) { return a.key != b.key ? a.key < b.key : a.row < b.row; });
            std::size_t kept = 0;
            for (std::size_t i = 0; i < keys.size(); ++i) {
                if (kept > 0 && keys[kept - 1].key == keys[i].key) {
                    if (keys[i].fingerprint != keys[kept - 1].fingerprint && (!twice || keys[i].row < twice->row))
                        twice = Twice{keys[i].row, keys[kept - 1].row, static_cast<std::int32_t>(keys[i].key % 16384)};
                    continue;
                }
                keys[kept++] = keys[i];
            }
            keys.resize(kept);
        };
        const std::size_t window = std::max<std::size_t>(options.rowWindow, 2);
        bool checked = false;
        for (std::uint64_t passes = 1;;) {
            bool overflow = false;
            for (std::uint64_t pass = 0; pass < passes && !overflow; ++pass) {
                keys.clear();
                ReadTextTable(path, {}, [&](TextRow&& row) {
                    const auto number = NumberValue(row.number);
                    if (!checked) {
                        ++rows;
                        const std::string at = path + ": Zeile " + IntToStr(row.row) + ": ";
                        auto check = [&](const std::string& text, const std::string& column) {
                            if (const auto fault = TranslationFault(text))
                                throw ExportError(at + "Spalte " + column + ": " + *fault);
                        };
                        if (!number || *number < 1 || *number > 9999)
                            throw ExportError(at + "Nummer „" + Quoted(row.number) + "“ ist keine Zahl von 1 bis 9999");
                        AddLanguages(row, languages, known);
                        for (const auto& [code, text] : row.translations)
                            check(text, TranslationHeader(code));
                        RefuseLanguages(path, row.row, languages.size(), options.languageLimit);
                        check(row.alarmClass, std::string(kClassHeader));
                        for (const std::string& code : row.review) {
                            const bool listed = std::any_of(row.translations.begin(), row.translations.end(),
                                                            [&](const auto& t) { return t.first == code; });
                            if (!listed && CaselessKey(code) != CaselessKey(options.sourceLanguage))
                                throw ExportError(at + "Spalte " + std::string(kReviewHeader) + ": " +
                                                  CodeFault(code).value_or("die Liste hat keine Spalte " +
                                                                           TranslationHeader(code)));
                        }
                    }
                    if (overflow)
                        return;
                    const std::uint64_t key = std::hash<std::string_view>{}(UnquotedBlockName(row.block)) * 16384 +
                                              static_cast<std::uint64_t>(*number);
                    // The pass's share, by a mix of the key's bits.
                    if ((key * 0x9E3779B97F4A7C15ull >> 32) % passes != pass)
                        return;
                    std::string held = row.text + '\0' + row.alarmClass;
                    for (const auto& [code, text] : row.translations)
                        held += '\0' + code + '\0' + text;
                    keys.push_back({key, row.row, std::hash<std::string>{}(held)});
                    if (keys.size() >= window) {
                        compact();
                        if (keys.size() > window / 2) {
                            overflow = true;
                            keys = {};
                        }
                    }
                }, EveryBlock(options));
                checked = true;
                compact();
            }
            if (!overflow)
                break;
            passes = std::max<std::uint64_t>(passes * 2, 2 * static_cast<std::uint64_t>(rows) / window + 1);
        }
        if (twice) {
            throw ExportError(path + ": Zeile " + IntToStr(twice->row) + ": Nummer " + FormatNumber4(twice->number) +
                              " steht schon in Zeile " + IntToStr(twice->first) + " mit anderem Inhalt");
        }
        if (rows == 0)
            throw ExportError(path + ": keine Meldung in der Liste; erwartet wird eine Meldungsliste, wie export "
                                     "sie schreibt");
    };
    // The list's own read errors name the list, not the export's output.
    try {
        read();
    } catch (const IoError& e) {
        throw ExportError(path + ": " + WithFullStop(e.what()));
    } catch (const ImportFormatError& e) {
        throw ExportError(path + ": " + e.what());
    }
    return languages;
}

std::vector<std::string> LanguagesToWrite(const LanguageOptions& options, const std::vector<std::string>& listLanguages,
                                          bool subset)
{
    std::vector<std::string> out;
    auto add = [&](const std::vector<std::string>& codes) {
        for (const std::string& code : codes) {
            if (CaselessKey(code) != CaselessKey(options.sourceLanguage) && !Has(out, code))
                out.push_back(code);
        }
    };
    add(options.languages);
    if (!subset || options.languages.empty())
        add(listLanguages);
    return out;
}

TranslationList::TranslationList(const LanguageOptions& options, const std::string& block,
                                 const std::function<bool(std::int32_t)>& numbers, std::size_t budget,
                                 std::int32_t from, bool spill)
    : path_(options.textsList)
{
    if (path_.empty())
        return;
    const std::string wanted(UnquotedBlockName(Cp1252ToUtf8(block)));
    // The rows of the source's block, and those that name none.
    bool matched = false;
    std::set<std::string> seen;
    ReadTextTable(path_, {}, [&](TextRow&& row) {
        AddLanguages(row, languages_, seen);
        RefuseLanguages(path_, row.row, languages_.size(), options.languageLimit);
        const auto number = NumberValue(row.number);
        if (!number)
            return;
        const std::string name(UnquotedBlockName(row.block));
        if (!name.empty() && !SameBlock(name, wanted)) {
            if (otherBlocks_.size() < kNamedBlocks && !Has(otherBlocks_, name))
                otherBlocks_.push_back(name);
            return;
        }
        matched = matched || !name.empty();
        Entry entry;
        entry.row = row.row;
        entry.number = *number;
        // A named row (a portal block's list) is matched by its name,
        // whatever its number.
        if (row.name.empty() && numbers && !numbers(*number)) {
            if (*number >= 1 && *number <= 9999) {
                unwanted_.resize(10000, 0);
                if (unwanted_[static_cast<std::size_t>(*number)] == 0)
                    unwanted_[static_cast<std::size_t>(*number)] = row.row;
            }
            return;
        }
        entry.text = std::move(row.text);
        for (auto& [code, text] : row.translations) {
            if (!text.empty())
                entry.translation.texts.emplace(code, std::move(text));
        }
        entry.translation.alarmClass = std::move(row.alarmClass);
        entry.translation.review = std::move(row.review);
        if (!row.name.empty()) {
            if (from <= 1)
                byName_.try_emplace(row.name, std::move(entry));
            return;
        }
        if (*number < from || *number >= heldBelow_)
            return;
        std::size_t bytes = 160 + entry.text.size() + entry.translation.alarmClass.size();
        for (const auto& [code, text] : entry.translation.texts)
            bytes += 96 + code.size() + text.size();
        entry.bytes = bytes;
        if (byNumber_.count(*number) > 0 || spilled_.count(*number) > 0)
            return;
        if (spill && held_ + bytes > budget) {
            Spill(entry);
            return;
        }
        byNumber_.emplace(*number, std::move(entry));
        held_ += bytes;
        // Over the budget the highest numbers go, to be read again later.
        while (held_ > budget && byNumber_.size() > 1) {
            const auto last = std::prev(byNumber_.end());
            held_ -= last->second.bytes;
            heldBelow_ = last->first;
            byNumber_.erase(last);
        }
    }, EveryBlock(options));
    if (matched)
        otherBlocks_.clear();
    block_ = wanted;
}

TranslationList::~TranslationList() = default;
TranslationList::TranslationList(TranslationList&&) noexcept = default;
TranslationList& TranslationList::operator=(TranslationList&&) noexcept = default;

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
    if (!scratch_)
        scratch_ = std::make_unique<ScratchFile>();
    Spilled spilled;
    spilled.offset = scratch_->Size();
    spilled.size = static_cast<std::uint32_t>(out.size());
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
        std::string code = in.Text();
        entry.translation.texts.emplace(std::move(code), in.Text());
    }
    for (std::uint64_t n = in.Int(4); n > 0; --n)
        entry.translation.review.push_back(in.Text());
    return entry;
}

MessageTranslation TranslationList::Take(std::string_view number, std::string_view text, const NoteSink& note)
{
    const auto n = NumberValue(number);
    if (!n)
        return {};
    const auto it = byNumber_.find(*n);
    if (it == byNumber_.end()) {
        const auto spilled = spilled_.find(*n);
        if (spilled == spilled_.end() || spilled->second.taken)
            return {};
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
    if (message.name.empty() || byName_.empty())
        return message.utf8 ? Take(message.number, Utf8ToCp1252(message.text), note)
                            : Take(message.number, message.text, note);
    const auto it = byName_.find(std::string(message.name));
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
    if (!otherBlocks_.empty() && byNumber_.empty() && spilled_.empty() && unwanted_.empty()) {
        std::string names;
        for (const std::string& name : otherBlocks_)
            names += (names.empty() ? "„" : ", „") + name + "“";
        note(path_ + ": kein Baustein „" + block_ + "“ in der Liste, nur " + names +
             "; seine Meldungen bleiben ohne Übersetzungen");
    }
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
