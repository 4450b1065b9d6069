#include "panel/unified_tag.h"

#include <map>
#include <utility>

#include "base/numbers.h"
#include "base/utf8.h"
#include "export/message_table.h"
#include "panel/trigger_tag.h"

namespace velmar {

std::string PanelName(std::string_view name)
{
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')
            out.push_back(static_cast<char>(c));
        else if ((c & 0xC0) != 0x80)  // one "_" per character, not per byte
            out.push_back('_');
    }
    return out;
}

MessageTag MessageTagOf(const AlarmSource& source, const Alarm& alarm, const std::string& tag,
                        std::optional<std::int32_t> db)
{
    const std::string prefix = PanelName(TriggerTagName(source, tag));
    const std::string field = "Stoer_" + FormatNumber4(alarm.number);
    MessageTag result;
    if (source.portal) {
        result.alarmName = prefix + "_" + PanelName(alarm.name);
        result.tagName = result.alarmName;
        result.plcTag = "\"" + BlockNameOf(source) + "\"." + alarm.name;
        return result;
    }
    result.alarmName = prefix + "_" + FormatNumber4(alarm.number);
    result.tagName = prefix + "_" + field;
    if (const auto number = TriggerDb(source, db)) {
        // The trigger bit counts over the DB's words (engine/db_layout.h).
        const std::int32_t byte = (alarm.trigger / 8) ^ 1;
        result.address = "%DB" + IntToStr(*number) + ".DBX" + IntToStr(byte) + "." + IntToStr(alarm.trigger % 8);
    } else {
        result.plcTag = "\"" + BlockNameOf(source) + "\"." + field;
    }
    return result;
}

void RefuseClashingNames(const std::vector<AlarmSource>& sources, const std::string& tag,
                         std::optional<std::int32_t> db)
{
    struct Seen {
        const AlarmSource* source;
        std::int64_t line;
    };
    std::map<std::string, Seen> alarms;
    std::map<std::string, Seen> tags;
    auto take = [](std::map<std::string, Seen>& seen, const std::string& name, const AlarmSource& source,
                   const Alarm& alarm) {
        const auto [it, fresh] = seen.try_emplace(CaselessKey(name), Seen{&source, alarm.line});
        if (fresh)
            return;
        const Seen& first = it->second;
        const std::string at = first.source == &source
                                   ? source.source + ": Zeile " + IntToStr(first.line) + " und Zeile " +
                                         IntToStr(alarm.line)
                                   : first.source->source + ": Zeile " + IntToStr(first.line) + " und " +
                                         source.source + ": Zeile " + IntToStr(alarm.line);
        throw ExportError(at + ": beide Meldungen hießen „" + name +
                          "“ (Namen der Panels tragen nur Buchstaben, Ziffern und _); die Namen unterscheidbar "
                          "machen oder die Quellen einzeln exportieren");
    };
    for (const AlarmSource& source : sources) {
        for (const Alarm& alarm : source.alarms) {
            const MessageTag names = MessageTagOf(source, alarm, tag, db);
            take(alarms, names.alarmName, source, alarm);
            take(tags, names.tagName, source, alarm);
        }
    }
}

}  // namespace velmar
