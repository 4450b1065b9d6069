#include "panel/panel_export.h"

#include "base/numbers.h"
#include "base/text_writer.h"
#include "export/message_table.h"
#include "export/output_file.h"
#include "export/workbook.h"

namespace velmar {

AlarmExport ExportAlarms(const std::vector<std::string>& sources, const AlarmWorkbookOptions& chosen,
                         const std::string& output, const LanguageOptions& languages, const NoteSink& note)
{
    AlarmWorkbookOptions options = chosen;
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
    const AlarmLayout layout =
        options.templatePath.empty() ? BuiltInAlarmLayout(options.language.value_or("de-DE"))
                                     : ReadAlarmTemplate(options.templatePath);
    AlarmExport result;
    const std::vector<WorkbookSheet> sheets = AlarmSheets(lists, options, layout, result.notes);
    result.alarms = static_cast<std::int64_t>(sheets.front().rows.size()) - 1;
    TextWriter out;
    try {
        TemporaryWorkbook workbook;
        WriteWorkbook(workbook.Path(), sheets);
        CreateOutput(out, output);
        workbook.CopyTo(out);
        out.Close();
    } catch (...) {
        out.Abandon();
        throw;
    }
    return result;
}

}  // namespace velmar
