/*
 * Registers a repeatable option that collects file names in the caller's vector.
 */
#include "cli/types_option.h"

#include <CLI/CLI.hpp>

namespace velmar {

void AddTypesOption(CLI::App& command, std::vector<std::string>& types)
{
    // Each use takes one value: in "--types a.udt b.awl" the second name stays free for other
    // arguments.
    command
        .add_option("--types", types,
                    "Bausteine des Portals: Exporte der PLC-Datentypen (.udt oder XML), deren Variablen sie "
                    "nutzen; je Datei einmal --types")
        ->expected(1)
        ->allow_extra_args(false)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->type_name("DATEI");
}

}  // namespace velmar
