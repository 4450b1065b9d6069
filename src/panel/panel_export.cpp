/*
 * Checks the sources of a panel export, runs the writer for the chosen format and puts the
 * finished workbook in place. ReadAlarmSources makes a first pass that refuses bad names, paths
 * and messages and yields outlines; ExportStreamed then reads the files again through
 * SourcesFromFiles while the writer sends rows into a temporary workbook. The output is created
 * after that workbook is complete, so a failure before then leaves an existing output file as it
 * was. The table at the end ties each format's name and choices to its export function, and the
 * lookups search it.
 */
#include "panel/panel_export.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "base/names.h"
#include "base/numbers.h"
#include "base/text_writer.h"
#include "engine/import_file.h"
#include "export/export_error.h"
#include "export/output_file.h"
#include "export/workbook.h"
#include "panel/alarm_file.h"
#include "panel/tag_file.h"
#include "panel/tag_workbook.h"
#include "panel/unified_alarm_workbook.h"
#include "panel/unified_tag_workbook.h"

namespace velmar {

namespace {

// Makes a std::string of the table's string_view so that it can be joined into the error text.
std::string NameOfKind(PanelKind kind)
{
    return std::string(PanelFormatOf(kind).name);
}

}  // namespace

std::vector<AlarmSource> ReadAlarmSources(const std::vector<std::string>& sources, const std::string& output,
                                          AlarmWorkbookOptions& options, const LanguageOptions& languages,
                                          const NoteSink&, bool addressed)
{
    // The names given go into the files' lines as they stand (the window
    // as the command line).
    const struct {
        // `wanted` travels with the error and tells which setting it concerns. An empty tag counts
        // as not given, since it means each source's block name.
        const char* what;
        std::optional<std::string> name;
        UserSetting wanted;
    } given[] = {{"Triggervariable", options.tag.empty() ? std::nullopt : std::optional(options.tag), UserSetting::Tag},
                 {"Alarmklasse", options.alarmClass, UserSetting::None},
                 {"Verbindung", options.connection, UserSetting::None}};
    for (const auto& g : given) {
        if (const auto fault = g.name ? NameFault(*g.name) : std::nullopt)
            throw ExportError(std::string(g.what) + " „" + *g.name + "“ " + *fault, g.wanted);
    }
    // Both path checks come before the first file is read.
    CheckSourcesExist(sources);
    RefuseOverSource(sources, output);
    std::vector<AlarmSource> lists;
    std::string refusals;
    constexpr std::size_t kShown = 20;
    std::size_t refused = 0;
    for (const std::string& source : sources) {
        try {
            // The last argument leaves the alarms out, so this pass holds outlines even when many
            // sources are given.
            lists.push_back(ReadAlarms(source, PortalReadingOf(languages), false));
        } catch (const PortalSourceError& e) {
            // Ends the whole export at the first such source, unlike the refusals below, which are
            // gathered over all sources. Other exceptions pass through unchanged.
            throw ExportError(std::string(e.what()) + "; nichts geschrieben");
        }
        if (addressed && lists.back().optimized) {
            throw ExportError(source + ": der Baustein hat optimierten Zugriff und damit keine Adressen; die "
                                       "Triggervariablen dieser Panels sind Worte an absoluter Adresse. Nichts "
                                       "geschrieben. Den Baustein auf Standardzugriff stellen oder für die "
                                       "Unified-Panels die Formate " +
                                  NameOfKind(PanelKind::UnifiedAlarms) + " und " + NameOfKind(PanelKind::UnifiedTags) +
                                  " wählen",
                              UserSetting::Format);
        }
        for (const std::string& refusal : lists.back().refusals) {
            // The limit of 20 lines holds for all sources together, while the counter goes on: two
            // sources with 15 refusals each show 15 and 5 lines, and the closing line reports 10
            // more.
            if (refused++ < kShown)
                refusals += source + ": " + refusal + "\n";
        }
        refused += static_cast<std::size_t>(lists.back().refused) - lists.back().refusals.size();
    }
    if (refused > 0) {
        if (refused > kShown)
            refusals += "... und " + IntToStr(static_cast<std::int64_t>(refused - kShown)) + " weitere\n";
        throw ExportError(refusals + "Keine Alarme geschrieben: jede Meldung braucht ihren BOOL und ihre eigene "
                                     "Stoer_-Nummer.");
    }
    // Throws just when no source has a message; a mixture goes on, and the writers pass over the
    // sources without alarms. An empty list of sources satisfies all_of as well.
    if (std::all_of(lists.begin(), lists.end(), [](const AlarmSource& s) { return s.count == 0; })) {
        std::string why;
        for (const std::string& source : sources)
            why += source + ": keine Meldung: " + NoMessageReason(source) + "\n";
        throw NoMessagesError(why + "Nichts geschrieben.");
    }
    const std::vector<std::string> blockLanguages = BlockLanguages(lists);
    // If neither the message list nor a block names a language, the languages the caller put in
    // `options` stay as they are.
    if (languages.Any() || !blockLanguages.empty())
        options.languages = PanelListLanguages(languages, blockLanguages);
    return lists;
}

void ReadForNotes(AlarmSources& sources, const LanguageOptions& languages)
{
    // Without a message list there are no notes to gather, so the files are spared another
    // reading.
    if (languages.textsList.empty())
        return;
    for (std::size_t i = 0; i < sources.Outline().size(); ++i) {
        // The rows are dropped on purpose: the reading itself sends the list's notes, calls
        // `eachRow` and checks the file against its outline.
        if (HasAlarms(sources.Outline()[i]))
            sources.ForEach(i, [](const AlarmSource&, const Alarm&) {});
    }
}

namespace {

using Stream = std::vector<WorkbookProperty> (*)(AlarmSources&, const AlarmWorkbookOptions&, const PanelTemplate*,
                                                 std::vector<std::string>&, WorkbookSink&);

// The tag workbook, one row per source, as the stream takes it; each
// source is read for the list's notes on it, as the alarms are.
std::vector<WorkbookProperty> WriteTagWorkbook(AlarmSources& sources, const AlarmWorkbookOptions& options,
                                               const PanelTemplate* layout, std::vector<std::string>& notes,
                                               WorkbookSink& out)
{
    // Built whole from the outlines, which is affordable at one row per source, then replayed into
    // the sink so that it fits the same signature as the streaming writers.
    const PanelWorkbook book = TagWorkbook(sources.Outline(), options, layout, notes);
    for (const WorkbookSheet& sheet : book.sheets) {
        out.BeginSheet(sheet.name);
        for (const WorkbookRow& row : sheet.rows)
            out.AddRow(row);
    }
    return book.properties;
}

// Reads the sources and writes the workbook's rows as they are made.
AlarmExport ExportStreamed(const std::vector<std::string>& sources, const AlarmWorkbookOptions& chosen,
                           const std::string& output, const LanguageOptions& languages, const NoteSink& note,
                           Stream write)
{
    // The rows of the first sheet below its header.
    class Counting : public WorkbookSink {
    public:
        explicit Counting(WorkbookSink& out) : out_(out) {}
        void BeginSheet(const std::string& name) override
        {
            ++sheets_;
            out_.BeginSheet(name);
        }
        void AddRow(const WorkbookRow& row) override
        {
            // Adds 1 for a row of the first sheet and 0 for one of a later sheet, so further
            // sheets do not raise the number reported.
            rows_ += sheets_ == 1;
            out_.AddRow(row);
        }
        // Expects the first sheet to begin with a header row: 41 rows give 40. Without any row the
        // result would be -1.
        std::int64_t Rows() const { return rows_ - 1; }

    private:
        WorkbookSink& out_;
        int sheets_ = 0;
        std::int64_t rows_ = 0;
    };
    // A copy of its own, because ReadAlarmSources fills in the languages and the caller's options
    // are const.
    AlarmWorkbookOptions options = chosen;
    // The writers are plain function pointers so that they can be compared here: the two Unified
    // writers do without absolute addresses and therefore accept optimized blocks. A new writer
    // counts as addressed unless it is added to this condition.
    const std::unique_ptr<AlarmSources> lists =
        SourcesFromFiles(ReadAlarmSources(sources, output, options, languages, note,
                                          write != WriteUnifiedAlarms && write != WriteUnifiedTags),
                         languages, note, options.eachRow);
    // The tag workbook comes from the outlines alone and would never run ForEach, so the list's
    // notes need this extra pass. The alarm workbook gets them while it reads its rows.
    if (write == WriteTagWorkbook)
        ReadForNotes(*lists, languages);
    // Read before the temporary workbook and the output exist, so an unreadable template ends the
    // export without touching either.
    std::optional<PanelTemplate> layout;
    if (!options.templatePath.empty())
        layout = ReadPanelTemplate(options.templatePath);
    AlarmExport result;
    TextWriter out;
    try {
        TemporaryWorkbook workbook;
        {
            // The inner block ends the stream's life before CopyTo reads the file it wrote. The
            // row count is taken inside because `counting` ends there too.
            const std::unique_ptr<WorkbookStream> stream = OpenWorkbookStream(workbook.Path());
            Counting counting(*stream);
            const std::vector<WorkbookProperty> properties =
                write(*lists, options, layout ? &*layout : nullptr, result.notes, counting);
            stream->Finish(properties);
            result.alarms = counting.Rows();
        }
        // Comes after the rows are complete: reading the sources again can still fail, for
        // instance on a file changed since its outline, and the old output then remains.
        CreateOutput(out, output);
        workbook.CopyTo(out);
        out.Close();
    } catch (...) {
        // Also reached when the writer threw before CreateOutput, so Abandon has to cope with an
        // output that was never created. The exception goes on to the caller unchanged.
        out.Abandon();
        throw;
    }
    return result;
}

}  // namespace

AlarmExport ExportAlarms(const std::vector<std::string>& sources, const AlarmWorkbookOptions& options,
                         const std::string& output, const LanguageOptions& languages, const NoteSink& note)
{
    return ExportStreamed(sources, options, output, languages, note, WriteAlarmWorkbook);
}

AlarmExport ExportTags(const std::vector<std::string>& sources, const AlarmWorkbookOptions& options,
                       const std::string& output, const LanguageOptions& languages, const NoteSink& note)
{
    return ExportStreamed(sources, options, output, languages, note, WriteTagWorkbook);
}

AlarmExport ExportUnifiedAlarms(const std::vector<std::string>& sources, const AlarmWorkbookOptions& options,
                                const std::string& output, const LanguageOptions& languages, const NoteSink& note)
{
    return ExportStreamed(sources, options, output, languages, note, WriteUnifiedAlarms);
}

AlarmExport ExportUnifiedTags(const std::vector<std::string>& sources, const AlarmWorkbookOptions& options,
                              const std::string& output, const LanguageOptions& languages, const NoteSink& note)
{
    return ExportStreamed(sources, options, output, languages, note, WriteUnifiedTags);
}

const std::vector<PanelFormat>& PanelFormats()
{
    // The choices are sums of single bits: 1 + 2 + 4 + 32 = 39 for alarms and 1 + 8 + 16 + 32 = 57
    // for tags. The tag file masks out the template's 32, which leaves 25.
    constexpr unsigned kAlarmChoices = kChoiceTag | kChoiceClass | kChoiceFirstId | kChoiceTemplate;
    constexpr unsigned kTagChoices = kChoiceTag | kChoiceConnection | kChoiceDb | kChoiceTemplate;
    // Built at the first call and kept until the program ends, so the references and pointers the
    // lookups return stay valid. A new PanelKind needs a row here, or PanelFormatOf would answer
    // with the first format.
    static const std::vector<PanelFormat> formats = {
        // The alarm workbook once held the tag sheet: its tag's choices are taken still.
        {PanelKind::Alarms, "hmi-alarms", "Alarm-Arbeitsmappe für die Panels nach ProTool/Pro", "_Alarme.xlsx",
         "Alarm", "Alarme", kAlarmChoices, kChoiceConnection | kChoiceDb, ExportAlarms},
        {PanelKind::Tags, "hmi-tags", "deren Variablen-Arbeitsmappe mit der Triggervariablen", "_Tags.xlsx",
         "Variable", "Variablen", kTagChoices, 0, ExportTags},
        {PanelKind::AlarmFile, "alarms-csv", "Alarmdatei der Panels dazwischen, UTF-16 mit Tabulatoren",
         ".alarms.csv", "Alarm", "Alarme", kAlarmChoices, 0, ExportAlarmFile},
        {PanelKind::TagFile, "tags-csv", "deren Variablendatei", ".tags.csv", "Variable", "Variablen",
         kTagChoices & ~kChoiceTemplate, 0, ExportTagFile},
        {PanelKind::UnifiedAlarms, "unified-alarms",
         "Alarm-Arbeitsmappe der Unified-Panels, eine BOOL-Variable je Meldung", "_Unified_Alarme.xlsx", "Alarm",
         "Alarme", kAlarmChoices, 0, ExportUnifiedAlarms},
        {PanelKind::UnifiedTags, "unified-tags", "deren Variablen-Arbeitsmappe", "_Unified_Variablen.xlsx",
         "Variable", "Variablen", kTagChoices, 0, ExportUnifiedTags},
    };
    return formats;
}

const PanelFormat* PanelFormatNamed(std::string_view name)
{
    for (const PanelFormat& format : PanelFormats()) {
        // Compares exactly, case included, so "HMI-Tags" finds nothing and the caller has to
        // handle the null pointer.
        if (format.name == name)
            return &format;
    }
    return nullptr;
}

const PanelFormat& PanelFormatOf(PanelKind kind)
{
    for (const PanelFormat& format : PanelFormats()) {
        if (format.kind == kind)
            return format;
    }
    return PanelFormats().front();  // every kind has its format
}

}  // namespace velmar
