#include "cli/convert_command.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "base/file_names.h"
#include "base/io_error.h"
#include "base/numbers.h"
#include "base/text_reader.h"
#include "cli/check_command.h"
#include "cli/error_report.h"
#include "cli/import_names.h"
#include "engine/conversion.h"
#include "engine/import_file.h"
#include "engine/portal_file.h"
#ifdef VELMAR_HAS_EXPORT
#include "panel/panel_export.h"
#endif

namespace velmar {

namespace {

// "-o -": the import goes to standard output.
constexpr const char* kStandardOutputName = "-";

bool GoesToStandardOutput(const std::string& importName)
{
    return importName == kStandardOutputName || IsStandardOutput(importName);
}

struct ConvertOptions {
    std::vector<std::string> sources;
    std::string importName;
    bool check = false;                   // --check: convert only without findings
    const CLI::Option* output = nullptr;  // -o, given when its count is not 0

    // Asks for the option's count and not for the text, so an empty name after -o still counts as
    // given. `output` must have been set by the registration.
    bool HasOutput() const { return output->count() > 0; }
};

// Whether the file, read as the conversion reads it, has LF line ends only.
bool LfOnlyLineEnds(const std::string& path)
{
    TextReader reader;
    reader.SetLineLimit(kListLineLimit);
    if (reader.Open(path) != 0)
        return false;
    try {
        while (!reader.AtEnd())
            reader.ReadLine();
    } catch (const LineTooLongError&) {
        reader.Abandon();
        return true;  // more than a megabyte without CR
    }
    reader.Close();
    return reader.LfOnlyLineEnds();
}

// Before anything is written: a source the old panel's import cannot take,
// or one that gives no message, is refused with 2 and its reason.
std::optional<int> Refused(const std::string& sourceName, std::ostream& err)
{
    // A missing file: the conversion's own refusal names it; a FIFO or a
    // device can be read only once, by the conversion.
    if (!IsRegularFile(sourceName))
        return std::nullopt;
    try {
        const PortalFileKind kind = KindOfPortalFile(sourceName);
        if (kind != PortalFileKind::None) {
            err << sourceName << ": Quelle des Portals: "
                << (kind == PortalFileKind::Xml ? "der XML-Export eines Bausteins" : "die Quelle eines Bausteins (.db)")
                << "; die alte Importdatei nimmt Quellen von STEP 7 V5"
#ifdef VELMAR_HAS_EXPORT
                << "; für die Panels des Portals: export --format " << PanelFormatOf(PanelKind::Alarms).name
                << " (Standardzugriff) oder --format " << PanelFormatOf(PanelKind::UnifiedAlarms).name
#endif
                << ". Nichts geschrieben.\n";
            return kExitUsage;
        }
        // The first message settles it: the source is read whole only
        // when it gives none.
        struct First {};
        bool any = false;
        try {
            ReadMessageList(sourceName, [](const ListedMessage&) { throw First{}; });
        } catch (const First&) {
            any = true;
        }
        if (!any) {
            err << sourceName << ": keine Meldung: " << NoMessageReason(sourceName) << ". Nichts geschrieben.\n";
            if (LfOnlyLineEnds(sourceName))
                err << "Hinweis: " << sourceName
                    << " hat nur LF als Zeilenende und wird daher als eine einzige Zeile gelesen. "
                       "Die Quelle mit CR LF speichern (z. B. mit unix2dos) und erneut konvertieren.\n";
            return kExitUsage;
        }
    } catch (const IoError&) {
        return std::nullopt;  // the conversion reports it
    }
    return std::nullopt;
}

int Convert(const ConvertOptions& options, std::ostream& out, std::ostream& err)
{
    // Without -o every source goes to its own ".txt" file.
    const std::vector<std::string> imports =
        options.HasOutput() ? std::vector<std::string>{options.importName}
                            : DerivedImportNames(options.sources);
    if (const auto clashes = ImportClashes(options.sources, imports); !clashes.empty()) {
        for (const std::string& clash : clashes)
            err << "velmar-cli: " << clash << '\n';
        err << "Nichts konvertiert: jede Quelle braucht eine eigene Importdatei, die keine "
               "andere Quelle ist (einzeln mit -o konvertieren).\n";
        return kExitUsage;
    }
    // When an import goes to standard output, the report must not mix with
    // its bytes.
    const bool importOnStdout = std::any_of(imports.begin(), imports.end(), GoesToStandardOutput);
    std::ostream& report = importOnStdout ? err : out;

    // A failure does not stop the others.
    const bool several = options.sources.size() > 1;
    int result = kExitOk;
    for (std::size_t i = 0; i < options.sources.size(); ++i) {
        const std::string& source = options.sources[i];
        if (several)
            report << source << " --> " << imports[i] << '\n';
        if (const auto refused = Refused(source, err)) {
            result = result == kExitFailed ? result : *refused;
            continue;
        }
        if (options.check && !PassesCheck(source, report, err)) {
            result = kExitFailed;
            continue;
        }
        const int converted = ConvertFile(source, imports[i], report, err);
        if (converted != kExitOk && result != kExitFailed)
            result = converted;
    }
    return result;
}

}  // namespace

int ConvertFile(const std::string& sourceName, const std::string& importName,
                std::ostream& out, std::ostream& err)
{
    if (const auto refused = Refused(sourceName, err))
        return *refused;
    // A conversion of its own per file: one aborted by an I/O error closes
    // its files when it goes out of scope.
    Conversion conversion;
    std::int32_t n = 0;
    if (importName == kStandardOutputName) {
        out.flush();  // nothing of ours may stand between the import's bytes
        n = conversion.OpenConversion(sourceName, StandardOutput{});
    } else {
        n = conversion.OpenConversion(sourceName, importName);
    }
    if (n < 0) {
        const RefusalReason& why = conversion.LastRefusal();
        if (why.kind == OpenRefusal::SourceMissing || why.kind == OpenRefusal::SourceIsFolder) {
            err << "Quelldatei " << sourceName << " existiert nicht!\n";
            return kExitFailed;
        }
        err << "Konvertierung beendet mit code=" << IntToStr(n) << '\n';
        if (const std::string text = RefusalText(why); !text.empty())
            err << WithFullStop(text) << '\n';
        return kExitFailed;
    }
    if (!Reported(err, {}, [&] { n = conversion.ConvertRest(); }))
        return kExitFailed;
    out << "Konvertierung beendet, " << IntToStr(n) << " Meldungen geschrieben.\n";
    if (n == 0 && conversion.LfOnlyLineEnds()) {
        err << "Hinweis: " << sourceName
            << " hat nur LF als Zeilenende und wird daher als eine einzige Zeile gelesen. "
               "Die Quelle mit CR LF speichern (z. B. mit unix2dos) und erneut konvertieren.\n";
    }
    return kExitOk;
}

void RegisterConvertCommand(CLI::App& app, CommandList& commands)
{
    // The parser writes into these fields through references after this function has returned. The
    // copies of the pointer in the callback and in the action keep them alive until then.
    auto options = std::make_shared<ConvertOptions>();
    CLI::App* sub = app.add_subcommand(
        "convert", "Konvertiert AWL-Quellen in ProTool-Importdateien");
    sub->add_option("SOURCE", options->sources, "AWL-Quelle(n)")
        ->required()
        ->type_name("");
    options->output = sub->add_option("-o,--output", options->importName,
                    "Importdatei (nur bei einer Quelle), - für die Standardausgabe; ohne "
                    "-o erhält jede Quelle die Endung .txt")
        ->type_name("IMPORT");
    sub->add_flag("--check", options->check,
                  "Erst prüfen wie check und nur ohne Befunde konvertieren");
    // Runs within parse(), so the error is reported with the usage text and exit code 2 before any
    // source is opened.
    sub->callback([options] {
        if (options->HasOutput() && options->sources.size() > 1)
            throw CLI::ValidationError("-o", "nur mit einer Quelle erlaubt");
    });
    commands.Add(sub, [options](std::ostream& out, std::ostream& err) {
        return Convert(*options, out, err);
    });
}

}  // namespace velmar
