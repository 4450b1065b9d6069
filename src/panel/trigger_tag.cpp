/*
 * Settles under which tag name and DB number a source's alarms are triggered, and stops an export
 * in which two sources would end up on the same ones. TriggerTagName and TriggerDb each try their
 * candidates in a fixed order; RefuseSharedTags calls both with the same `tag` and `db` for each
 * pair of sources with alarms, so it judges the very values they give elsewhere. The remaining
 * functions carry a template's acknowledgement offset over to other alarms and word the messages.
 */
#include "panel/trigger_tag.h"

#include "base/blanks.h"
#include "base/cp1252.h"
#include "base/file_names.h"
#include "base/numbers.h"
#include "base/utf8.h"
#include "engine/db_layout.h"
#include "export/block_choice.h"
#include "export/export_error.h"

namespace velmar {

std::string BlockNameOf(const AlarmSource& source)
{
    return Cp1252ToUtf8(UnquotedBlockName(source.block));
}

std::string TriggerTagName(const AlarmSource& source, const std::string& tag)
{
    if (!tag.empty())
        return tag;
    if (!source.block.empty())
        return BlockNameOf(source);
    std::string name = ExtractFileName(source.source);
    // A dot in first place does not start an extension: ".awl" stays whole, while "P3.awl" becomes
    // "P3".
    if (const auto dot = name.rfind('.'); dot != std::string::npos && dot > 0)
        name.erase(dot);
    return Utf8OrCp1252(name);
}

std::optional<std::int32_t> TriggerDb(const AlarmSource& source, std::optional<std::int32_t> db)
{
    if (db)
        return db;
    if (source.number > 0)
        return source.number;
    return DbNumberOf(BlockNameOf(source));
}

std::int32_t TriggerWords(const AlarmSource& source)
{
    return static_cast<std::int32_t>(source.length / 2);
}

void RefuseSharedTags(const std::vector<AlarmSource>& sources, const std::string& tag,
                      std::optional<std::int32_t> db)
{
    for (std::size_t i = 0; i < sources.size(); ++i) {
        if (!HasAlarms(sources[i]))
            continue;
        const std::string name = TriggerTagName(sources[i], tag);
        const auto number = TriggerDb(sources[i], db);
        for (std::size_t j = 0; j < i; ++j) {
            if (!HasAlarms(sources[j]))
                continue;
            const bool sameTag = CaselessKey(TriggerTagName(sources[j], tag)) == CaselessKey(name);
            // Two sources without a number do not match here, as `number` must hold a value before
            // it is compared. A given `tag` or `db` applies to every source, so any two with
            // alarms then clash.
            if (!sameTag && !(number && number == TriggerDb(sources[j], db)))
                continue;
            throw ExportError(sources[j].source + " und " + sources[i].source + ": " +
                              (sameTag ? "dieselbe Triggervariable „" + name + "“"
                                       : "derselbe DB " + IntToStr(*number)) +
                              ", ihre Alarme lägen auf denselben Bits; die Quellen einzeln exportieren");
        }
    }
}

std::string MissingDbReason(const AlarmSource& source)
{
    return source.block.empty() ? source.source + " nennt keinen Baustein und keine DB-Nummer"
                                : "der Baustein „" + BlockNameOf(source) + "“ nennt keine DB-Nummer, sie ist "
                                                                           "anzugeben";
}

std::optional<std::int64_t> AcknowledgementBit(std::string_view triggerBit, std::string_view ackBit,
                                               std::int32_t trigger)
{
    auto whole = [](std::string_view text) -> std::optional<std::int64_t> {
        text = TrimBlanks(text);
        // At most nine digits keep the value within the range of std::stoll; a sign or a decimal
        // point fails the digit test.
        if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string_view::npos)
            return std::nullopt;
        return std::stoll(std::string(text));
    };
    const auto from = whole(triggerBit);
    const auto to = whole(ackBit);
    // A template triggering on 4 and acknowledging on 36 has the offset 32, so trigger 20 gives
    // 52. With 10 and 5, trigger 2 would give -3 and so gives nothing.
    if (!from || !to || trigger + *to - *from < 0)
        return std::nullopt;
    return trigger + *to - *from;
}

std::string AcknowledgementNote(std::int64_t alarms)
{
    return IntToStr(alarms) + (alarms == 1 ? " Alarm" : " Alarme") +
           " ohne Quittierbit: das Bit der Vorlage ist keine Zahl oder läge vor Bit 0, die Spalte bleibt leer";
}

bool NamesAcknowledgementTag(std::string_view tag)
{
    tag = TrimBlanks(tag);
    return !tag.empty() && tag != "<No value>";
}

}  // namespace velmar
