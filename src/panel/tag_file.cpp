/*
 * Writes the trigger tags of the alarm sources as a tab file, one line for each source with
 * alarms. ExportTagFile reads the sources and passes their outline to WriteTagFile, which builds
 * and checks every line in memory before it opens the output. Each line starts as a copy of the
 * defaults in kTagFileColumns, and the source's own values then replace some of them.
 */
#include "panel/tag_file.h"

#include "base/names.h"
#include "base/numbers.h"
#include "export/export_error.h"
#include "panel/tab_file.h"
#include "panel/trigger_tag.h"

namespace velmar {

namespace {

// Where Velmar's own values go among kTagFileColumns.
enum TagColumnIndex : std::size_t { kName, kConnection, kAddress, kDataType, kLength, kArrayCount };

}  // namespace

// The order is the file's column order. TagColumnIndex counts on it for the first six entries, so
// a column put among them needs its place in the enum too.
const std::vector<TagFileColumn> kTagFileColumns = {
    {"tag name (mandatory - without apostrophe)", ""},
    {"connection (if empty then internal)", "HMI_Verbindung_1"},
    {"address (depends on the based connection)", ""},
    {"data type (depends on the based connection)", "Word"},
    {"length (necessary if data type is string)", ""},
    {"array count", "1"},
    {"acquisition mode (1 = On Demand 2 = cyclic on use (Default) 3 = cyclic continuous)", "2"},
    {"acquisition cycle e.g. 1 s", "1 s"},
    {"Upper Limit (floating point number)", ""},
    {"Additional Upper Limit (floating point number)", ""},
    {"Additional Lower Limit (floating point number)", ""},
    {"Lower Limit (floating point number)", ""},
    {"Linear scaling (0 or false, 1 or true)", "0"},
    {"Upper PLC scaling value (floating point number)", "10"},
    {"Lower PLC scaling value (floating point number)", "0"},
    {"Upper HMI scaling value (floating point number)", "100"},
    {"Lower HMI scaling value (floating point number)", "0"},
    {"start value (type depends on the based data type)", ""},
    {"UpdateID", "0"},
    {"Comment (max. 500 characters)", ""},
};

std::int64_t WriteTagFile(const std::vector<AlarmSource>& sources, const AlarmWorkbookOptions& options,
                          const std::string& output, std::time_t when)
{
    // Done before any line is built, as it compares the sources with one another and not one by
    // one.
    RefuseSharedTags(sources, options.tag, options.db);
    std::vector<std::vector<std::string>> lines;
    for (const AlarmSource& source : sources) {
        // Skipped before the DB number is asked for, so a source without alarms may lack one.
        if (!HasAlarms(source))
            continue;
        const auto db = TriggerDb(source, options.db);
        if (!db)
            throw ExportError(source.source + ": " + MissingDbReason(source), UserSetting::DbNumber);
        std::vector<std::string> line;
        // Columns not set below keep their default, such as "Word" for the data type and "1 s" for
        // the acquisition cycle.
        for (const TagFileColumn& column : kTagFileColumns)
            line.emplace_back(column.value);
        line[kName] = TriggerTagName(source, options.tag);
        if (options.connection)
            line[kConnection] = *options.connection;
        // The values stand without quotes: a tab, line break or quote would
        // shift or split the line.
        for (const std::size_t column : {kName, kConnection}) {
            if (const auto fault = NameFault(line[column]))
                throw ExportError(source.source + ": " + (column == kName ? "Triggervariable „" : "Verbindung „") +
                                  line[column] + "“ " + *fault);
        }
        // The array starts at the DB's first word and its count covers the rest: DB 5 with 4
        // trigger words gives "DB 5 DBW 0" and the array count 4.
        line[kAddress] = "DB " + IntToStr(*db) + " DBW 0";
        line[kArrayCount] = IntToStr(TriggerWords(source));
        lines.push_back(std::move(line));
    }
    // Opened only now, so a source refused above has not touched the output. An exception from
    // here on leaves through the destructor of TabFile, which abandons the new file.
    TabFile file(output);
    file.Stamp("#", "tag", when);
    file.Line("");
    for (std::size_t i = 0; i < kTagFileColumns.size(); ++i) {
        // The letter follows from the index: 0 is A and 19, the last, is T. This holds for up to
        // 26 columns.
        file.Line("#Column " + std::string(1, static_cast<char>('A' + i)) + ": " +
                  std::string(kTagFileColumns[i].description));
    }
    file.Line("");
    for (const auto& line : lines)
        file.BareValues(line);
    file.Close();
    // With no source that has alarms this is 0, and the file holds only its comments and blank
    // lines.
    return static_cast<std::int64_t>(lines.size());
}

AlarmExport ExportTagFile(const std::vector<std::string>& sources, const AlarmWorkbookOptions& chosen,
                          const std::string& output, const LanguageOptions& languages, const NoteSink& note)
{
    // A copy, as `chosen` is const; reading and writing share it, so both work with the same
    // options.
    AlarmWorkbookOptions options = chosen;
    const std::unique_ptr<AlarmSources> lists =
        SourcesFromFiles(ReadAlarmSources(sources, output, options, languages, note), languages, note,
                         options.eachRow);
    ReadForNotes(*lists, languages);
    AlarmExport result;
    // The count here is of tag lines, one per source with alarms, not of single alarms.
    result.alarms = WriteTagFile(lists->Outline(), options, output, std::time(nullptr));
    return result;
}

}  // namespace velmar
