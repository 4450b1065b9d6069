/*
 * Turns the messages of one source into alarms and prepares them for the panel exports. ReadAlarms
 * sends a portal file to its own reader and walks a classic source line by line; both collect the
 * alarms in a map by number, so duplicates show up and the list comes out ascending. The
 * translation step and AlarmIdOffsets rely on that order. Messages that cannot become alarms turn
 * into refusals, while a missing file, a missing type or too high an ID throws. Translations from
 * a list are merged over those a portal block brought along.
 */
#include "panel/alarm_list.h"

#include <algorithm>
#include <map>
#include <optional>
#include <utility>

#include "base/blanks.h"
#include "base/cp1252.h"
#include "base/file_names.h"
#include "base/numbers.h"
#include "base/utf8.h"
#include "engine/alarm_id.h"
#include "engine/declaration_walk.h"
#include "engine/message_list.h"
#include "export/export_error.h"

namespace velmar {

namespace {

// Also sizes the tables indexed by message number below, so a number outside 1 to 9999 must be
// refused before an alarm is stored.
constexpr std::int32_t kHighestNumber = 9999;

// The number field as a number: digits only, 1...9999.
std::optional<std::int32_t> NumberOf(std::string_view field)
{
    // all_of is true for an empty field, hence the separate test. Leading zeros pass: "0042" and
    // "42" both give 42 and so count as the same number.
    if (field.empty() || !std::all_of(field.begin(), field.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::int32_t n = 0;
    for (char c : field)
        n = n * 10 + (c - '0');
    if (n < 1 || n > kHighestNumber)
        return std::nullopt;
    return n;
}

// Fills in the alarms and all refusals, but leaves `refused`, `count`, `highest` and `languages`
// to ReadAlarms. A missing type ends the read with an exception, whereas unusable numbers are
// gathered so that one run reports them together.
AlarmSource ReadPortalAlarms(const std::string& path, const PortalReading& portal)
{
    AlarmSource result;
    result.source = path;
    result.portal = true;
    const PortalMessages messages = ReadPortalMessages(path, portal);
    if (const PortalFinding* missing = FirstMissingType(messages))
        throw PortalSourceError(path + ": Zeile " + IntToStr(missing->line) + ": " + missing->text);
    result.optimized = messages.optimized;
    result.number = messages.number;
    result.block = Utf8ToCp1252("\"" + messages.block + "\"");
    // An optimized block has no addresses to lay out, so a layout fault matters only for a
    // standard one. There it stands as the single refusal, and the source comes back without
    // alarms.
    if (!messages.optimized && !messages.layoutFault.empty()) {
        result.refusals = {messages.layoutFault + "; die Adressen der BOOLs sind nicht zu bestimmen"};
        return result;
    }
    result.length = messages.length;
    std::map<std::int32_t, Alarm> byNumber;
    for (const PortalMessage& m : messages.messages) {
        const std::string at = "Zeile " + IntToStr(m.line) + ": " + m.name + ": ";
        if (m.number < 1 || m.number > kHighestNumber) {
            result.refusals.push_back(at + "Nummer " + IntToStr(m.number) +
                                      " ist keine Zahl von 1 bis 9999, der Alarm hätte keine ID");
            continue;
        }
        Alarm alarm;
        alarm.number = m.number;
        alarm.trigger = m.address ? TriggerBitAt(m.address->byte, m.address->bit) : 0;
        alarm.line = m.line;
        alarm.text = m.text;
        alarm.textUtf8 = true;
        alarm.name = m.name;
        alarm.translations = m.translations;
        // The first message with a number keeps it. On a repeat `it` points to that earlier alarm,
        // which is where the refusal gets the other name and line.
        const auto [it, fresh] = byNumber.try_emplace(m.number, std::move(alarm));
        if (!fresh)
            result.refusals.push_back(at + "Nummer " + FormatNumber4(m.number) + " hat schon " + it->second.name +
                                      " (Zeile " + IntToStr(it->second.line) + "), beide Alarme hätten dieselbe ID");
    }
    for (auto& [number, alarm] : byNumber)
        result.alarms.push_back(std::move(alarm));
    return result;
}

}  // namespace

// A message gets at most one refusal, from the first check it fails: BOOL on its line, number
// mark, valid number, number not yet used.
AlarmSource ReadAlarms(const std::string& path, const PortalReading& portal, bool withAlarms, std::size_t keptRefusals)
{
    if (!FileExists(path))
        throw ExportError("Quelldatei " + path + " existiert nicht!");
    if (KindOfPortalFile(path) != PortalFileKind::None) {
        // A portal block's members are bounded by its own reader.
        AlarmSource result = ReadPortalAlarms(path, portal);
        // The totals come before the cuts: `refused` before the resize, and count, highest number
        // and languages before an outline drops its alarms. back() is the highest because the
        // alarms are ascending.
        result.refused = static_cast<std::int64_t>(result.refusals.size());
        if (result.refusals.size() > keptRefusals)
            result.refusals.resize(keptRefusals);
        result.count = static_cast<std::int64_t>(result.alarms.size());
        result.highest = result.alarms.empty() ? 0 : result.alarms.back().number;
        result.languages = BlockLanguages({result});
        if (!withAlarms)
            result.alarms.clear();
        return result;
    }
    AlarmSource result;
    result.source = path;
    std::map<std::int32_t, Alarm> byNumber;
    // Every refusal counted, the first ones kept.
    auto refuse = [&](std::string why) {
        // Counts first, then decides whether to keep: with 64 kept refusals the 64th is still
        // stored, the 65th only counted.
        if (++result.refused <= static_cast<std::int64_t>(keptRefusals))
            result.refusals.push_back(std::move(why));
    };
    // An outline keeps only each number's line, for a number given twice.
    std::vector<std::int64_t> lineOf(withAlarms ? 0 : kHighestNumber + 1, 0);
    DbLayout layout;
    bool named = false;
    // The conversion's own walk, for the same messages and texts, and the
    // PLC's layout over every declaration line, messages or not.
    WalkSource(path, [&](const WalkLine& w) {
        // Lines ahead of the declaration serve only to find the block name; `named` ends the
        // search at the first hit.
        if (w.kind == LineKind::BeforeDeclaration) {
            if (!named)
                named = BlockNameOf(w.line, result.block);
            return true;
        }
        if (w.kind != LineKind::Plain && w.kind != LineKind::Message)
            return true;
        const bool message = w.kind == LineKind::Message;
        // Has to run before the message test: a member without a message takes up room as well,
        // and skipping it would shift the addresses of the BOOLs behind it.
        const auto address = layout.Feed(w.line, w.lineNo);
        // After a fault, single refusals are pointless, since the fault replaces them all at the
        // end.
        if (!message || !layout.Fault().empty())
            return true;
        const std::string at = "Zeile " + IntToStr(w.lineNo) + ": ";
        if (!address) {
            refuse(at + "Meldung ohne BOOL in ihrer Zeile, der Alarm hätte kein Bit");
            return true;
        }
        // A number taken from the order alone would change as soon as a message is inserted
        // further up, and the alarm's ID with it.
        if (!w.message.hasNumberMark) {
            refuse(at + "Meldung ohne Stoer_-Nummer; ihre Nummer " + std::string(w.number) +
                   " gibt nur die Reihenfolge, ID und Name des Alarms hängen an ihr");
            return true;
        }
        const auto number = NumberOf(w.number);
        if (!number) {
            refuse(at + "Nummer „" + Cp1252ToUtf8(w.number) +
                                      "“ ist keine Zahl von 1 bis 9999, der Alarm hätte keine ID");
            return true;
        }
        std::int64_t earlier = 0;
        if (withAlarms) {
            Alarm alarm;
            alarm.number = *number;
            alarm.trigger = TriggerBitAt(address->byte, address->bit);
            alarm.line = w.lineNo;
            alarm.text = std::string(w.text);
            const auto [it, fresh] = byNumber.try_emplace(*number, alarm);
            earlier = fresh ? 0 : it->second.line;
        } else {
            // The number is the index itself, which NumberOf has limited to 1 to 9999; slot 0
            // stays unused.
            earlier = lineOf[static_cast<std::size_t>(*number)];
            if (earlier == 0)
                lineOf[static_cast<std::size_t>(*number)] = w.lineNo;
        }
        if (earlier != 0) {
            refuse(at + "Nummer " + FormatNumber4(*number) + " steht schon in Zeile " +
                                      IntToStr(earlier) + ", beide Alarme hätten dieselbe ID");
        } else {
            ++result.count;
            // The source may list its numbers in any order, so the last one read need not be the
            // highest.
            result.highest = std::max(result.highest, *number);
        }
        return true;
    });
    // Alarms and refusals gathered before the fault are dropped too. Zeroing the count makes
    // HasAlarms false for this source.
    if (!layout.Fault().empty()) {
        // Every address behind the fault would be a guess.
        result.refusals = {layout.Fault() + "; die Adressen der BOOLs sind nicht zu bestimmen"};
        result.refused = 1;
        result.count = 0;
        result.highest = 0;
        return result;
    }
    result.length = layout.Length();
    // In an outline the map is empty, so only the count and the highest number remain.
    for (auto& [number, alarm] : byNumber)
        result.alarms.push_back(std::move(alarm));
    return result;
}


// Looks at both places because an outline has only `languages`, while a full source has
// translations as well. Within one alarm the codes come in the map's sorted order.
std::vector<std::string> BlockLanguages(const std::vector<AlarmSource>& sources)
{
    std::vector<std::string> codes;
    auto add = [&codes](const std::string& code) {
        if (std::find(codes.begin(), codes.end(), code) == codes.end())
            codes.push_back(code);
    };
    for (const AlarmSource& source : sources) {
        for (const std::string& code : source.languages)
            add(code);
        for (const Alarm& alarm : source.alarms) {
            for (const auto& [code, text] : alarm.translations)
                add(code);
        }
    }
    return codes;
}

std::vector<std::string> PanelListLanguages(const LanguageOptions& options,
                                            const std::vector<std::string>& blockLanguages)
{
    // Without a list nothing is checked and the blocks' languages stand alone; otherwise the
    // list's come first and the blocks' are appended where new.
    std::vector<std::string> listed =
        options.textsList.empty() ? std::vector<std::string>() : CheckTranslationList(options);
    // A portal block's own languages come with it, list or not.
    for (const std::string& code : blockLanguages) {
        if (std::find(listed.begin(), listed.end(), code) == listed.end())
            listed.push_back(code);
    }
    return LanguagesToWrite(options, listed, true);
}

// Needs the alarms ascending and numbered 1 to 9999. Each round loads one part of the list and
// serves the alarms below its bound. With alarms 5, 150 and 320 and a bound of 200, the first
// round does 5 and 150, and the next part starts at 200 for 320.
void TakeTranslationsInParts(AlarmSource& source, const LanguageOptions& options, const NoteSink& note,
                             const std::function<void(Alarm&)>& row)
{
    // Only the rows of the source's numbers are kept of the list.
    std::vector<bool> numbers(kHighestNumber + 1, false);
    for (const Alarm& alarm : source.alarms)
        numbers[static_cast<std::size_t>(alarm.number)] = true;
    // A portal block's list rows are matched by name, whatever their
    // number: read at once, bounded by the block's own reader.
    const bool named = std::any_of(source.alarms.begin(), source.alarms.end(),
                                   [](const Alarm& a) { return !a.name.empty(); });
    std::int32_t from = 1;
    std::size_t next = 0;
    for (;;) {
        // The range test stands before the lookup because a number in the list may lie outside the
        // table. Named alarms lift the budget, as a row's number does not tell which part its
        // alarm would need.
        TranslationList list(
            options, source.block,
            [&](std::int32_t n) { return n >= 0 && n <= kHighestNumber && numbers[static_cast<std::size_t>(n)]; },
            named ? SIZE_MAX : options.translationBudget, from);
        const std::int32_t through = list.HeldBelow();
        for (; next < source.alarms.size() && source.alarms[next].number < through; ++next) {
            Alarm& alarm = source.alarms[next];
            ListedMessage m;
            const std::string number = FormatNumber4(alarm.number);
            m.number = number;
            m.text = alarm.text;
            m.name = alarm.name;
            m.utf8 = alarm.textUtf8;
            MessageTranslation t = list.Take(m, note);
            // The list's translation wins over the block's, and says so.
            for (auto& [code, text] : alarm.translations) {
                // A block's text only fills a language the list lacks. If both have "en-US" with
                // different texts, the list's stays and a note quotes the block's.
                const auto [it, fresh] = t.texts.try_emplace(code, text);
                if (!fresh && it->second != text)
                    note("Meldung " + (alarm.name.empty() ? number : alarm.name) + ": Text [" + code +
                         "] der Liste gilt, der Baustein hat „" + text + "“");
            }
            // Replaces the translations only after the loop over them, and before `row`, which
            // expects the finished alarm.
            alarm.translations = std::move(t.texts);
            alarm.alarmClass = std::move(t.alarmClass);
            row(alarm);
        }
        if (next == source.alarms.size()) {
            list.NoteVanished(note);
            return;
        }
        // The loop moves on only if HeldBelow returned a number above `from`; otherwise the same
        // part would be read again.
        from = through;
    }
}

void TakeTranslations(AlarmSource& source, const LanguageOptions& options, const NoteSink& note)
{
    // Without a list the alarms keep the translations their block gave them.
    if (!options.textsList.empty())
        TakeTranslationsInParts(source, options, note, [](Alarm&) {});
}

void TakeTranslations(std::vector<AlarmSource>& sources, const LanguageOptions& options,
                      std::vector<std::string>& languages, const NoteSink& note)
{
    // Collected before the merge, because afterwards the alarms' translations contain the list's
    // languages too.
    const std::vector<std::string> blockLanguages = BlockLanguages(sources);
    if (!options.Any() && blockLanguages.empty())
        return;
    languages = PanelListLanguages(options, blockLanguages);
    for (AlarmSource& source : sources)
        TakeTranslations(source, options, note);
}

// With first ID 1 and highest numbers 120, none and 45, the offsets are 0, 120 and 120, so the
// third source gets IDs up to 165. The highest number counts, not the number of alarms, so gaps in
// the numbering remain in the IDs.
std::vector<std::int64_t> AlarmIdOffsets(const std::vector<AlarmSource>& sources, std::int64_t firstId,
                                         std::string_view idName)
{
    std::vector<std::int64_t> offsets;
    std::int64_t offset = firstId - 1;
    for (const AlarmSource& source : sources) {
        // Pushed for a source without alarms as well, so that offsets and sources share their
        // index.
        offsets.push_back(offset);
        if (!HasAlarms(source))
            continue;
        const std::int32_t number = source.alarms.empty() ? source.highest : source.alarms.back().number;
        // Added in 64 bits, so a sum past the limit is still exact when compared and reported.
        const std::int64_t highest = offset + number;
        if (highest > kHighestAlarmId) {
            throw ExportError("Die " + std::string(idName) + " der Meldung " + FormatNumber4(number) +
                              " von " + source.source + " wäre " + IntToStr(highest) + ", höher als " +
                              IntToStr(kHighestAlarmId) + "; eine kleinere erste ID wählen",
                              UserSetting::FirstId);
        }
        offset = highest;
    }
    return offsets;
}

}  // namespace velmar
