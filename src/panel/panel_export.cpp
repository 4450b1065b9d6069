#include "panel/panel_export.h"

#include <optional>

#include "base/numbers.h"
#include "base/text_writer.h"
#include "export/message_table.h"
#include "export/output_file.h"
#include "export/workbook.h"
#include "panel/alarm_file.h"
#include "panel/tag_file.h"
#include "panel/tag_workbook.h"

namespace velmar {

std::vector<AlarmSource> ReadAlarmSources(const std::vector<std::string>& sources, const std::string& output,
                                          AlarmWorkbookOptions& options, const LanguageOptions& languages,
                                          const NoteSink& note)
{
    CheckSourcesExist(sources);
    RefuseOverSource(sources, output);
    std::vector<AlarmSource> lists;
    std::string refusals;
    constexpr std::size_t kShown = 20;
    std::size_t refused = 0;
    for (const std::string& source : sources) {
        lists.push_back(ReadAlarms(source));
        for (const std::string& refusal : lists.back().refusals) {
            if (refused++ < kShown)
                refusals += source + ": " + refusal + "\n";
        }
    }
    if (refused > 0) {
        if (refused > kShown)
            refusals += "... und " + IntToStr(static_cast<std::int64_t>(refused - kShown)) + " weitere\n";
        throw ExportError(refusals + "Keine Alarme geschrieben: jede Meldung braucht ihren BOOL und ihre eigene "
                                     "Stoer_-Nummer.");
    }
    TakeTranslations(lists, languages, options.languages, note ? note : [](const std::string&) {});
    return lists;
}

namespace {

using Build = PanelWorkbook (*)(const std::vector<AlarmSource>&, const AlarmWorkbookOptions&, const PanelTemplate*,
                                std::vector<std::string>&);

// Reads the sources, builds the workbook and writes it.
AlarmExport ExportWorkbook(const std::vector<std::string>& sources, const AlarmWorkbookOptions& chosen,
                           const std::string& output, const LanguageOptions& languages, const NoteSink& note,
                           Build build)
{
    AlarmWorkbookOptions options = chosen;
    const std::vector<AlarmSource> lists = ReadAlarmSources(sources, output, options, languages, note);
    std::optional<PanelTemplate> layout;
    if (!options.templatePath.empty())
        layout = ReadPanelTemplate(options.templatePath);
    AlarmExport result;
    const PanelWorkbook book = build(lists, options, layout ? &*layout : nullptr, result.notes);
    result.alarms = static_cast<std::int64_t>(book.sheets.front().rows.size()) - 1;
    TextWriter out;
    try {
        TemporaryWorkbook workbook;
        WriteWorkbook(workbook.Path(), book.sheets, book.properties);
        CreateOutput(out, output);
        workbook.CopyTo(out);
        out.Close();
    } catch (...) {
        out.Abandon();
        throw;
    }
    return result;
}

}  // namespace

AlarmExport ExportAlarms(const std::vector<std::string>& sources, const AlarmWorkbookOptions& options,
                         const std::string& output, const LanguageOptions& languages, const NoteSink& note)
{
    return ExportWorkbook(sources, options, output, languages, note, AlarmWorkbook);
}

AlarmExport ExportTags(const std::vector<std::string>& sources, const AlarmWorkbookOptions& options,
                       const std::string& output, const LanguageOptions& languages, const NoteSink& note)
{
    return ExportWorkbook(sources, options, output, languages, note, TagWorkbook);
}

const std::vector<PanelFormat>& PanelFormats()
{
    static const std::vector<PanelFormat> formats = {
        {"hmi-alarms", "_Alarme.xlsx", "Alarm", "Alarme", ExportAlarms},
        {"hmi-tags", "_Tags.xlsx", "Variable", "Variablen", ExportTags},
        {"alarms-csv", ".alarms.csv", "Alarm", "Alarme", ExportAlarmFile},
        {"tags-csv", ".tags.csv", "Variable", "Variablen", ExportTagFile},
    };
    return formats;
}

const PanelFormat* PanelFormatNamed(std::string_view name)
{
    for (const PanelFormat& format : PanelFormats()) {
        if (format.name == name)
            return &format;
    }
    return nullptr;
}

}  // namespace velmar
