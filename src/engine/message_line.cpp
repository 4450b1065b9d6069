#include "engine/message_line.h"

#include <cstdint>

#include "base/numbers.h"

namespace velmar {

namespace {

constexpr std::size_t kNumberFieldLength = 4;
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
    out.number = out.hasNumberMark ? line.substr(mark + kNumberMark.size(), kNumberFieldLength)
                                   : std::string_view{};
    return true;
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
    return IntToStr((k ^ 8) + 1);
}

}  // namespace velmar
