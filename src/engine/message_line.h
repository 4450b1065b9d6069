#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "base/probe_scan.h"

namespace velmar {

// The marks the converter looks for, byte-wise and case-sensitive.
inline constexpr std::string_view kStructMark = "STRUCT";
inline constexpr std::string_view kEndStructMark = "END_STRUCT";
inline constexpr std::string_view kCommentMark = "//";
inline constexpr std::string_view kNumberMark = "Stoer_";
// The bytes behind "Stoer_" that are the number field.
inline constexpr std::size_t kNumberFieldLength = 4;
// The most characters a panel's message line shows of a text; a longer
// one is a pasted paragraph or a broken table.
inline constexpr std::size_t kLongestMessageText = 255;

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

// The bytes whose hits FindMarks reads: '/' for "//", '_' for "Stoer_" and
// "END_STRUCT".
inline constexpr std::string_view kMarkProbes = "/_";

// Where the marks stand in a line held whole, from the reader's hits of
// kMarkProbes; by searching where the hits were too many.
struct LineMarks {
    std::size_t comment = std::string_view::npos;  // the first "//"
    std::size_t number = std::string_view::npos;   // the first "Stoer_"
    bool endStruct = false;                        // "END_STRUCT" anywhere
};

inline LineMarks FindMarks(std::string_view line, const ProbeHits& hits) noexcept
{
    LineMarks m;
    if (hits.more) {
        m.comment = line.find(kCommentMark);
        m.number = line.find(kNumberMark);
        m.endStruct = Holds(line, kEndStructMark);
        return m;
    }
    const char* bytes = line.data();
    const std::size_t n = line.size();
    for (std::size_t i = 0; i < hits.count; ++i) {
        const std::size_t h = hits.at[i];
        if (bytes[h] == '/') {
            if (m.comment == std::string_view::npos && h + 1 < n && bytes[h + 1] == '/')
                m.comment = h;
            continue;
        }
        // '_': the sixth byte of "Stoer_", the fourth of "END_STRUCT".
        if (m.number == std::string_view::npos && h >= 5 && std::memcmp(bytes + h - 5, "Stoer", 5) == 0)
            m.number = h - 5;
        if (h >= 3 && n - h >= 7 && std::memcmp(bytes + h - 3, kEndStructMark.data(), kEndStructMark.size()) == 0)
            m.endStruct = true;
    }
    return m;
}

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
// MessageNumber(k) (engine/db_layout.h), never cut.
std::string FallbackNumber(std::int64_t k);

}  // namespace velmar
