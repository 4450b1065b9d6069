#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velmar {

// The marks the converter looks for, byte-wise and case-sensitive.
inline constexpr std::string_view kStructMark = "STRUCT";
inline constexpr std::string_view kEndStructMark = "END_STRUCT";
inline constexpr std::string_view kCommentMark = "//";
inline constexpr std::string_view kNumberMark = "Stoer_";

inline bool Holds(std::string_view line, std::string_view mark) noexcept
{
    return line.find(mark) != std::string_view::npos;
}

// A declaration line that holds "//". `number` is the up to four bytes
// behind the first "Stoer_" (anywhere in the line, the comment included)
// when `hasNumberMark`; `text` is everything behind the first "//".
struct MessageLine {
    bool hasNumberMark = false;
    std::size_t numberMarkPos = 0;  // 0-based position of "Stoer_"
    std::size_t commentPos = 0;     // 0-based position of "//"
    std::string_view number;
    std::string_view text;
};

// The marks of a line that comes in pieces, as offsets in the whole line:
// each piece is searched once, and a mark across two pieces is found
// through the last bytes of the one before.
class MarkSearch {
public:
    static constexpr std::uint64_t kNone = UINT64_MAX;

    // The next piece, which starts at `offset` in the line.
    void Feed(std::string_view piece, std::uint64_t offset);

    bool structMark = false;       // "STRUCT"
    bool endStructMark = false;    // "END_STRUCT"
    std::uint64_t comment = kNone; // the first "//"
    std::uint64_t number = kNone;  // the first "Stoer_"

private:
    void Look(std::string_view bytes, std::uint64_t offset, std::size_t startsBefore);

    std::string carry_;  // the line's last bytes before the piece
};

// False when the line holds no "//" (no message line).
bool ParseMessageLine(std::string_view line, MessageLine& out) noexcept;

// The number line's field for message index k: the copied field, or
// FallbackNumber(k).
std::string NumberField(const MessageLine& line, std::int64_t k);

// The field of message k when its line has no "Stoer_": "%4.4d" of
// MessageNumber(k) = (k xor 8) + 1, never cut.
std::string FallbackNumber(std::int64_t k);

}  // namespace velmar
