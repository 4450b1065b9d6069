#include "cli/generate_command.h"

#include <CLI/CLI.hpp>

#include <cstdint>
#include <memory>

#include "base/cp1252.h"
#include "base/file_names.h"
#include "base/io_error.h"
#include "base/numbers.h"
#include "generator/fault_db.h"

namespace velmar {

int GenerateFaultDb(const GenerateOptions& options, std::ostream& out, std::ostream& err)
{
    std::int32_t fieldCount = 0;
    try {
        fieldCount = StrToLength(options.lengthText);
    } catch (const ConvertError& e) {
        err << WithFullStop(e.what()) << '\n';
        return kExitFailed;
    }
    if (fieldCount > kMaxFieldCount) {
        err << "'" << options.lengthText << "' ist zu groß: die Nummern der Felder "
            << "lägen jenseits von 2147483647 (höchstens " << IntToStr(kMaxFieldCount)
            << " Meldungen).\n";
        return kExitFailed;
    }
    // An existing block may hold the user's message texts.
    if (!options.force && FileExists(options.fileName)) {
        err << options.fileName << " existiert schon, Überschreiben mit --force\n";
        return kExitFailed;
    }
    std::int32_t result = 0;
    try {
        result = WriteFaultDb(options.fileName, Utf8ToCp1252(options.blockName), fieldCount);
    } catch (const IoError& e) {
        err << WithFullStop(e.what()) << '\n';
        return kExitFailed;
    }
    if (result != 0) {
        err << "Fehler : " << DbResultText.at(static_cast<std::size_t>(result)) << '\n';
        return kExitFailed;
    }
    out << options.fileName << "  " << DbResultText[0] << '\n';
    return kExitOk;
}

void RegisterGenerateCommand(CLI::App& app, CommandList& commands)
{
    auto options = std::make_shared<GenerateOptions>();
    CLI::App* sub = app.add_subcommand(
        "generate", "Erzeugt einen leeren Störmeldungs-DB als AWL-Quelle");
    sub->add_option("--name", options->blockName, "Name des DB (darf leer sein)")
        ->required()
        ->type_name("NAME");
    sub->add_option("--length", options->lengthText, "Anzahl der Meldungen")->required();
    sub->add_option("FILE", options->fileName, "AWL-Quelle, die erzeugt wird")
        ->required()
        ->type_name("");
    sub->add_flag("--force", options->force, "Eine vorhandene Datei ersetzen");
    commands.Add(sub, [options](std::ostream& out, std::ostream& err) {
        return GenerateFaultDb(*options, out, err);
    });
}

}  // namespace velmar
