#include "cli/export_command.h"

#include <CLI/CLI.hpp>

#include <memory>
#include <vector>

#include "base/file_names.h"
#include "base/io_error.h"
#include "base/numbers.h"
#include "cli/import_names.h"
#include "export/message_export.h"

namespace velmar {

namespace {

struct ExportOptions {
    std::vector<std::string> sources;
    std::string format = "csv";
    std::string output;
    const CLI::Option* outputOption = nullptr;

    bool HasOutput() const { return outputOption->count() > 0; }
    TableFormat Format() const { return *TableFormatNamed(format); }
};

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

// Runs one export; the reason of a failure goes to `err`.
template <typename Action>
bool Reporting(const std::string& output, std::ostream& err, Action action)
{
    try {
        action();
        return true;
    } catch (const ExportError& e) {
        err << e.what() << '\n';
    } catch (const IoError& e) {
        err << output << ": " << WithFullStop(e.what()) << '\n';
    }
    return false;
}

int ExportToStandardOutput(const ExportOptions& options, std::ostream& out, std::ostream& err)
{
    std::vector<MessageListInfo> lists;
    const bool done = Reporting("-", err, [&] {
        lists = ExportMessages(options.sources, options.Format(), [&out](std::string_view bytes) {
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        });
    });
    if (!done)
        return kExitFailed;
    // The table alone goes to standard output.
    err << Written(Total(lists)) << '\n';
    return kExitOk;
}

int ExportToOneFile(const ExportOptions& options, std::ostream& out, std::ostream& err)
{
    std::vector<MessageListInfo> lists;
    if (!Reporting(options.output, err, [&] { lists = ExportMessages(options.sources, options.Format(), options.output); }))
        return kExitFailed;
    if (lists.size() > 1) {
        for (std::size_t i = 0; i < lists.size(); ++i)
            out << options.sources[i] << ": " << IntToStr(lists[i].messages) << " Meldungen\n";
    }
    out << Written(Total(lists)) << '\n';
    return kExitOk;
}

int ExportBeside(const ExportOptions& options, std::ostream& out, std::ostream& err)
{
    std::vector<std::string> tables;
    for (const std::string& source : options.sources)
        tables.push_back(ExportNameFor(source, options.Format()));
    if (const auto clashes = ImportClashes(options.sources, tables, "Tabelle"); !clashes.empty()) {
        for (const std::string& clash : clashes)
            err << "velmar-cli: " << clash << '\n';
        err << "Nichts exportiert: jede Quelle braucht eine eigene Tabelle, die keine andere Quelle "
               "ist (gemeinsam mit -o exportieren).\n";
        return kExitUsage;
    }
    const bool several = options.sources.size() > 1;
    int result = kExitOk;
    for (const std::string& source : options.sources) {
        const std::string table = ExportNameFor(source, options.Format());
        if (several)
            out << source << " --> " << table << '\n';
        std::vector<MessageListInfo> lists;
        if (Reporting(table, err, [&] { lists = ExportMessages({source}, options.Format(), table); }))
            out << Written(Total(lists)) << '\n';
        else
            result = kExitFailed;
    }
    return result;
}

int Export(const ExportOptions& options, std::ostream& out, std::ostream& err)
{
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
    auto options = std::make_shared<ExportOptions>();
    CLI::App* sub = app.add_subcommand(
        "export", "Schreibt die Meldungsliste von AWL-Quellen als Tabelle (CSV, Excel, JSON)");
    sub->add_option("SOURCE", options->sources, "AWL-Quelle(n)")->required()->type_name("");
    sub->add_option("--format", options->format,
                    "csv (Vorgabe: UTF-8, Semikolon, für Excel), xlsx (ein Blatt je Quelle) "
                    "oder json")
        ->check(CLI::IsMember({"csv", "xlsx", "json"}))
        ->type_name("FORMAT");
    options->outputOption =
        sub->add_option("-o,--output", options->output,
                        "Eine Tabelle für alle Quellen; - schreibt csv oder json auf die "
                        "Standardausgabe. Ohne -o erhält jede Quelle ihre Tabelle mit der "
                        "Endung des Formats")
            ->type_name("DATEI");
    sub->callback([options] {
        if (options->HasOutput() && options->output == "-" && !IsTextFormat(options->Format()))
            throw CLI::ValidationError("-o -", "xlsx nur in eine Datei, nicht auf die Standardausgabe");
    });
    commands.Add(sub, [options](std::ostream& out, std::ostream& err) { return Export(*options, out, err); });
}

}  // namespace velmar
