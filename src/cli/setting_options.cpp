/*
 * Registers command-line options whose values are checked during parsing and stored in the
 * caller's variables, which must therefore outlive the parse.
 */
#include "cli/setting_options.h"

#include <CLI/CLI.hpp>

#include "base/cp1252.h"
#include "base/names.h"
#include "engine/alarm_id.h"
#include "engine/db_layout.h"

namespace velmar {

std::optional<std::string> LanguageFault(const std::string& given)
{
    const std::string utf8 = Utf8OrCp1252(given);
    // NameFault goes first, so CodeFault only sees text that already passed as a name.
    if (auto fault = NameFault(utf8))
        return fault;
    return CodeFault(utf8);
}

CLI::Option* AddLanguageOption(CLI::App& command, std::string& language, const std::string& help)
{
    // CLI11 takes an empty string from a check as success and other text as the reason for
    // refusal.
    const CLI::Validator code(
        [](const std::string& given) { return LanguageFault(given).value_or(std::string()); }, "", "LANGUAGE");
    return command.add_option("--language", language, help)->check(code)->type_name("CODE");
}

CLI::Option* AddDbOption(CLI::App& command, std::int32_t& db, const std::string& help)
{
    return command.add_option("--db", db, help)
        ->check(CLI::Range(kLowestDbNumber, kHighestDbNumber))
        ->type_name("NUMMER");
}

CLI::Option* AddFirstIdOption(CLI::App& command, std::int64_t& firstId, const std::string& help)
{
    // The bounds are 64-bit, so 2147483648 still reads as a number and is refused as out of range.
    return command.add_option("--first-id", firstId, help)
        ->check(CLI::Range(kLowestAlarmId, kHighestAlarmId))
        ->type_name("ZAHL");
}

}  // namespace velmar
