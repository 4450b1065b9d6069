/*
 * Gives each alarm its trigger tag and a running ID and passes both to a visitor. ForEachAlarm
 * first checks the sources for shared tags and DBs, then works out the highest ID of each source,
 * and only then makes its visits. The tag and DB lookups are the same ones the check uses, so both
 * see the same names and numbers.
 */
#include "panel/trigger_tags.h"

#include "base/cp1252.h"
#include "base/file_names.h"
#include "base/numbers.h"
#include "base/utf8.h"
#include "engine/db_layout.h"
#include "export/message_table.h"

namespace velmar {

namespace {

// The largest signed 32-bit value; IDs are computed in 64 bits so that a sum above it can be seen
// and refused.
constexpr std::int64_t kHighestId = 2147483647;

// Two sources on one trigger tag or one DB would put their alarms on the
// same bits.
void RefuseSharedTags(const std::vector<AlarmSource>& sources, const AlarmWorkbookOptions& options)
{
    for (std::size_t i = 0; i < sources.size(); ++i) {
        if (sources[i].alarms.empty())
            continue;
        const std::string tag = TriggerTagOf(sources[i], options);
        const auto db = TriggerDbOf(sources[i], options);
        for (std::size_t j = 0; j < i; ++j) {
            if (sources[j].alarms.empty())
                continue;
            const bool sameTag = CaselessKey(TriggerTagOf(sources[j], options)) == CaselessKey(tag);
            // The DB counts only when known, as two sources without a number would otherwise
            // compare equal.
            if (!sameTag && !(db && db == TriggerDbOf(sources[j], options)))
                continue;
            throw ExportError(sources[j].source + " und " + sources[i].source + ": " +
                              (sameTag ? "dieselbe Triggervariable „" + tag + "“"
                                       : "derselbe DB " + IntToStr(*db)) +
                              ", ihre Alarme lägen auf denselben Bits; die Quellen einzeln exportieren");
        }
    }
}

}  // namespace

std::string BlockNameUtf8(const AlarmSource& source)
{
    std::string_view name = source.block;
    // The size test keeps a lone quote, which is front and back at once, from being cut as a pair.
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
        name = name.substr(1, name.size() - 2);
    return Cp1252ToUtf8(name);
}

std::string TriggerTagOf(const AlarmSource& source, const AlarmWorkbookOptions& options)
{
    if (!options.tag.empty())
        return options.tag;
    if (!source.block.empty())
        return BlockNameUtf8(source);
    std::string name = ExtractFileName(source.source);
    // Only the last extension goes, and a name that merely starts with a dot stays whole.
    if (const auto dot = name.rfind('.'); dot != std::string::npos && dot > 0)
        name.erase(dot);
    return IsValidUtf8(name) ? name : Cp1252ToUtf8(name);
}

std::optional<std::int32_t> TriggerDbOf(const AlarmSource& source, const AlarmWorkbookOptions& options)
{
    return options.db ? options.db : DbNumberOf(BlockNameUtf8(source));
}

void ForEachAlarm(const std::vector<AlarmSource>& sources, const AlarmWorkbookOptions& options,
                  const AlarmVisit& visit)
{
    RefuseSharedTags(sources, options);
    // One below the first ID, because adding an alarm number of 1 has to give the first ID itself.
    std::int64_t base = options.firstId - 1;
    for (const AlarmSource& source : sources) {
        if (source.alarms.empty())
            continue;
        // Takes the last alarm's number as the highest, so the alarms must be in ascending order
        // of number.
        const std::int64_t highest = base + source.alarms.back().number;
        if (highest > kHighestId) {
            throw ExportError("Die ID der Meldung " + FormatNumber4(source.alarms.back().number) + " von " +
                              source.source + " wäre " + IntToStr(highest) + ", höher als " + IntToStr(kHighestId) +
                              "; eine kleinere erste ID wählen");
        }
        base = highest;
    }
    // The second pass starts over and repeats the same steps. With first ID 1 and a first source
    // ending at number 128, alarm 1 of the next source gets ID 129.
    base = options.firstId - 1;
    for (const AlarmSource& source : sources) {
        if (source.alarms.empty())
            continue;
        const std::string tag = TriggerTagOf(source, options);
        for (const Alarm& alarm : source.alarms)
            visit(source, tag, base + alarm.number, alarm);
        // Advances by the highest number, not by the count of alarms, so gaps in the numbering
        // remain gaps in the IDs.
        base += source.alarms.back().number;
    }
}

}  // namespace velmar
