#include "panel/trigger_tag.h"

#include "base/cp1252.h"
#include "base/file_names.h"
#include "base/numbers.h"
#include "base/utf8.h"
#include "engine/db_layout.h"
#include "export/message_table.h"
#include "export/text_table.h"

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
    if (const auto dot = name.rfind('.'); dot != std::string::npos && dot > 0)
        name.erase(dot);
    return IsValidUtf8(name) ? name : Cp1252ToUtf8(name);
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
        if (sources[i].alarms.empty())
            continue;
        const std::string name = TriggerTagName(sources[i], tag);
        const auto number = TriggerDb(sources[i], db);
        for (std::size_t j = 0; j < i; ++j) {
            if (sources[j].alarms.empty())
                continue;
            const bool sameTag = CaselessKey(TriggerTagName(sources[j], tag)) == CaselessKey(name);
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
                                                                           "mit --db anzugeben";
}

}  // namespace velmar
