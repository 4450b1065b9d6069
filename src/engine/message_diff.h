#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velmar {

// One message that differs between two message lists. Texts are code page
// 1252 bytes; `number` is the number field as written (NEW's when both
// have it).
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

struct MessageDiff {
    std::vector<MessageChange> changes;  // repeats as found, then the rest in number order
    std::int64_t unchanged = 0;
    // Numbers repeated with the same text, summed up per list: only the
    // first occurrence is compared. German, one line per list at most.
    std::vector<std::string> notes;

    bool Equal() const noexcept { return changes.empty(); }
};

// Compares the messages of OLD and NEW, each an AWL source or an import file
// (told apart by content), by number: numbers of digits alone compare as
// numbers ("12" is "0012") and come first in numeric order, other number
// fields after them as text. Throws IoError (its text naming the file),
// ImportFormatError, and std::runtime_error for a missing file.
MessageDiff DiffMessages(const std::string& oldPath, const std::string& newPath);

}  // namespace velmar
