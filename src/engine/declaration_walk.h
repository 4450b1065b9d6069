#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/message_line.h"

namespace velmar {

// What one source line is to the conversion.
enum class LineKind {
    BeforeDeclaration,  // no "STRUCT" line yet: skipped
    Entered,            // the first line holding "STRUCT": enters, writes nothing
    Plain,              // inside the declaration without "//": writes nothing
    Message,            // inside the declaration with "//": message k
    Ended,              // the line holding "END_STRUCT": ends, writes nothing
};

// One line as the walk classified it. The views point into the line fed
// and into the walk; they stay valid until the next Feed or Reset.
struct WalkLine {
    LineKind kind = LineKind::BeforeDeclaration;
    std::int64_t lineNo = 0;    // 1-based, lines as the conversion's reader splits them
    std::string_view line;      // the whole line, without its line end
    // Message lines only:
    std::int64_t k = 0;         // 0-based index among the message lines
    MessageLine message;        // where "//" and "Stoer_" stand
    std::string_view number;    // the number line's field exactly as the conversion writes it
    std::string_view text;      // the message text: everything behind the first "//"
};

// The declaration rule of the conversion, fed one line at a time: lines
// before the first "STRUCT" line are skipped, the "END_STRUCT" line ends,
// every line with "//" in between is message k = 0, 1, ... The conversion
// and the checker both go through it, so they cannot disagree.
class DeclarationWalk {
public:
    // The next line as TextReader gives it. Feed no more once Ended().
    const WalkLine& Feed(std::string_view line);
    // The same with the reader's hits of kMarkProbes in the line.
    const WalkLine& Feed(std::string_view line, const ProbeHits& hits);

    // Back to the start of a new source.
    void Reset();

    bool Entered() const noexcept { return structLine_ != 0; }
    bool Ended() const noexcept { return ended_; }
    std::int64_t Lines() const noexcept { return current_.lineNo; }
    std::int64_t Messages() const noexcept { return messages_; }
    // Line number of the line that entered the declaration; 0 before.
    std::int64_t StructLine() const noexcept { return structLine_; }

private:
    WalkLine current_;
    std::string fallbackNumber_;  // the "%4.4d" field of a line without "Stoer_"
    std::int64_t structLine_ = 0;
    std::int64_t messages_ = 0;
    bool ended_ = false;
};

// Called for every line that the conversion reads; false stops the walk.
using WalkVisitor = std::function<bool(const WalkLine&)>;

// Walks a source file by the conversion's reading rules, up to and including
// the "END_STRUCT" line (the conversion reads nothing behind it) or the end
// of the input. False, with nothing read, when `path` names no existing
// file (a folder included). Open and read errors throw IoError, a line over
// `lineLimit` bytes (0: none) LineTooLongError.
bool WalkSource(const std::string& path, const WalkVisitor& visit, std::size_t lineLimit = 0);

}  // namespace velmar
