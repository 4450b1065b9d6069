#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/message_list.h"

namespace velmar {

// One message that differs between two message lists. Texts are bytes as
// the lists' reader gives them; `number` is the number field as written
// (NEW's when both have it).
struct MessageChange {
    // Repeated: one list holds the number twice with different texts (the
    // panel would show one of them); listed once per number and list.
    enum class Kind { Added, Removed, Changed, Repeated };
    Kind kind = Kind::Added;
    std::string number;
    std::string oldText;  // Removed, Changed; Repeated: the first text
    std::string newText;  // Added, Changed; Repeated: the other text
    std::string path;     // Repeated: the list that repeats it
    std::int64_t firstLine = 0;  // Repeated: the lines of both texts
    std::int64_t otherLine = 0;
};

// A set of change kinds, one bit each.
constexpr unsigned KindBit(MessageChange::Kind kind) noexcept
{
    return 1u << static_cast<unsigned>(kind);
}
constexpr unsigned kAllChanges = 0xF;

// What a comparison found, counted whatever kinds were handed out.
struct DiffSummary {
    std::int64_t added = 0;
    std::int64_t removed = 0;
    std::int64_t changed = 0;
    std::int64_t repeated = 0;
    std::int64_t unchanged = 0;
    // Numbers repeated with the same text, summed up per list: only the
    // first occurrence is compared. German, one line per list at most.
    std::vector<std::string> notes;

    bool Equal() const noexcept { return added + removed + changed + repeated == 0; }
};

using ChangeSink = std::function<void(const MessageChange&)>;

// One list to compare: `read` hands out its messages from the start (number,
// text and line used), and throws for what cannot be read; `path` names it
// in repeats, notes and errors. `readTranslated`, where the list has
// further languages, does the same with each message's texts in them.
struct DiffList {
    std::string path;
    std::function<MessageListInfo(const MessageSink&)> read;
    std::function<MessageListInfo(const TranslatedMessageSink&)> readTranslated;
};

// Messages held in memory at once while the lists are read, each with its
// texts (and at most kDiffBytes of them): every so many go sorted into a
// scratch file, which the comparison merges.
constexpr std::size_t kDiffWindow = 1 << 16;
constexpr std::size_t kDiffBytes = 16 * 1024 * 1024;

// One changed translation: `change` is of the kind Changed, its texts those
// of the language.
using TranslationSink = std::function<void(const std::string& language, const MessageChange& change)>;

// The comparison of OLD and NEW by number: numbers of digits alone compare
// as numbers ("12" is "0012") and come first in numeric order, other number
// fields after them as text. Each list is read once, at construction, with
// the texts of `languages` where it has them; then the changes come from
// the sorted scratch files as often as asked for. Memory is bounded by the
// window and kDiffBytes, whatever the lists' size and languages. Throws what
// `read` throws, IoError and ImportFormatError with the list's path in
// front, and std::runtime_error for a missing file.
class MessageDiff {
public:
    MessageDiff(const DiffList& older, const DiffList& newer, const std::vector<std::string>& languages = {},
                std::size_t window = kDiffWindow);
    ~MessageDiff();
    MessageDiff(const MessageDiff&) = delete;
    MessageDiff& operator=(const MessageDiff&) = delete;

    const DiffSummary& Summary() const noexcept { return summary_; }
    // The changes of the `kinds` asked for: the repeats first (in number
    // order, OLD's before NEW's), then the rest in number order.
    void Changes(unsigned kinds, const ChangeSink& sink);
    // The changed translations, language by language in the order given,
    // each in number order; their count.
    std::int64_t Translations(const TranslationSink& sink);

private:
    struct Runs;
    std::unique_ptr<Runs> runs_;
    std::vector<std::string> languages_;
    std::string paths_[2];
    DiffSummary summary_;
};

// One comparison handing out the changes of `kinds`, as MessageDiff does.
DiffSummary DiffMessages(const DiffList& older, const DiffList& newer, const ChangeSink& sink,
                         unsigned kinds = kAllChanges, std::size_t window = kDiffWindow);

}  // namespace velmar
