#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/message_list.h"
#include "export/language_options.h"

namespace velmar {

class ScratchFile;

// An earlier message list, one block's rows at a time: read for each
// source, it holds the rows of that source's block and those that name
// none, so that memory stays with one block whatever the number of sources.
class TranslationList {
public:
    // Reads the list's rows for `block` (code page 1252, as the source
    // gives it; "DB13" is "DB 13"), and those that name no block; a list
    // that names only other blocks gives nothing, and NoteVanished says so.
    // Throws ExportError, IoError, TableError and ImportFormatError as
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

}  // namespace velmar
