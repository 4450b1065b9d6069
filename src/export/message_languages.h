#pragma once

#include <cstddef>
#include <climits>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <memory>

#include "base/names.h"
#include "engine/message_list.h"
#include "engine/portal_file.h"

namespace velmar {

class ScratchFile;

// The message list's columns behind "Baustein" when it carries languages:
// "Text [xx-XX]" per further language, then "Klasse" and "Zu prüfen".
inline constexpr std::string_view kClassHeader = "Klasse";
inline constexpr std::string_view kReviewHeader = "Zu prüfen";
// The member path of a portal block's message, behind "Baustein"; only in a
// list of such sources.
inline constexpr std::string_view kNameHeader = "Name";
inline std::string TranslationHeader(std::string_view code)
{
    return "Text [" + std::string(code) + "]";
}

// The culture code in the brackets of a language's column, in our tables
// and the panels' alike ("Text [en-US]", "Alarm text [en-US], Alarm text",
// "Text[en-US]"), blanks at either end taken off; empty without brackets.
std::string CodeInBrackets(std::string_view header);

// "en-US, pl-PL" and back; blanks and commas separate.
inline std::string JoinCodes(const std::vector<std::string>& codes)
{
    std::string out;
    for (const std::string& code : codes)
        out += (out.empty() ? "" : ", ") + code;
    return out;
}
std::vector<std::string> CodesIn(std::string_view text);

// What a message takes from an earlier list: texts UTF-8.
struct MessageTranslation {
    std::map<std::string, std::string> texts;  // by culture code; only non-empty ones
    std::string alarmClass;
    std::vector<std::string> review;  // codes whose translation awaits review
};

inline constexpr std::size_t kLanguageColumnLimit = 64;
inline constexpr std::size_t kListRowWindow = std::size_t{1} << 19;
inline constexpr std::size_t kTranslationBudget = std::size_t{16} << 20;

// The choices of an export with languages.
struct LanguageOptions {
    std::string sourceLanguage = "de-DE";  // the code of "Text"
    std::vector<std::string> languages;    // chosen; empty: those of the list
    std::string textsList;                 // the earlier list; empty: none
    // The exports of the PLC data types that portal blocks use; the source
    // language above is their texts' too.
    std::vector<std::string> types;
    // The most language columns a list may have beside "Text"; more are
    // refused, as each one is held for every message taken.
    std::size_t languageLimit = kLanguageColumnLimit;
    // The most rows CheckTranslationList holds at once (24 bytes each) for
    // a number given twice; a larger list is read in several passes.
    std::size_t rowWindow = kListRowWindow;
    // About the most bytes of translations an export holds of one source
    // at a time (TranslationList's budget): the panel exports read the rows
    // of the further numbers afterwards, the message list keeps them in a
    // scratch file.
    std::size_t translationBudget = kTranslationBudget;
    bool Any() const { return !languages.empty() || !textsList.empty(); }
};

// One German line (UTF-8) for the user: a translation to review, a
// number of the list that the source lacks.
using NoteSink = std::function<void(const std::string&)>;

// An earlier message list, one block's rows at a time: read for each
// source, it holds the rows of that source's block and those that name
// none, so that memory stays with one block whatever the number of sources.
class TranslationList {
public:
    // Reads the list's rows for `block` (code page 1252, as the source
    // gives it; "DB13" is "DB 13"), and those that name no block; a list
    // that names only other blocks gives nothing, and NoteVanished says so.
    // Throws ExportError, IoError, XlsxReadError and ImportFormatError as
    // ReadTextTable does, ExportError for a text that cannot stand in a
    // table (the row and language named).
    // `numbers`, when given, tells the numbers the source has: of the other
    // rows only their row is kept, for NoteVanished. `budget`: about the
    // most bytes held, see HeldBelow; rows below number `from` are passed
    // over (a part read before). With `spill`, the rows by number beyond
    // the budget go to a scratch file instead and are read back when taken,
    // so that all are held and HeldBelow is INT32_MAX.
    TranslationList(const LanguageOptions& options, const std::string& block,
                    const std::function<bool(std::int32_t)>& numbers = {}, std::size_t budget = SIZE_MAX,
                    std::int32_t from = 1, bool spill = false);
    ~TranslationList();
    TranslationList(TranslationList&&) noexcept;
    TranslationList& operator=(TranslationList&&) noexcept;

    // The languages of the list beside the source language, in the order
    // of their columns.
    const std::vector<std::string>& Languages() const noexcept { return languages_; }

    // What message `number` (code page 1252 bytes) with `text` (code page
    // 1252) takes; a text that differs from the list's marks the message's
    // translations for review, each such message noted once.
    MessageTranslation Take(std::string_view number, std::string_view text, const NoteSink& note);
    // The same for a message of a source: one with a name (a portal
    // block's) takes the list's row of that name where the list has names,
    // whatever its number, so that an inserted member moves nothing.
    MessageTranslation Take(const ListedMessage& message, const NoteSink& note);

    // The numbers below which the rows asked for are all held: beyond the
    // budget the list keeps the lowest numbers (at least one); INT32_MAX
    // when it holds all.
    std::int32_t HeldBelow() const noexcept { return heldBelow_; }

    // Notes the list's numbers that no message took, and a list that names
    // other blocks only.
    void NoteVanished(const NoteSink& note) const;

private:
    struct Entry {
        std::int64_t row = 0;
        std::int32_t number = 0;
        std::string text;  // UTF-8
        MessageTranslation translation;
        bool taken = false;
        std::size_t bytes = 0;
    };
    // Where a row beyond the budget lies in the scratch file.
    struct Spilled {
        std::uint64_t offset = 0;
        std::uint32_t size = 0;
        std::int64_t row = 0;
        bool taken = false;
    };
    static constexpr std::size_t kNamedBlocks = 10;
    void Spill(const Entry& entry);
    Entry ReadBack(const Spilled& spilled);
    MessageTranslation Take(Entry& entry, const std::string& label, const std::string& text, const NoteSink& note);

    std::string path_;
    std::string block_;  // UTF-8, without quotes
    std::vector<std::string> languages_;
    std::map<std::int32_t, Entry> byNumber_;
    std::int32_t heldBelow_ = INT32_MAX;
    std::size_t held_ = 0;  // bytes, about
    std::vector<std::int64_t> unwanted_;  // by number: the first row of one the source lacks; else 0
    std::vector<std::string> otherBlocks_;  // the first kNamedBlocks the list names besides block_
    std::map<std::string, Entry> byName_;  // the rows with a name
    std::map<std::int32_t, Spilled> spilled_;  // by number, beside byNumber_
    std::unique_ptr<ScratchFile> scratch_;
};

// How the export reads portal blocks: its source language and types.
inline PortalReading PortalReadingOf(const LanguageOptions& options)
{
    PortalReading reading;
    reading.language = options.sourceLanguage;
    reading.types = options.types;
    return reading;
}

// Reads the whole list once: its further languages in column order, every
// translation and class checked (ExportError naming the row and column),
// before anything is written. Refused too: more language columns than
// options.languageLimit, a list without a message, a
// number that is none from 1 to 9999, a number given twice in one block
// with other contents, a "Zu prüfen" code without its column. Throws what
// ReadTextTable throws.
std::vector<std::string> CheckTranslationList(const LanguageOptions& options);

// The languages an export writes, never the source language: the chosen
// ones in their order, then a message list's further ones (nothing of the
// list is lost); a panel's file (`subset`) the chosen ones, else the list's.
std::vector<std::string> LanguagesToWrite(const LanguageOptions& options, const std::vector<std::string>& listLanguages,
                                          bool subset = false);

}  // namespace velmar
