#include "cli/check_command.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <memory>
#include <optional>

#include "base/io_error.h"
#include "base/numbers.h"
#include "check/source_check.h"

namespace velmar {

namespace {

struct CheckOptions {
    std::vector<std::string> sources;
    std::string format = "text";
};

std::string MissingText(const std::string& source)
{
    return "Quelldatei " + source + " existiert nicht!";
}

std::string ReadErrorText(const std::string& source, const IoError& e)
{
    return source + ": " + WithFullStop(e.what());
}

std::string Counted(std::int64_t n, const char* one, const char* many)
{
    return IntToStr(n) + " " + (n == 1 ? one : many);
}

// The findings as they are found. Nothing when the source is missing or
// unreadable; that is reported on `err`.
std::optional<SourceCheckCounts> WriteFindings(const std::string& source, std::ostream& out,
                                               std::ostream& err)
{
    try {
        const SourceCheckCounts counts =
            CheckSource(source, [&](const CheckFinding& finding) {
                out << source << ':' << IntToStr(finding.line) << ": warning: " << finding.text
                    << '\n';
            });
        if (!counts.exists) {
            err << MissingText(source) << '\n';
            return std::nullopt;
        }
        return counts;
    } catch (const IoError& e) {
        err << ReadErrorText(source, e) << '\n';
        return std::nullopt;
    }
}

void WriteSummary(const std::string& source, const SourceCheckCounts& counts, std::ostream& out)
{
    out << source << ": " << Counted(counts.messages, "Meldung", "Meldungen") << ", "
        << Counted(counts.findings, "Befund", "Befunde") << '\n';
}

// One entry of the JSON document; the number of findings, or nothing when
// the source is missing or unreadable (the entry then carries "error").
std::optional<std::int64_t> CheckAsJson(const std::string& source, nlohmann::json& entry,
                                        std::ostream& err)
{
    entry = {{"source", source}, {"messages", 0}, {"findings", nlohmann::json::array()}};
    std::string failure;
    try {
        const SourceCheck check = CheckSource(source);
        if (check.exists) {
            entry["messages"] = check.messages;
            for (const CheckFinding& finding : check.findings) {
                entry["findings"].push_back(
                    {{"line", finding.line}, {"code", finding.code}, {"text", finding.text}});
            }
            return static_cast<std::int64_t>(check.findings.size());
        }
        failure = MissingText(source);
    } catch (const IoError& e) {
        failure = ReadErrorText(source, e);
    }
    entry["error"] = failure;
    err << failure << '\n';
    return std::nullopt;
}

std::optional<std::int64_t> CheckAsText(const std::string& source, std::ostream& out,
                                        std::ostream& err)
{
    const auto counts = WriteFindings(source, out, err);
    if (!counts) {
        return std::nullopt;
    }
    WriteSummary(source, *counts, out);
    return counts->findings;
}

}  // namespace

int RunCheck(const std::vector<std::string>& sources, bool json, std::ostream& out,
             std::ostream& err)
{
    bool clean = true;
    nlohmann::json document = {{"sources", nlohmann::json::array()}};
    for (const std::string& source : sources) {
        std::optional<std::int64_t> findings;
        if (json) {
            nlohmann::json entry;
            findings = CheckAsJson(source, entry, err);
            document["sources"].push_back(std::move(entry));
        } else {
            findings = CheckAsText(source, out, err);
        }
        clean = clean && findings.has_value() && *findings == 0;
    }
    if (json) {
        // File names are bytes; one that is no valid UTF-8 must not stop the dump.
        out << document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    }
    return clean ? kExitOk : kExitFailed;
}

bool PassesCheck(const std::string& source, std::ostream& out, std::ostream& err)
{
    const auto counts = WriteFindings(source, out, err);
    if (!counts) {
        return false;
    }
    if (counts->findings == 0) {
        return true;
    }
    WriteSummary(source, *counts, out);
    err << source << " wird wegen der Befunde nicht konvertiert\n";
    return false;
}

void RegisterCheckCommand(CLI::App& app, CommandList& commands)
{
    auto options = std::make_shared<CheckOptions>();
    CLI::App* sub = app.add_subcommand(
        "check", "Prüft AWL-Quellen auf Fehler, die in der Importdatei landen würden");
    sub->add_option("SOURCE", options->sources, "AWL-Quelle(n)")
        ->required()
        ->type_name("");
    sub->add_option("--format", options->format, "Ausgabe: text (Vorgabe) oder json")
        ->check(CLI::IsMember({"text", "json"}))
        ->type_name("FORMAT");
    commands.Add(sub, [options](std::ostream& out, std::ostream& err) {
        return RunCheck(options->sources, options->format == "json", out, err);
    });
}

}  // namespace velmar
