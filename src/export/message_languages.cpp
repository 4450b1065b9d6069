#include "export/message_languages.h"

#include <algorithm>

#include "base/blanks.h"
#include "base/cp1252.h"
#include "base/numbers.h"
#include "base/utf8.h"
#include "base/file_names.h"
#include "base/io_error.h"
#include "engine/import_file.h"
#include "export/message_file.h"
#include "export/message_table.h"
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

bool Has(const std::vector<std::string>& codes, const std::string& code)
{
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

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
    const std::string& path = options.textsList;
    auto read = [&] {
        if (FileExists(path) && KindOfMessageFile(path) == MessageFileKind::Source)
            throw ExportError(path + " ist eine AWL-Quelle, keine Meldungsliste; export schreibt ihre Meldungen als Liste");
        ReadTextTable(path, {}, [&](TextRow&& row) {
            auto check = [&](const std::string& text, const std::string& column) {
                if (const auto fault = TranslationFault(text))
                    throw ExportError(path + ": Zeile " + IntToStr(row.row) + ": Spalte " + column + ": " + *fault);
            };
            for (const auto& [code, text] : row.translations) {
                if (!Has(languages, code))
                    languages.push_back(code);
                check(text, TranslationHeader(code));
            }
            check(row.alarmClass, std::string(kClassHeader));
        }, EveryBlock(options));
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

TranslationList::TranslationList(const LanguageOptions& options, const std::string& block) : path_(options.textsList)
{
    if (path_.empty())
        return;
    const std::string wanted(UnquotedBlockName(Cp1252ToUtf8(block)));
    // The rows of the source's block; those of one other block too, as long
    // as the list names no second one (a list of a renamed block).
    std::map<std::int32_t, Entry> other;
    std::string otherName;
    bool severalOthers = false;
    bool matched = false;
    ReadTextTable(path_, {}, [&](TextRow&& row) {
        for (const auto& [code, text] : row.translations) {
            if (!Has(languages_, code))
                languages_.push_back(code);
        }
        const auto number = NumberValue(row.number);
        if (!number)
            return;
        const std::string name(UnquotedBlockName(row.block));
        std::map<std::int32_t, Entry>* into = &byNumber_;
        if (!name.empty() && name != wanted) {
            if (otherName.empty())
                otherName = name;
            if (name != otherName && !severalOthers) {
                severalOthers = true;
                other.clear();
            }
            if (severalOthers)
                return;
            into = &other;
        } else if (!name.empty()) {
            matched = true;
        }
        Entry entry;
        entry.row = row.row;
        entry.number = *number;
        entry.text = std::move(row.text);
        for (auto& [code, text] : row.translations) {
            if (!text.empty())
                entry.translation.texts.emplace(code, std::move(text));
        }
        entry.translation.alarmClass = std::move(row.alarmClass);
        entry.translation.review = std::move(row.review);
        if (!row.name.empty() && into == &byNumber_)
            byName_.try_emplace(row.name, std::move(entry));
        else
            into->try_emplace(*number, std::move(entry));
    }, EveryBlock(options));
    if (!matched && !severalOthers)
        byNumber_.merge(other);
}

MessageTranslation TranslationList::Take(std::string_view number, std::string_view text, const NoteSink& note)
{
    const auto n = NumberValue(number);
    if (!n)
        return {};
    const auto it = byNumber_.find(*n);
    if (it == byNumber_.end() || it->second.taken)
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
    MessageTranslation result = entry.translation;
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
    for (const auto& [number, entry] : byNumber_) {
        if (!entry.taken)
            note(path_ + ": Zeile " + IntToStr(entry.row) + ": Meldung " + IntToStr(number) +
                 " steht nicht mehr in der Quelle, ihre Übersetzungen entfallen");
    }
    for (const auto& [name, entry] : byName_) {
        if (!entry.taken)
            note(path_ + ": Zeile " + IntToStr(entry.row) + ": Meldung " + name +
                 " steht nicht mehr in der Quelle, ihre Übersetzungen entfallen");
    }
}

}  // namespace velmar
