/*
 * Writes a fault-message DB as an AWL source, empty or with the texts of a table. GenerateFaultDb
 * settles length, name and texts first, stops with a line on `err` at the first step that fails,
 * and writes the file last. With a table, ReadTexts supplies the length and, when --name is
 * absent, the block's name. RegisterGenerateCommand binds the options, and its callback demands a
 * name and a length when there is no table to take them from.
 */
#include "cli/generate_command.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>

#include "base/cp1252.h"
#include "base/file_names.h"
#include "base/io_error.h"
#include "base/numbers.h"
#include "base/same_file.h"
#include "cli/import_names.h"
#include "cli/error_report.h"
#include "cli/progress_line.h"
#include "cli/setting_options.h"
#include "cli/setting_words.h"
#include "engine/import_file.h"
#ifdef VELMAR_HAS_EXPORT
#include "export/table_texts.h"
#include "panel/panel_export.h"
#endif
#include "generator/fault_db.h"
#include "generator/field_texts.h"

namespace velmar {

namespace {

struct Block {
    std::string name;  // code page 1252
    std::int32_t length = 0;
    FieldTexts texts;
    std::vector<std::string> notes;  // what the table's reading skipped
};

// The block's texts from the table; false, with the reasons on `err`, when
// the table cannot give them.
bool ReadTexts(const GenerateOptions& options, std::optional<std::int32_t> length, Block& block,
               std::ostream& err)
{
#ifndef VELMAR_HAS_EXPORT
    (void)options;
    (void)length;
    (void)block;
    err << "--texts: Tabellen kann diese Ausgabe von velmar-cli nicht lesen\n";
    return false;
#else
    TableTexts table;
    {
        // The braces end the progress line's life before any message below goes to `err`.
        ProgressLine progress(err, ProgressWanted(options.progress));
        const bool languageChosen = options.table.LanguageChosen();
        table = ReadTableTexts(options.textsTable, options.table.sheet,
                               TextChoice{options.table.language, options.table.tag, false, languageChosen,
                                          options.firstId},
                               length, [&progress] { progress.Tick(); });
    }
    // An error of the table as a whole ends the run with a single line; refusals of its contents
    // are collected below and shown together.
    if (!table.error.empty()) {
        err << WithOption(table.error, table.wanted) << '\n';
        return false;
    }
    block.notes = std::move(table.notes);
    const std::string& tableBlock = table.block;
    CheckedTexts& checked = table.checked;
    // refusalCount is kept apart from the list and can be larger than it. Each refusal added here
    // must raise both, or the count of further refusals below would be wrong.
    if (!options.nameGiven && tableBlock.empty()) {
        checked.refusals.push_back("--name fehlt, und die Tabelle nennt keinen Baustein");
        ++checked.refusalCount;
    }
    std::string name;
    if (!options.nameGiven && !tableBlock.empty()) {
        // Without a fault, `name` receives the converted name, which becomes block.name at the
        // end.
        if (const auto fault = BlockNameFault(tableBlock, name)) {
            checked.refusals.push_back("Spalte Baustein: " + *fault);
            ++checked.refusalCount;
        }
    }
    // With neither messages nor --length there is nothing to derive a length from. Earlier
    // refusals already explain an empty result, so this one is added only when there are none.
    if (!length && checked.texts.empty() && checked.refusals.empty()) {
        checked.refusals.push_back("keine Meldung in der Tabelle; die Länge mit --length angeben");
        ++checked.refusalCount;
    }
    if (!checked.refusals.empty()) {
        constexpr std::size_t kShown = 20;
        for (std::size_t i = 0; i < checked.refusals.size() && i < kShown; ++i)
            err << options.textsTable << ": " << checked.refusals[i] << '\n';
        // The remainder is taken from refusalCount, not from the list. With 25 refusals, all
        // listed, 20 lines appear and then "... und 5 weitere"; with 12 listed out of 30 counted,
        // 12 lines and then 18 more.
        const auto shown = static_cast<std::int64_t>(std::min(checked.refusals.size(), kShown));
        if (checked.refusalCount > shown)
            err << "... und " << IntToStr(checked.refusalCount - shown) << " weitere\n";
        err << "Nichts geschrieben.\n";
        return false;
    }
    // Texts, length and name are handed over only when nothing was refused; the caller stops on
    // false.
    block.texts = std::move(checked.texts);
    block.length = checked.length;
    if (!options.nameGiven)
        block.name = name;
    return true;
#endif
}

}  // namespace

int GenerateFaultDb(const GenerateOptions& options, std::ostream& out, std::ostream& err)
{
    Block block;
    block.name = Utf8ToCp1252(options.blockName);
    // Unset means that the table decides the length, which is different from a given 0.
    std::optional<std::int32_t> length;
    // StrToLength rejects a text by throwing, and Reported turns that into a line. The file name
    // is left empty because the error concerns an argument.
    if (options.lengthGiven && !Reported(err, {}, [&] { length = StrToLength(options.lengthText); }))
        return kExitFailed;
    // With or without a table: a field whose number the import file cannot
    // carry is never written.
    if (length) {
        if (const auto fault = LengthFault(*length)) {
            err << "'" << options.lengthText << "' ist zu groß: " << *fault << " (höchstens "
                << IntToStr(kLongestReadableBlock) << ").\n";
            return kExitFailed;
        }
    }
    // Comes before the test for --force, so that --force cannot replace the table with the DB made
    // from it.
    if (!options.textsTable.empty() && SameFile(options.textsTable, options.fileName)) {
        err << options.fileName << " ist die Tabelle, aus der die Texte kommen; "
            << "der DB braucht eine eigene Datei.\n";
        return kExitFailed;
    }
    if (options.nameGiven) {
        // UTF-8 from a POSIX shell; an ANSI parameter on Windows is checked as converted.
        const std::string typed = IsValidUtf8(options.blockName) ? options.blockName
                                                                 : Cp1252ToUtf8(block.name);
        // Filled by the check but not used afterwards, since block.name already holds the
        // converted name. A name taken from the table is checked in ReadTexts instead.
        std::string bytes;
        if (const auto fault = BlockNameFault(typed, bytes)) {
            err << "--name: " << *fault << ".\n";
            return kExitFailed;
        }
    }
    if (options.textsTable.empty())
        block.length = length.value_or(0);
    else if (!ReadTexts(options, length, block, err))
        return kExitFailed;
    // An existing block may hold the user's message texts.
    if (!options.force && FileExists(options.fileName)) {
        err << options.fileName << " existiert schon, Überschreiben mit --force\n";
        return kExitFailed;
    }
    std::int32_t result = 0;
    if (!Reported(err, {}, [&] { result = WriteFaultDb(options.fileName, block.name, block.length, block.texts); }))
        return kExitFailed;
    // Writing can fail in two ways: by an exception, handled above, or by a result other than 0,
    // which is the index of its text. Entry 0 is the text for success, printed at the end.
    if (result != 0) {
        err << "Fehler : " << DbResultText.at(static_cast<std::size_t>(result)) << '\n';
        return kExitFailed;
    }
    for (const std::string& note : block.notes)
        out << "Hinweis: " << note << '\n';
    out << options.fileName << "  " << DbResultText[0] << '\n';
    return kExitOk;
}

void RegisterGenerateCommand(CLI::App& app, CommandList& commands)
{
    auto options = std::make_shared<GenerateOptions>();
    CLI::App* sub = app.add_subcommand(
        "generate", "Erzeugt einen Störmeldungs-DB als AWL-Quelle, leer oder mit den Texten einer Tabelle");
    auto* name = sub->add_option("--name", options->blockName,
                                 "Name des DB (darf leer sein); mit --texts Vorgabe aus der "
                                 "Spalte Baustein")
                     ->type_name("NAME");
    auto* length = sub->add_option("--length", options->lengthText,
                                   "Anzahl der Meldungen; mit --texts Vorgabe: höchste Nummer, "
                                   "aufgerundet auf volle 16");
    std::string alarmFile = "Alarmdatei";
#ifdef VELMAR_HAS_EXPORT
    alarmFile += " (" + std::string(PanelFormatOf(PanelKind::AlarmFile).name) + ")";
#endif
    auto* texts = sub->add_option("--texts", options->textsTable,
                                  "Kommentare aus einer Tabelle: CSV (; , oder Tabulator; UTF-8, "
                                  "UTF-16 oder Codepage 1252), Excel-Arbeitsmappe (.xlsx), "
                                  "Importdatei oder " +
                                      alarmFile + "; Spalten Nummer und Text")
                      ->type_name("TABELLE");
    options->table.AddTo(*sub);
    auto* firstId = AddFirstIdOption(*sub, options->firstId,
                                     "Alarm-Arbeitsmappe der Unified-Panels: ID der Meldung 1 (Vorgabe: 1); Nummer = "
                                     "ID - erste ID + 1");
    sub->add_option("FILE", options->fileName, "AWL-Quelle, die erzeugt wird")
        ->required()
        ->type_name("");
    sub->add_flag("--force", options->force, "Eine vorhandene Datei ersetzen");
    sub->add_flag("--progress", options->progress,
                  "Mit --texts: die gelesenen Zeilen zählen, wenn die Standardfehlerausgabe ein Terminal ist");
    // nameGiven and lengthGiven start as true in GenerateOptions, so a caller that skips this
    // callback has both count as given; here they follow the command line.
    sub->callback([options, name, length, texts, firstId] {
        options->nameGiven = name->count() > 0;
        if (firstId->count() > 0 && texts->count() == 0)
            throw CLI::ValidationError(firstId->get_name(), "gilt nur mit --texts");
        options->table.Check(texts->count() > 0, "--texts");
        options->lengthGiven = length->count() > 0;
        // GenerateFaultDb takes an empty table name to mean that there is no table, so an empty
        // --texts has to be refused here.
        if (texts->count() > 0 && options->textsTable.empty())
            throw CLI::ValidationError("--texts", "Tabelle fehlt");
        // Name and length cannot simply be marked as required, because with --texts the table may
        // supply them.
        if (texts->count() == 0 && !options->nameGiven)
            throw CLI::RequiredError("--name");
        if (texts->count() == 0 && !options->lengthGiven)
            throw CLI::RequiredError("--length");
    });
    commands.Add(sub, [options](std::ostream& out, std::ostream& err) {
        return GenerateFaultDb(*options, out, err);
    });
}

}  // namespace velmar
