#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velmar {

// One message that differs between two message lists. Texts are code page
// 1252 bytes; `number` is the number field as written (NEW's when both
// have it).
struct MessageChange {
    enum class Kind { Added, Removed, Changed };
    Kind kind = Kind::Added;
    std::string number;
    std::string oldText;  // Removed, Changed
    std::string newText;  // Added, Changed
};

struct MessageDiff {
    std::vector<MessageChange> changes;  // in number order
    std::int64_t unchanged = 0;
    // A number that occurs more than once in one list: only its first
    // occurrence is compared. German, one line each.
    std::vector<std::string> notes;

    bool Equal() const noexcept { return changes.empty(); }
};

// Compares the messages of OLD and NEW, each an AWL source or an import file
// (told apart by content), by number: numbers of digits alone compare as
// numbers ("12" is "0012") and come first in numeric order, other number
// fields after them as text. Throws IoError, ImportFormatError, and
// std::runtime_error for a missing file.
MessageDiff DiffMessages(const std::string& oldPath, const std::string& newPath);

}  // namespace velmar
