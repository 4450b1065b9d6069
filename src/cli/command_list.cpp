/*
 * Keeps subcommands with their actions in order of registration and hands back the exit code of
 * the first one found parsed.
 */
#include "cli/command_list.h"

#include <CLI/CLI.hpp>

namespace velmar {

void CommandList::Add(const CLI::App* subcommand, Action action)
{
    commands_.emplace_back(subcommand, std::move(action));
}

int CommandList::RunParsed(std::ostream& out, std::ostream& err) const
{
    for (const auto& [subcommand, action] : commands_) {
        if (subcommand->parsed())
            return action(out, err);
    }
    return kExitUsage;
}

}  // namespace velmar
