/*
 * Builds one line of values per source with alarms and writes them behind a commented heading. A
 * line starts as a copy of the defaults in kTagFileColumns, and the trigger tag functions then
 * supply name, address and array size. All lines are finished before the TabFile is created, so a
 * source without a DB number stops the export while the old file is still untouched.
 */
#include "panel/tag_file.h"

#include "base/numbers.h"
#include "export/message_table.h"
#include "panel/tab_file.h"
#include "panel/trigger_tag.h"

namespace velmar {

namespace {

// Where Velmar's own values go among kTagFileColumns.
enum TagColumnIndex : std::size_t { kName, kConnection, kAddress, kDataType, kLength, kArrayCount };

}  // namespace

// TagColumnIndex reaches the first six entries by position, so a column inserted or moved among
// them needs the same change in the enum.
const std::vector<TagFileColumn> kTagFileColumns = {
    {"tag name", ""},
    {"connection", "HMI_Verbindung_1"},
    {"address", ""},
    {"data type", "Word"},
    {"length", ""},
    {"array count", "1"},
    {"acquisition mode", "Cyclic on use"},
    {"acquisition cycle", "1 s"},
    {"upper limit", ""},
    {"lower limit", ""},
    {"linear scaling", "0"},
    {"upper scaling value PLC", "10"},
    {"lower scaling value PLC", "0"},
    {"upper scaling value HMI", "100"},
    {"lower scaling value HMI", "0"},
    {"start value", ""},
    {"update ID", "0"},
    {"comment", ""},
};

std::int64_t WriteTagFile(const std::vector<AlarmSource>& sources, const AlarmWorkbookOptions& options,
                          const std::string& output, std::time_t when)
{
    RefuseSharedTags(sources, options.tag, options.db);
    std::vector<std::vector<std::string>> lines;
    for (const AlarmSource& source : sources) {
        if (source.alarms.empty())
            continue;
        const auto db = TriggerDb(source, options.db);
        if (!db)
            throw ExportError(source.source + ": " + MissingDbReason(source));
        std::vector<std::string> line;
        for (const TagFileColumn& column : kTagFileColumns)
            line.emplace_back(column.value);
        line[kName] = TriggerTagName(source, options.tag);
        if (options.connection)
            line[kConnection] = *options.connection;
        line[kAddress] = "DB " + IntToStr(*db) + " DBW 0";
        // Replaces the default "1": a source of length 16 gives an array of 8 words.
        line[kArrayCount] = IntToStr(TriggerWords(source));
        lines.push_back(std::move(line));
    }
    TabFile file(output);
    file.Stamp("#", "tag", when);
    for (std::size_t i = 0; i < kTagFileColumns.size(); ++i) {
        // One letter per column, A to R for the 18 entries; a 27th would run past Z.
        file.Line("#Column " + std::string(1, static_cast<char>('A' + i)) + ": " +
                  std::string(kTagFileColumns[i].description));
    }
    for (const auto& line : lines)
        file.Values(line);
    file.Close();
    return static_cast<std::int64_t>(lines.size());
}

AlarmExport ExportTagFile(const std::vector<std::string>& sources, const AlarmWorkbookOptions& chosen,
                          const std::string& output, const LanguageOptions& languages, const NoteSink& note)
{
    AlarmWorkbookOptions options = chosen;
    const std::vector<AlarmSource> lists = ReadAlarmSources(sources, output, options, languages, note);
    AlarmExport result;
    // The count is of tag lines, one per source with alarms, not of single alarms.
    result.alarms = WriteTagFile(lists, options, output, std::time(nullptr));
    return result;
}

}  // namespace velmar
