/*
 * Sorts the messages of one source into alarms and refusals. ReadAlarms puts each message through
 * three checks in turn: a number of its own, a number in range, a number still free. The first
 * that fails adds a refusal and reading goes on, so the result can hold both, and a caller must
 * look at `refusals` before relying on `alarms`. DbNumberOf works on a block name alone.
 */
#include "export/alarm_list.h"

#include <algorithm>
#include <map>
#include <utility>

#include "base/blanks.h"
#include "base/cp1252.h"
#include "base/file_names.h"
#include "base/numbers.h"
#include "engine/message_list.h"
#include "export/message_table.h"

namespace velmar {

namespace {

constexpr std::int32_t kHighestNumber = 9999;

// The number field as a number: digits only, 1...9999.
std::optional<std::int32_t> NumberOf(std::string_view field)
{
    if (field.empty() || !std::all_of(field.begin(), field.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::int32_t n = 0;
    for (char c : field)
        n = n * 10 + (c - '0');
    // "0012" becomes 12. "0000" is all digits but ends here, since its trigger bit would be -1.
    if (n < 1 || n > kHighestNumber)
        return std::nullopt;
    return n;
}

}  // namespace

AlarmSource ReadAlarms(const std::string& path)
{
    if (!FileExists(path))
        throw ExportError("Quelldatei " + path + " existiert nicht!");
    AlarmSource result;
    result.source = path;
    // Ordered by number, which gives `alarms` its ascending order whatever the order in the
    // source.
    std::map<std::int32_t, Alarm> byNumber;
    const MessageListInfo info = ReadMessageList(path, [&](const ListedMessage& m) {
        const std::string at = "Zeile " + IntToStr(m.line) + ": ";
        if (!m.numbered) {
            result.refusals.push_back(at + "Meldung ohne Stoer_-Nummer; ihre Nummer " + std::string(m.number) +
                                              " gibt nur die Position, der Alarm säße womöglich auf dem "
                                              "falschen Bit");
            return;
        }
        const auto number = NumberOf(m.number);
        if (!number) {
            result.refusals.push_back(at + "Nummer „" + Cp1252ToUtf8(m.number) +
                                              "“ ist keine Zahl von 1 bis 9999, der Alarm hätte kein Bit");
            return;
        }
        const auto [it, fresh] = byNumber.try_emplace(*number, Alarm{*number, m.line, std::string(m.text)});
        if (!fresh) {
            result.refusals.push_back(at + "Nummer " + FormatNumber4(*number) + " steht schon in Zeile " +
                                              IntToStr(it->second.line) + ", beide Alarme säßen auf Bit " +
                                              IntToStr(TriggerBit(*number)));
        }
    });
    result.block = info.block;
    for (auto& [number, alarm] : byNumber)
        result.alarms.push_back(std::move(alarm));
    return result;
}

std::optional<std::int32_t> DbNumberOf(std::string_view block)
{
    block = TrimBlanks(block);
    if (!block.starts_with("DB"))
        return std::nullopt;
    const std::string_view digits = TrimBlanks(block.substr(2));
    // At most five digits keep n at 99999 or below, so the sum cannot overflow before the range
    // check. "DB 13" and "DB13" both give 13; "DB000013" gives nothing.
    if (digits.empty() || digits.size() > 5 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::int32_t n = 0;
    for (char c : digits)
        n = n * 10 + (c - '0');
    if (n < 1 || n > 65535)  // the DB numbers there are
        return std::nullopt;
    return n;
}

}  // namespace velmar
