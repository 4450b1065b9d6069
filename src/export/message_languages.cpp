/*
 * Checks an earlier message list whose translations an export is to reuse, and settles which
 * language columns the export writes. CheckTranslationList validates each row, gathers the
 * language codes and looks for numbers given twice, reading the list several times rather than
 * holding more than options.rowWindow keys. Its codes then go, with those asked for, through
 * LanguagesToWrite. The small functions in between turn a number field into a value and collect
 * and limit the languages row by row.
 */
#include "export/message_languages.h"

#include <algorithm>
#include <set>

#include "base/blanks.h"
#include "base/numbers.h"
#include "base/utf8.h"
#include "base/file_names.h"
#include "base/io_error.h"
#include "engine/import_file.h"
#include "export/message_file.h"
#include "export/message_table.h"
#include "export/block_choice.h"
#include "export/text_table.h"
#include "generator/field_texts.h"
#include "table/table_error.h"

namespace velmar {

namespace {

// A field as a refusal quotes it: its first 40 bytes, cut at a character.
std::string Quoted(std::string_view field)
{
    if (field.size() <= 40)
        return std::string(field);
    std::size_t end = 40;
    // Bytes of the form 10xxxxxx continue a UTF-8 character, so the cut moves back to that
    // character's first byte and drops it whole. With a two-byte "ü" at bytes 39 and 40, `end`
    // goes from 40 to 39.
    while (end > 0 && (static_cast<unsigned char>(field[end]) & 0xC0) == 0x80)
        --end;
    return std::string(field.substr(0, end)) + "…";
}

}  // namespace

std::optional<std::int32_t> ListNumber(std::string_view field)
{
    field = TrimBlanks(field);
    // Nine digits are the most that surely fit, 999999999 being below the int32 maximum of
    // 2147483647. " 0042 " gives 42; "-1", "4.0" and an empty field give nothing. The range 1 to
    // 9999 is left to the caller.
    if (field.empty() || field.size() > 9 || field.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    std::int32_t n = 0;
    for (char c : field)
        n = n * 10 + (c - '0');
    return n;
}

void AddRowLanguages(const TextRow& row, std::vector<std::string>& codes, std::set<std::string>& seen)
{
    for (const auto& translation : row.translations) {
        // `seen` answers whether a code is new, `codes` keeps the order of first appearance. Both
        // must be carried from row to row together.
        if (seen.insert(translation.first).second)
            codes.push_back(translation.first);
    }
}

void RefuseLanguageColumns(const std::string& path, std::int64_t row, std::size_t languages, std::size_t limit)
{
    // Reaching the limit is allowed, going beyond it is not. Called after each row's codes are
    // added, it names the first row that exceeds the limit.
    if (languages > limit)
        throw TableError(path, row, "mehr als " + IntToStr(static_cast<std::int64_t>(limit)) +
                                        " Sprachspalten; so viele Sprachen hält der Export nicht, die Liste in "
                                        "mehrere teilen");
}

TextChoice EveryBlockOf(const LanguageOptions& options)
{
    TextChoice choice;
    choice.language = options.sourceLanguage;
    choice.everyBlock = true;
    return choice;
}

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
            // The block name's hash times 16384, plus the number. A number up to 9999 fits below
            // 16384, so key % 16384 gives it back, and as 16384 is a power of two an overflow of
            // the product does not disturb that.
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
            // Sorting by key, then row, puts equal keys side by side with the earliest row in
            // front.
            std::sort(keys.begin(), keys.end(),
                      [](const Key& a, const Key& b) { return a.key != b.key ? a.key < b.key : a.row < b.row; });
            std::size_t kept = 0;
            for (std::size_t i = 0; i < keys.size(); ++i) {
                // keys[kept - 1] is the first row of the current key. With rows 2, 5 and 9 of one
                // key holding A, A and B, row 5 is dropped as a mere repetition and row 9 is noted
                // against row 2.
                if (kept > 0 && keys[kept - 1].key == keys[i].key) {
                    if (keys[i].fingerprint != keys[kept - 1].fingerprint && (!twice || keys[i].row < twice->row))
                        twice = Twice{keys[i].row, keys[kept - 1].row, static_cast<std::int32_t>(keys[i].key % 16384)};
                    continue;
                }
                keys[kept++] = keys[i];
            }
            keys.resize(kept);
        };
        // At least 2, so that half the window is not zero and the division further down is
        // defined.
        const std::size_t window = std::max<std::size_t>(options.rowWindow, 2);
        bool checked = false;
        for (std::uint64_t passes = 1;;) {
            bool overflow = false;
            for (std::uint64_t pass = 0; pass < passes && !overflow; ++pass) {
                keys.clear();
                ReadTextTable(path, {}, [&](TextRow&& row) {
                    const auto number = ListNumber(row.number);
                    // The first reading runs to the end even after an overflow, so these checks
                    // see every row once. Repeating them in later passes would count the rows
                    // again.
                    if (!checked) {
                        ++rows;
                        auto check = [&](const std::string& text, const std::string& column) {
                            if (const auto fault = TranslationFault(text))
                                throw TableError(path, row.row, column, *fault);
                        };
                        // Later passes use `number` without asking whether it is there; they may,
                        // because this check has already refused every row without a valid one.
                        if (!number || *number < 1 || *number > 9999)
                            throw TableError(path, row.row,
                                             "Nummer „" + Quoted(row.number) + "“ ist keine Zahl von 1 bis 9999");
                        AddRowLanguages(row, languages, known);
                        for (const auto& [code, text] : row.translations)
                            check(text, TranslationHeader(code));
                        RefuseLanguageColumns(path, row.row, languages.size(), options.languageLimit);
                        check(row.alarmClass, std::string(kClassHeader));
                        for (const std::string& code : row.review) {
                            const bool listed = std::any_of(row.translations.begin(), row.translations.end(),
                                                            [&](const auto& t) { return t.first == code; });
                            // A review mark must name a translation of the row or the source
                            // language. A malformed code is reported as such, a well-formed one as
                            // a missing column.
                            if (!listed && CaselessKey(code) != CaselessKey(options.sourceLanguage))
                                throw TableError(path, row.row, std::string(kReviewHeader),
                                                 CodeFault(code).value_or("die Liste hat keine Spalte " +
                                                                          TranslationHeader(code)));
                        }
                    }
                    // After an overflow the keys of this reading are of no use, but its rows must
                    // still be checked and counted, as the number of passes is worked out from
                    // them.
                    if (overflow)
                        return;
                    const std::uint64_t key = std::hash<std::string_view>{}(UnquotedBlockName(row.block)) * 16384 +
                                              static_cast<std::uint64_t>(*number);
                    // The pass's share, by a mix of the key's bits.
                    if ((key * 0x9E3779B97F4A7C15ull >> 32) % passes != pass)
                        return;
                    // The zero bytes keep the fields apart; without them "ab" with "c" would look
                    // like "a" with "bc". Review marks are left out, so rows differing only in
                    // them count as equal.
                    std::string held = row.text + '\0' + row.alarmClass;
                    for (const auto& [code, text] : row.translations)
                        held += '\0' + code + '\0' + text;
                    keys.push_back({key, row.row, std::hash<std::string>{}(held)});
                    if (keys.size() >= window) {
                        compact();
                        // Repetitions may have filled the window, so it counts as full only if
                        // more than half remains after compacting. With a window of 1000, 500
                        // remaining keys let the pass go on, 501 start the search over with more
                        // passes.
                        if (keys.size() > window / 2) {
                            overflow = true;
                            keys = {};
                        }
                    }
                }, EveryBlockOf(options));
                checked = true;
                // Catches repetitions among the keys added since the last compacting.
                compact();
            }
            if (!overflow)
                break;
            // Aims at no more than half a window per pass: 10000 rows and a window of 1000 give 21
            // passes of about 476 keys. Doubling makes sure the count grows even when the shares
            // turn out uneven.
            passes = std::max<std::uint64_t>(passes * 2, 2 * static_cast<std::uint64_t>(rows) / window + 1);
        }
        // Reported only after the last pass, since an earlier row may turn up in a later share.
        if (twice) {
            throw TableError(path, twice->row, "Nummer " + FormatNumber4(twice->number) + " steht schon in Zeile " +
                                                   IntToStr(twice->first) + " mit anderem Inhalt");
        }
        if (rows == 0)
            throw TableError(path, "keine Meldung in der Liste; erwartet wird eine Meldungsliste, wie export sie "
                                   "schreibt");
    };
    // The list's own read errors name the list, not the export's output.
    try {
        read();
    } catch (const IoError& e) {
        throw TableError(path, WithFullStop(e.what()));
    } catch (const ImportFormatError& e) {
        throw TableError(path, e.what());
    }
    return languages;
}

std::vector<std::string> LanguagesToWrite(const LanguageOptions& options, const std::vector<std::string>& listLanguages,
                                          bool subset)
{
    std::vector<std::string> out;
    auto add = [&](const std::vector<std::string>& codes) {
        for (const std::string& code : codes) {
            // The source language never becomes a translation column, however its code is
            // capitalised.
            if (CaselessKey(code) != CaselessKey(options.sourceLanguage) && std::find(out.begin(), out.end(), code) == out.end())
                out.push_back(code);
        }
    };
    add(options.languages);
    // The languages asked for come first, then the list's. Asking for en-US with a list of fr-FR
    // and en-US gives en-US, fr-FR; with `subset` it gives en-US alone, and with none asked for
    // the list's own.
    if (!subset || options.languages.empty())
        add(listLanguages);
    return out;
}

}  // namespace velmar
