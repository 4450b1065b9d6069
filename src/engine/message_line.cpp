#include "engine/message_line.h"

#include "base/numbers.h"

namespace velmar {

namespace {

constexpr std::size_t kNumberFieldLength = 4;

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

std::string NumberField(const MessageLine& line, std::int32_t k)
{
    if (line.hasNumberMark)
        return std::string(line.number);
    return FormatNumber4(MessageNumber(k));
}

}  // namespace velmar
