/*
 * Binds three options to the struct's own members and, after parsing, judges whether they may
 * stand in this call. AddTo must run first, since it stores the option pointers that Check
 * dereferences; LanguageChosen alone also answers before that, with false. The options write into
 * this object, so it must stay in place until parsing is over.
 */
#include "cli/table_choice.h"

#include <CLI/CLI.hpp>

#include "base/cp1252.h"
#include "base/names.h"
#include "cli/setting_options.h"

namespace velmar {

void TableChoice::AddTo(CLI::App& command)
{
    sheetOption_ = command.add_option("--sheet", sheet,
                                      "Tabellenblatt einer Excel-Arbeitsmappe (Vorgabe: DiscreteAlarms, sonst das "
                                      "erste)")
                       ->type_name("NAME");
    languageOption_ = AddLanguageOption(command, language,
                                        "Sprache der Texte: Spalte Text [CODE] einer Meldungsliste, Alarm text "
                                        "[CODE] einer Alarm-Arbeitsmappe oder Text[CODE] einer Alarmdatei "
                                        "(Vorgabe: de-DE, die Spalte Text)");
    tagOption_ = command.add_option("--tag", tag,
                                    "Nur die Zeilen dieser Triggervariablen (Alarm-Arbeitsmappe, Alarmdatei) oder "
                                    "dieses Bausteins (Spalte Baustein)")
                     ->type_name("NAME");
}

void TableChoice::Check(bool tables, const char* needs) const
{
    // Counts uses instead of comparing values, so an option given with its default value is
    // refused as well.
    for (const CLI::Option* option : {sheetOption_, languageOption_, tagOption_}) {
        if (option->count() > 0 && !tables)
            throw CLI::ValidationError(option->get_name(), std::string("gilt nur mit ") + needs);
    }
    // A tag given as blank is tested too; an omitted one is not.
    if (tagOption_->count() > 0) {
        // UTF-8 from a POSIX shell; an ANSI parameter on Windows as converted.
        const std::string given = tagOption_->as<std::string>();
        if (const auto fault = NameFault(Utf8OrCp1252(given)))
            throw CLI::ValidationError(tagOption_->get_name(), *fault);
    }
}

bool TableChoice::LanguageChosen() const
{
    // An explicit "--language de-DE" counts as chosen although it equals the default.
    return languageOption_ && languageOption_->count() > 0;
}

}  // namespace velmar
