/*
 * Adds the export subcommand, which writes the messages of AWL sources as one table, as a table
 * beside each source, or as panel files. Parsing fills a shared ExportOptions; the subcommand's
 * callback then refuses combinations that do not fit and moves the given values into the alarm and
 * language options. After that the registered action runs Export, which picks one of four writers.
 * The writers run their work through Reporting, which prints a failure, and turn the outcome into
 * an exit code. Names derived from the sources are checked for clashes before the first file is
 * written.
 */
#include "cli/export_command.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <memory>
#include <vector>

#include "base/cp1252.h"
#include "base/file_names.h"
#include "base/io_error.h"
#include "base/names.h"
#include "base/numbers.h"
#include "base/utf8.h"
#include "cli/error_report.h"
#include "cli/import_names.h"
#include "cli/setting_options.h"
#include "cli/setting_words.h"
#include "cli/types_option.h"
#include "export/message_export.h"
#include "panel/panel_export.h"
#include "panel/tag_workbook.h"

namespace velmar {

namespace {

struct ExportOptions {
    std::vector<std::string> sources;
    std::string format = "csv";
    std::string output;
    const CLI::Option* outputOption = nullptr;
    AlarmWorkbookOptions alarms;
    // As given, before they become the optional choices in `alarms`.
    std::string alarmClass;
    std::string language;
    std::string connection;
    std::int32_t db = 0;
    // The languages of the list (export --languages, --texts).
    LanguageOptions languages;
    // The codes as typed in one string; the callback splits them into languages.languages.
    std::string languageList;

    // --connection or --db given for the alarm workbook, whose tag sheet
    // went to hmi-tags: taken as before, and said.
    bool tagOptionsForAlarms = false;

    // Goes by whether -o occurred, not by the text in output. outputOption is null until
    // RegisterExportCommand sets it, so nothing may ask before that.
    bool HasOutput() const { return outputOption->count() > 0; }
    // Null means a plain table format. Format() then dereferences the lookup of the name without a
    // test, which holds because --format accepts only the names in FormatNames() and starts as
    // csv.
    const PanelFormat* Panel() const { return PanelFormatNamed(format); }
    // The panels' files are no message list; none goes to standard output.
    TableFormat Format() const { return Panel() ? TableFormat::Xlsx : *TableFormatNamed(format); }
};

// Only 1 takes the singular: 1 gives "1 Meldung", while 0 and 2 give "0 Meldungen" and "2
// Meldungen".
std::string Written(std::int64_t n)
{
    return "Export beendet, " + IntToStr(n) + (n == 1 ? " Meldung" : " Meldungen") + " geschrieben.";
}

std::int64_t Total(const std::vector<MessageListInfo>& lists)
{
    std::int64_t n = 0;
    for (const MessageListInfo& list : lists)
        n += list.messages;
    return n;
}

// The translations to review and the list's vanished numbers, one line each.
NoteSink Noting(std::ostream& err)
{
    // The sink holds a reference to the stream, so it must not outlive `err`; the writers below
    // make a new one for each export call.
    return [&err](const std::string& line) { err << line << '\n'; };
}

// The names of the panel formats that take `choice` (with `former`, also
// those that take it from before), joined by `separator`, the last by `last`.
std::string FormatsTaking(unsigned choice, bool former, const char* separator, const char* last)
{
    std::vector<std::string_view> names;
    for (const PanelFormat& format : PanelFormats()) {
        // The masks are joined before the test, so a format counts once even when it has the
        // choice in both. Without `former` only the current choices count.
        if ((format.choices | (former ? format.formerChoices : 0u)) & choice)
            names.push_back(format.name);
    }
    std::string text;
    // The first position is tested before the last, so a single name stands without a separator.
    // With ", " and " oder ", one name gives "a", two give "a oder b" and three give "a, b oder
    // c"; no name gives an empty text.
    for (std::size_t i = 0; i < names.size(); ++i)
        text += (i == 0 ? "" : i + 1 == names.size() ? last : separator) + std::string(names[i]);
    return text;
}

// "hmi-alarms, alarms-csv, unified-alarms: ", before an option's help.
std::string For(unsigned choice)
{
    return FormatsTaking(choice, false, ", ", ", ") + ": ";
}

std::string NameOf(PanelKind kind)
{
    return std::string(PanelFormatOf(kind).name);
}

// The help of --format: the tables, then every panel format with what it is.
std::string FormatHelp()
{
    std::string help = "csv (Vorgabe: UTF-8, Semikolon, für Excel; mit -o NAME.xlsx oder NAME.json das Format der "
                       "Endung), xlsx (ein Blatt je Quelle), json";
    for (const PanelFormat& format : PanelFormats())
        help += ", " + std::string(format.name) + " (" + std::string(format.summary) + ")";
    return help;
}

// The values --format accepts. The panel names come from PanelFormats(), as in FormatHelp, so an
// entry added there is both accepted and explained without a change here; a new plain table format
// has to be added in both functions.
std::vector<std::string> FormatNames()
{
    std::vector<std::string> names = {"csv", "xlsx", "json"};
    for (const PanelFormat& format : PanelFormats())
        names.emplace_back(format.name);
    return names;
}

// Runs one export; the reason of a failure goes to `err`, an I/O error
// naming `output`. A run that read no message at all is refused with 2, as
// a usage error is.
template <typename Action>
bool Reporting(const std::string& output, std::ostream& err, Action action, bool* nothing = nullptr)
{
    Failure failure;
    if (Reported(err, output, action, &failure))
        return true;
    // Written on failure only, so callers must start their flag as false.
    if (nothing)
        *nothing = failure.nothing;
    return false;
}

// True, with the reasons on `err`, when a table beside its source would be
// another source or another source's table.
bool RefusedClashes(const std::vector<std::string>& sources, const std::vector<std::string>& tables,
                    std::ostream& err)
{
    // One clash refuses the whole run, including the sources that have none. Callers must ask
    // before writing anything, since a later check could find a source already replaced by another
    // one's table.
    const auto clashes = ImportClashes(sources, tables, "Tabelle");
    for (const std::string& clash : clashes)
        err << "velmar-cli: " << clash << '\n';
    if (!clashes.empty())
        err << "Nichts exportiert: jede Quelle braucht eine eigene Tabelle, die keine andere Quelle "
               "ist (gemeinsam mit -o exportieren).\n";
    return !clashes.empty();
}

int ExportToStandardOutput(const ExportOptions& options, std::ostream& out, std::ostream& err)
{
    std::vector<MessageListInfo> lists;
    bool nothing = false;
    // The "-" takes the place of the file name in the line of an I/O error. The lambda fills
    // `lists` by reference, so the total below is meaningful only when the export ran through.
    const bool done = Reporting("-", err, [&] {
        lists = ExportMessages(
            options.sources, options.Format(),
            [&out](std::string_view bytes) { out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())); },
            options.languages, Noting(err));
    }, &nothing);
    if (!done)
        return nothing ? kExitUsage : kExitFailed;
    // The table alone goes to standard output.
    err << Written(Total(lists)) << '\n';
    return kExitOk;
}

int ExportToOneFile(const ExportOptions& options, std::ostream& out, std::ostream& err)
{
    std::vector<MessageListInfo> lists;
    bool nothing = false;
    if (!Reporting(options.output, err, [&] {
            lists = ExportMessages(options.sources, options.Format(), options.output, options.languages, Noting(err));
        }, &nothing))
        return nothing ? kExitUsage : kExitFailed;
    // Counts per source are printed only when there are several. Entry i is taken to belong to
    // source i, so ExportMessages has to return its infos in the order of the sources.
    if (lists.size() > 1) {
        for (std::size_t i = 0; i < lists.size(); ++i)
            out << options.sources[i] << ": " << IntToStr(lists[i].messages) << " Meldungen\n";
    }
    out << Written(Total(lists)) << '\n';
    return kExitOk;
}

int ExportBeside(const ExportOptions& options, std::ostream& out, std::ostream& err)
{
    // All names are derived first, so that the clash check sees the complete set before any table
    // exists.
    std::vector<std::string> tables;
    for (const std::string& source : options.sources)
        tables.push_back(ExportNameFor(source, options.Format()));
    if (RefusedClashes(options.sources, tables, err))
        return kExitUsage;
    const bool several = options.sources.size() > 1;
    // Keeps the worst outcome, and success never resets it. A source without messages turns
    // kExitOk into kExitUsage, another failure turns either into kExitFailed, and from there it
    // stays: no messages, then an I/O error, then no messages again ends as kExitFailed.
    int result = kExitOk;
    for (const std::string& source : options.sources) {
        // Must be the same derivation as above, or the name written would not be the one checked
        // for clashes.
        const std::string table = ExportNameFor(source, options.Format());
        if (several)
            out << source << " --> " << table << '\n';
        std::vector<MessageListInfo> lists;
        bool nothing = false;
        // Each source is an export of its own: a failure is reported, and the loop goes on with
        // the next source.
        if (Reporting(table, err, [&] {
                lists = ExportMessages({source}, options.Format(), table, options.languages, Noting(err));
            }, &nothing))
            out << Written(Total(lists)) << '\n';
        else
            result = nothing && result != kExitFailed ? kExitUsage : kExitFailed;
    }
    return result;
}

int ExportPanelFile(const ExportOptions& options, std::ostream& out, std::ostream& err)
{
    const PanelFormat& format = *options.Panel();
    int result = kExitOk;
    // Writes one panel file from the given sources and records the outcome in `result` instead of
    // returning it, so the -o case and the loop below can share it.
    auto one = [&](const std::vector<std::string>& sources, const std::string& output) {
        AlarmExport written;
        bool nothing = false;
        if (!Reporting(output, err, [&] {
                written = format.write(sources, options.alarms, output, options.languages, Noting(err));
            }, &nothing)) {
            // Same ranking as in ExportBeside: a source without messages does not hide an earlier
            // kExitFailed.
            result = nothing && result != kExitFailed ? kExitUsage : kExitFailed;
            return;
        }
        for (const std::string& note : written.notes)
            out << "Hinweis: " << WithOption(note, SettingOfNote(note)) << '\n';
        if (options.tagOptionsForAlarms)
            out << "Hinweis: die Triggervariable (--connection, --db) steht nicht mehr in der Alarm-Arbeitsmappe, "
                   "sie schreibt --format "
                << NameOf(PanelKind::Tags) << ".\n";
        // The noun comes from the format's entry, singular for exactly 1, because the formats do
        // not all count the same thing.
        out << "Export beendet, " << IntToStr(written.alarms) << ' '
            << (written.alarms == 1 ? format.one : format.many) << " geschrieben.\n";
    };
    // With -o one call covers all sources, so a failure there is the result of the whole run.
    if (options.HasOutput()) {
        one(options.sources, options.output);
        return result;
    }
    // books[i] belongs to sources[i]; the loop below relies on the two lists running in step. The
    // extension is the format's own, since Format() reports xlsx for every panel format.
    std::vector<std::string> books;
    for (const std::string& source : options.sources)
        books.push_back(WithExtension(source, format.besideSource));
    if (RefusedClashes(options.sources, books, err))
        return kExitUsage;
    for (std::size_t i = 0; i < options.sources.size(); ++i) {
        if (options.sources.size() > 1)
            out << options.sources[i] << " --> " << books[i] << '\n';
        one({options.sources[i]}, books[i]);
    }
    return result;
}

// The panel formats have to be taken first: Format() calls them xlsx, so the table writers would
// otherwise produce a message list under a panel format's name. A missing -o is settled next,
// before the text of output is looked at.
int Export(const ExportOptions& options, std::ostream& out, std::ostream& err)
{
    if (options.Panel())
        return ExportPanelFile(options, out, err);
    if (!options.HasOutput())
        return ExportBeside(options, out, err);
    // Standard output by any name: the table alone goes there.
    if (options.output == "-" || IsStandardOutput(options.output))
        return ExportToStandardOutput(options, out, err);
    return ExportToOneFile(options, out, err);
}

}  // namespace

void RegisterExportCommand(CLI::App& app, CommandList& commands)
{
    // The options bind to members of this object by reference, and parsing starts only after this
    // function has returned. The callback and the command each hold a copy of the shared_ptr,
    // which keeps the object alive for both.
    auto options = std::make_shared<ExportOptions>();
    CLI::App* sub = app.add_subcommand(
        "export", "Schreibt die Meldungsliste von AWL-Quellen als Tabelle (CSV, Excel, JSON)");
    sub->add_option("SOURCE", options->sources, "AWL-Quelle(n)")->required()->type_name("");
    CLI::Option* formatOption = sub->add_option("--format", options->format, FormatHelp())
        ->check(CLI::IsMember(FormatNames()))
        ->type_name("FORMAT");
    // The panel workbooks' choices, each only with the formats it means
    // something to (below).
    std::vector<CLI::Option*> alarmOptions = {
        sub->add_option("--tag", options->alarms.tag,
                        "Panel-Formate: Name der Triggervariablen (Vorgabe: Name des Bausteins)")
            ->type_name("NAME"),
        sub->add_option("--class", options->alarmClass,
                        For(kChoiceClass) + "Alarmklasse (Vorgabe: Errors, für " + NameOf(PanelKind::UnifiedAlarms) +
                            " Alarm)")
            ->type_name("KLASSE"),
        AddLanguageOption(*sub, options->language, "Sprache der Spalte Text, der AWL-Kommentare (Vorgabe: de-DE)"),
        AddFirstIdOption(*sub, options->alarms.firstId,
                         For(kChoiceFirstId) + "ID (Alarmnummer) der Meldung 1 (Vorgabe: 1); ID = erste ID - 1 + "
                                               "Nummer"),
        sub->add_option("--connection", options->connection,
                        For(kChoiceConnection) + "Verbindung der Triggervariablen (Vorgabe: HMI_Verbindung_1, für " +
                            NameOf(PanelKind::UnifiedTags) + " HMI_Connection_1)")
            ->type_name("NAME"),
        AddDbOption(*sub, options->db,
                    For(kChoiceDb) + "DB-Nummer der Triggervariablen (Vorgabe: aus DATA_BLOCK DB n)"),
        sub->add_option("--template", options->alarms.templatePath,
                        For(kChoiceTemplate) + "Alarm- oder Variablen-Export der eigenen Software (Arbeitsmappe, für " +
                            NameOf(PanelKind::AlarmFile) +
                            " eine Alarmdatei); dessen Kopfzeile wird geschrieben, unbekannte Spalten behalten ihre "
                            "Werte")
            ->type_name("MAPPE"),
    };
    CLI::Option* languagesOption =
        sub->add_option("--languages", options->languageList,
                        "Weitere Sprachen, je eine Spalte Text [CODE], dazu Klasse und Zu prüfen "
                        "(z. B. en-US,pl-PL); für Panel-Exporte die Auswahl aus der Liste von --texts")
            ->type_name("CODES");
    AddTypesOption(*sub, options->languages.types);
    sub->add_option("--texts", options->languages.textsList,
                    "Übersetzungen und Klassen aus einer früheren Meldungsliste (CSV, xlsx, JSON, "
                    "Alarm-Arbeitsmappe), nach Nummer, nach Name wo die Liste Namen hat; geänderte Texte "
                    "stehen in Zu prüfen")
        ->type_name("LISTE");
    // Kept as a pointer because HasOutput() is asked again when the command runs, long after
    // registration.
    options->outputOption =
        sub->add_option("-o,--output", options->output,
                        "Eine Tabelle für alle Quellen; - schreibt csv oder json auf die "
                        "Standardausgabe. Ohne -o erhält jede Quelle ihre Tabelle mit der "
                        "Endung des Formats")
            ->type_name("DATEI");
    // Runs once the options are parsed and addresses alarmOptions by position: 0 tag, 1 class, 2
    // language, 3 first ID, 4 connection, 5 DB, 6 template. An option inserted in the middle
    // shifts the indexes here and the entries of `choices`.
    sub->callback([options, alarmOptions, languagesOption, formatOption] {
        // Without --format a table named .xlsx or .json is written as one,
        // not as CSV under that name.
        if (formatOption->count() == 0 && options->HasOutput()) {
            const std::string name = ExtractFileName(options->output);
            // Without a dot rfind returns npos, which min turns into the name's length, so substr
            // gives an empty extension instead of throwing. Taking the file name first keeps a dot
            // in a folder from counting: "a.json/liste" stays csv, "a.b/liste.json" becomes json.
            const std::string extension = CaselessKey(name.substr(std::min(name.rfind('.'), name.size())));
            for (const std::string format : {"xlsx", "json"}) {
                if (extension == CaselessKey("." + format))
                    options->format = format;
            }
        }
        // Stands after the choice by extension, so it judges the final format. A plain "-o -"
        // keeps csv and passes; xlsx is refused, and so is a panel format, which Format() reports
        // as xlsx.
        if (options->HasOutput() && options->output == "-" && !IsTextFormat(options->Format()))
            throw CLI::ValidationError("-o -", options->format + " nur in eine Datei, nicht auf die Standardausgabe");
        // The choice of each option, in alarmOptions' order; --language serves every format.
        const unsigned choices[] = {kChoiceTag, kChoiceClass, 0, kChoiceFirstId, kChoiceConnection, kChoiceDb,
                                    kChoiceTemplate};
        const PanelFormat* panel = options->Panel();
        for (std::size_t i = 0; i < alarmOptions.size(); ++i) {
            // An option passes when it was not given, when its choice is 0, or when the panel
            // format takes it or took it before. With a plain table there is no panel format, so
            // --tag together with csv is refused.
            if (alarmOptions[i]->count() == 0 || choices[i] == 0 ||
                (panel && ((panel->choices | panel->formerChoices) & choices[i])))
                continue;
            throw CLI::ValidationError(alarmOptions[i]->get_name(),
                                       "gilt nur mit --format " + FormatsTaking(choices[i], true, ", ", " oder "));
        }
        // Tag, class and connection go into the files' lines as they stand.
        for (const CLI::Option* option : {alarmOptions[0], alarmOptions[1], alarmOptions[4]}) {
            if (option->count() == 0)
                continue;
            // The check sees the text after the same conversion that is applied when the value is
            // stored below, so what is checked is what gets written.
            if (const auto fault = NameFault(Utf8OrCp1252(option->as<std::string>())))
                throw CLI::ValidationError(option->get_name(), *fault);
        }
        // One tag name or DB number cannot serve several blocks.
        if (options->sources.size() > 1) {
            for (const CLI::Option* option : {alarmOptions[0], alarmOptions[5]}) {
                if (option->count() > 0)
                    throw CLI::ValidationError(option->get_name(), "nur mit einer Quelle");
            }
        }
        // Command-line texts go into the workbook as UTF-8.
        AlarmWorkbookOptions& alarms = options->alarms;
        alarms.tag = Utf8OrCp1252(alarms.tag);
        // Class, language, connection and DB are handed on only when given. Otherwise the optional
        // stays unset, which the exporter can tell from an empty text or from DB 0.
        if (alarmOptions[1]->count() > 0)
            alarms.alarmClass = Utf8OrCp1252(options->alarmClass);
        if (alarmOptions[2]->count() > 0) {
            alarms.language = Utf8OrCp1252(options->language);
            // The language is needed twice: for the panel file and as the source language of the
            // message list.
            options->languages.sourceLanguage = *alarms.language;
        }
        if (languagesOption->count() > 0) {
            // A list that yields no code is refused, since the run would otherwise go on as if
            // --languages had not been given.
            options->languages.languages = CodesIn(options->languageList);
            if (options->languages.languages.empty())
                throw CLI::ValidationError("--languages", "darf nicht leer sein");
        }
        for (const std::string& code : options->languages.languages) {
            if (const auto fault = CodeFault(code))
                throw CLI::ValidationError("--languages", *fault);
        }
        if (alarmOptions[4]->count() > 0)
            alarms.connection = Utf8OrCp1252(options->connection);
        if (alarmOptions[5]->count() > 0)
            alarms.db = options->db;
        // Set when an option passed the loop above only through formerChoices: --db 5 with such a
        // format is accepted, and ExportPanelFile answers it with a note.
        options->tagOptionsForAlarms =
            panel && ((alarmOptions[4]->count() > 0 && (panel->formerChoices & kChoiceConnection)) ||
                      (alarmOptions[5]->count() > 0 && (panel->formerChoices & kChoiceDb)));
    });
    commands.Add(sub, [options](std::ostream& out, std::ostream& err) { return Export(*options, out, err); });
}

}  // namespace velmar
