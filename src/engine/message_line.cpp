/*
 * Finds where the marks stand in a declaration line and settles the number field of its message.
 * ParseMessageLine takes a line held whole and hands out views into it; MarkSearch takes a line in
 * pieces, fed in order, and keeps offsets. NumberField copies the field that was parsed, and turns
 * to FallbackNumber, which counts by position, when the line has no number mark.
 */
#include "engine/message_line.h"

#include <cstdint>

#include "base/numbers.h"
#include "engine/db_layout.h"

namespace velmar {

namespace {

// MessageNumber(k) stays inside 32 bits below this index.
constexpr std::int64_t kNumberRangeEnd = std::int64_t{INT32_MAX} - 15;

}  // namespace

bool ParseMessageLine(std::string_view line, MessageLine& out) noexcept
{
    const std::size_t comment = line.find(kCommentMark);
    if (comment == std::string_view::npos)
        return false;
    out.commentPos = comment;
    out.text = line.substr(comment + kCommentMark.size());
    const std::size_t mark = line.find(kNumberMark);
    out.hasNumberMark = mark != std::string_view::npos;
    out.numberMarkPos = out.hasNumberMark ? mark : 0;
    // A line that ends early leaves fewer than four bytes here, or none; the view lives no longer
    // than the bytes of `line`.
    out.number = out.hasNumberMark ? line.substr(mark + kNumberMark.size(), kNumberFieldLength)
                                   : std::string_view{};
    return true;
}

void MarkSearch::Look(std::string_view bytes, std::uint64_t offset, std::size_t startsBefore)
{
    const auto at = [&](std::string_view mark) {
        const std::size_t p = bytes.find(mark);
        return p != std::string_view::npos && p < startsBefore ? offset + p : kNone;
    };
    structMark = structMark || at(kStructMark) != kNone;
    endStructMark = endStructMark || at(kEndStructMark) != kNone;
    if (comment == kNone)
        comment = at(kCommentMark);
    if (number == kNone)
        number = at(kNumberMark);
}

void MarkSearch::Feed(std::string_view piece, std::uint64_t offset)
{
    // The longest mark less one byte on either side of the seam.
    constexpr std::size_t kSeam = kEndStructMark.size() - 1;
    if (!carry_.empty()) {
        // With "Sto" ending the nine carried bytes and a piece at offset 100, "Stoer_" stands at 6
        // in the seam: 100 - 9 + 6 = 97. The seam goes before the piece because the first hit is
        // kept.
        const std::string seam = carry_ + std::string(piece.substr(0, kSeam));
        Look(seam, offset - carry_.size(), carry_.size());
    }
    Look(piece, offset, piece.size());
    // Appended, not replaced: with very short pieces one mark can span three or more.
    carry_ += piece.substr(piece.size() > kSeam ? piece.size() - kSeam : 0);
    if (carry_.size() > kSeam)
        carry_.erase(0, carry_.size() - kSeam);
}

std::string NumberField(const MessageLine& line, std::int64_t k)
{
    if (line.hasNumberMark)
        return std::string(line.number);
    return FallbackNumber(k);
}

std::string FallbackNumber(std::int64_t k)
{
    if (k >= 0 && k < kNumberRangeEnd)
        return FormatNumber4(MessageNumber(static_cast<std::int32_t>(k)));
    // Beyond the 32-bit count only the checker goes: the same rule in 64
    // bits, which has five digits or more there.
    return IntToStr(NumberOfTriggerBit(TriggerBitOfPosition(k)));
}

}  // namespace velmar
