/*
 * Runs one velmar-cli call from raw arguments to exit code. The arguments are first reshaped for
 * CLI11; parsing then picks a subcommand, and the command list that the Register functions filled
 * runs its action. Help, version and usage errors leave the parser as exceptions and end the call
 * before an action starts. Last, both streams are flushed, and a failed write turns success into
 * failure.
 */
#include "cli/cli.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "base/io_error.h"
#include "cli/check_command.h"
#include "cli/command_list.h"
#include "cli/convert_command.h"
#include "cli/diff_command.h"
#include "cli/error_report.h"
#ifdef VELMAR_HAS_EXPORT
#include "cli/export_command.h"
#endif
#include "cli/generate_command.h"
#include "cli/usage_error.h"

namespace velmar {

namespace {

void UseGermanLabels(CLI::App& app)
{
    // Subcommands take over this shared formatter and the option defaults when they are created,
    // so this must run before any of them is registered.
    auto formatter = app.get_formatter();
    formatter->label("Usage", "Aufruf");
    formatter->label("OPTIONS", "OPTIONEN");
    formatter->label("SUBCOMMAND", "BEFEHL");
    formatter->label("Positionals", "Argumente");
    formatter->label("Subcommands", "Befehle");
    formatter->label("REQUIRED", "(Pflicht)");
    app.option_defaults()->group("Optionen");
}

// A usage error: what is wrong and how the (sub)command is called.
std::string UsageMessage(const CLI::App* app, const CLI::Error& e)
{
    const CLI::App* target = app;
    std::string name = app->get_name();
    // Without a filter this gives only the subcommands parsed so far. A mistake in diff shows the
    // usage of "velmar-cli diff"; one made before any subcommand shows that of the program.
    const auto chosen = app->get_subcommands();
    if (!chosen.empty()) {
        target = chosen.front();
        name += " " + target->get_name();
    }
    std::string usage = "Aufruf: " + name + " ...\n";
    if (auto formatter = std::dynamic_pointer_cast<CLI::Formatter>(app->get_formatter()))
        usage = formatter->make_usage(target, name);
    return app->get_name() + ": " + GermanUsageError(*app, e) + "\n" + usage + "Mehr mit: " + name +
           " --help\n";
}

// CLI11 reads "--name=" as "--name" without a value and would take the next
// argument instead; split it so that the value is the empty text.
std::vector<std::string> ArgumentsForParser(int argc, const char* const* argv)
{
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--") {
            // From "--" on, arguments are copied unchanged, since a later "--name=" is a
            // positional there.
            args.insert(args.end(), argv + i, argv + argc);
            break;
        }
        // The first '=' must also be the last character: "--output=" becomes "--output" and "",
        // while "--output=a=" stays whole, as does "--=" with its three characters.
        if (arg.size() > 3 && arg.starts_with("--") && arg.ends_with('=') &&
            arg.find('=') == arg.size() - 1) {
            args.emplace_back(arg.substr(0, arg.size() - 1));
            args.emplace_back();
        } else {
            args.emplace_back(arg);
        }
    }
    std::reverse(args.begin(), args.end());  // the parser takes them last first
    return args;
}

int RunCommand(int argc, const char* const* argv, std::ostream& out, std::ostream& err)
{
    CLI::App app("Konvertierungstool AWL --> ProTool/Pro", "velmar-cli");
    UseGermanLabels(app);
    app.set_help_flag("-h,--help", "Diese Hilfe zeigen");
    app.set_version_flag("--version", std::string("velmar-cli ") + VELMAR_VERSION,
                         "Version zeigen");
    app.allow_windows_style_options(false);
    app.require_subcommand(1);
    app.failure_message(UsageMessage);

    CommandList commands;
    RegisterConvertCommand(app, commands);
    RegisterGenerateCommand(app, commands);
    RegisterCheckCommand(app, commands);
#ifdef VELMAR_HAS_EXPORT
    RegisterExportCommand(app, commands);
#endif
    RegisterDiffCommand(app, commands);
    // The filter is needed: nothing is parsed yet, so the plain call would return an empty list.
    for (CLI::App* sub : app.get_subcommands([](CLI::App*) { return true; })) {
        sub->group("Befehle");
        sub->get_help_ptr()->group("Optionen");
    }

    try {
        app.parse(ArgumentsForParser(argc, argv));
    } catch (const CLI::ParseError& e) {
        const int code = app.exit(e, out, err);
        // Help and version also arrive as ParseError, with code Success; CLI11's other codes all
        // become 2.
        return code == static_cast<int>(CLI::ExitCodes::Success) ? kExitOk : kExitUsage;
    }
    // Stays 1 when the action throws before its result is assigned.
    int code = kExitFailed;
    Reported(err, {}, [&] { code = commands.RunParsed(out, err); });
    return code;
}

// A report that could not be written is a failure, like any other write.
int WithOutputChecked(int code, std::ostream& out, std::ostream& err)
{
    // Stream errors persist, so this also catches a write that failed earlier. A code of 1 or 2 is
    // kept.
    if (!out.flush()) {
        err << "velmar-cli: Schreiben auf die Standardausgabe fehlgeschlagen.\n";
        code = code == kExitOk ? kExitFailed : code;
    }
    // With `err` itself broken, only the exit code can tell.
    if (!err.flush())
        code = code == kExitOk ? kExitFailed : code;
    return code;
}

}  // namespace

int RunCli(int argc, const char* const* argv, std::ostream& out, std::ostream& err)
{
    return WithOutputChecked(RunCommand(argc, argv, out, err), out, err);
}

}  // namespace velmar
