#pragma once

#include <functional>
#include <ostream>
#include <utility>
#include <vector>

namespace CLI {
class App;
}

namespace velmar {

// Exit codes of velmar-cli.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

// The subcommands and what each does once its arguments are parsed.
class CommandList {
public:
    using Action = std::function<int(std::ostream& out, std::ostream& err)>;

    void Add(const CLI::App* subcommand, Action action);

    // Runs the action of the subcommand that was parsed; kExitUsage if none.
    int RunParsed(std::ostream& out, std::ostream& err) const;

private:
    std::vector<std::pair<const CLI::App*, Action>> commands_;
};

}  // namespace velmar
