#include "panel/alarm_list.h"

#include <algorithm>
#include <map>
#include <utility>

#include "base/blanks.h"
#include "base/cp1252.h"
#include "base/file_names.h"
#include "base/numbers.h"
#include "engine/declaration_walk.h"
#include "engine/message_list.h"
#include "export/message_table.h"

namespace velmar {

namespace {

constexpr std::int32_t kHighestNumber = 9999;
constexpr std::int64_t kHighestId = 2147483647;

// The number field as a number: digits only, 1...9999.
std::optional<std::int32_t> NumberOf(std::string_view field)
{
    if (field.empty() || !std::all_of(field.begin(), field.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::int32_t n = 0;
    for (char c : field)
        n = n * 10 + (c - '0');
    if (n < 1 || n > kHighestNumber)
        return std::nullopt;
    return n;
}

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

AlarmSource ReadAlarms(const std::string& path, const PortalReading& portal)
{
    if (!FileExists(path))
        throw ExportError("Quelldatei " + path + " existiert nicht!");
    if (KindOfPortalFile(path) != PortalFileKind::None)
        return ReadPortalAlarms(path, portal);
    AlarmSource result;
    result.source = path;
    std::map<std::int32_t, Alarm> byNumber;
    DbLayout layout;
    bool named = false;
    // The conversion's own walk, for the same messages and texts, and the
    // PLC's layout over every declaration line, messages or not.
    WalkSource(path, [&](const WalkLine& w) {
        if (w.kind == LineKind::BeforeDeclaration) {
            if (!named)
                named = BlockNameOf(w.line, result.block);
            return true;
        }
        if (w.kind != LineKind::Plain && w.kind != LineKind::Message)
            return true;
        const bool message = w.kind == LineKind::Message;
        const auto address = layout.Feed(w.line, w.lineNo);
        if (!message || !layout.Fault().empty())
            return true;
        const std::string at = "Zeile " + IntToStr(w.lineNo) + ": ";
        if (!address) {
            result.refusals.push_back(at + "Meldung ohne BOOL in ihrer Zeile, der Alarm hätte kein Bit");
            return true;
        }
        if (!w.message.hasNumberMark) {
            result.refusals.push_back(at + "Meldung ohne Stoer_-Nummer; ihre Nummer " + std::string(w.number) +
                                      " gibt nur die Reihenfolge, ID und Name des Alarms hängen an ihr");
            return true;
        }
        const auto number = NumberOf(w.number);
        if (!number) {
            result.refusals.push_back(at + "Nummer „" + Cp1252ToUtf8(w.number) +
                                      "“ ist keine Zahl von 1 bis 9999, der Alarm hätte keine ID");
            return true;
        }
        Alarm alarm;
        alarm.number = *number;
        alarm.trigger = TriggerBitAt(address->byte, address->bit);
        alarm.line = w.lineNo;
        alarm.text = std::string(w.text);
        const auto [it, fresh] = byNumber.try_emplace(*number, alarm);
        if (!fresh) {
            result.refusals.push_back(at + "Nummer " + FormatNumber4(*number) + " steht schon in Zeile " +
                                      IntToStr(it->second.line) + ", beide Alarme hätten dieselbe ID");
        }
        return true;
    });
    if (!layout.Fault().empty()) {
        // Every address behind the fault would be a guess.
        result.refusals = {layout.Fault() + "; die Adressen der BOOLs sind nicht zu bestimmen"};
        return result;
    }
    result.length = layout.Length();
    for (auto& [number, alarm] : byNumber)
        result.alarms.push_back(std::move(alarm));
    return result;
}


void TakeTranslations(std::vector<AlarmSource>& sources, const LanguageOptions& options,
                      std::vector<std::string>& languages, const NoteSink& note)
{
    const bool blockLanguages = std::any_of(sources.begin(), sources.end(), [](const AlarmSource& s) {
        return std::any_of(s.alarms.begin(), s.alarms.end(), [](const Alarm& a) { return !a.translations.empty(); });
    });
    if (!options.Any() && !blockLanguages)
        return;
    std::vector<std::string> listed =
        options.textsList.empty() ? std::vector<std::string>() : CheckTranslationList(options);
    // A portal block's own languages come with it, list or not.
    for (const AlarmSource& source : sources) {
        for (const Alarm& alarm : source.alarms) {
            for (const auto& [code, text] : alarm.translations) {
                if (std::find(listed.begin(), listed.end(), code) == listed.end())
                    listed.push_back(code);
            }
        }
    }
    languages = LanguagesToWrite(options, listed, true);
    if (options.textsList.empty())
        return;
    for (AlarmSource& source : sources) {
        TranslationList list(options, source.block);
        for (Alarm& alarm : source.alarms) {
            ListedMessage m;
            const std::string number = FormatNumber4(alarm.number);
            m.number = number;
            m.text = alarm.text;
            m.name = alarm.name;
            m.utf8 = alarm.textUtf8;
            MessageTranslation t = list.Take(m, note);
            // The list's translation wins over the block's, and says so.
            for (auto& [code, text] : alarm.translations) {
                const auto [it, fresh] = t.texts.try_emplace(code, text);
                if (!fresh && it->second != text)
                    note("Meldung " + (alarm.name.empty() ? number : alarm.name) + ": Text [" + code +
                         "] der Liste gilt, der Baustein hat „" + text + "“");
            }
            alarm.translations = std::move(t.texts);
            alarm.alarmClass = std::move(t.alarmClass);
        }
        list.NoteVanished(note);
    }
}

std::vector<std::int64_t> AlarmIdOffsets(const std::vector<AlarmSource>& sources, std::int64_t firstId,
                                         std::string_view idName)
{
    std::vector<std::int64_t> offsets;
    std::int64_t offset = firstId - 1;
    for (const AlarmSource& source : sources) {
        offsets.push_back(offset);
        if (source.alarms.empty())
            continue;
        const std::int64_t highest = offset + source.alarms.back().number;
        if (highest > kHighestId) {
            throw ExportError("Die " + std::string(idName) + " der Meldung " + FormatNumber4(source.alarms.back().number) +
                              " von " + source.source + " wäre " + IntToStr(highest) + ", höher als " +
                              IntToStr(kHighestId) + "; eine kleinere erste ID wählen");
        }
        offset = highest;
    }
    return offsets;
}

}  // namespace velmar
