#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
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

// One list to compare: `read` hands out its messages from the start, once
// per pass (number, text and line used), and throws for what cannot be
// read; `path` names it in repeats, notes and errors.
struct DiffList {
    std::string path;
    std::function<MessageListInfo(const MessageSink&)> read;
};

// Numbers held in memory at once: each with at most two texts per list.
constexpr std::size_t kDiffWindow = 1 << 16;

// Compares the messages of OLD and NEW by number: numbers of digits alone compare as
// numbers ("12" is "0012") and come first in numeric order, other number
// fields after them as text.
//
// The changes of the `kinds` asked for go to the sink: the repeats first
// (in number order, OLD's before NEW's), then the rest in number order.
// Memory is bounded by `window` numbers: each pass over both lists keeps the
// lowest `window` numbers above the previous pass's and hands out theirs;
// larger lists take more passes (and the repeats a sweep of their own).
// Every error of reading shows in the first pass, before any change goes
// out. Throws what `read` throws, IoError and ImportFormatError with the
// list's path in front, and std::runtime_error for a missing file.
DiffSummary DiffMessages(const DiffList& older, const DiffList& newer, const ChangeSink& sink,
                         unsigned kinds = kAllChanges, std::size_t window = kDiffWindow);

}  // namespace velmar
