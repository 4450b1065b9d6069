#include "cli/diff_command.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <memory>
#include <stdexcept>

#include "base/cp1252.h"
#include "base/io_error.h"
#include "base/numbers.h"
#include "engine/import_file.h"
#include "engine/message_diff.h"

namespace velmar {

namespace {

constexpr int kExitDifferent = 1;
constexpr int kExitTrouble = 2;

struct DiffOptions {
    std::string oldPath;
    std::string newPath;
    std::string format = "text";
};

struct Counts {
    std::int64_t added = 0;
    std::int64_t removed = 0;
    std::int64_t changed = 0;
    std::int64_t repeated = 0;
};

Counts CountsOf(const MessageDiff& diff)
{
    Counts counts;
    for (const MessageChange& change : diff.changes) {
        switch (change.kind) {
        case MessageChange::Kind::Added:
            ++counts.added;
            break;
        case MessageChange::Kind::Removed:
            ++counts.removed;
            break;
        case MessageChange::Kind::Changed:
            ++counts.changed;
            break;
        case MessageChange::Kind::Repeated:
            ++counts.repeated;
            break;
        }
    }
    return counts;
}

std::string Quoted(const std::string& bytes)
{
    return "\"" + Cp1252ToUtf8(bytes) + "\"";
}

std::string Summary(const MessageDiff& diff)
{
    if (diff.Equal())
        return "Keine Unterschiede, " + IntToStr(diff.unchanged) + " Meldungen gleich";
    const Counts c = CountsOf(diff);
    std::string summary = IntToStr(c.added) + " hinzugefügt, " + IntToStr(c.removed) + " entfernt, " +
                          IntToStr(c.changed) + " geändert, " + IntToStr(diff.unchanged) + " gleich";
    if (c.repeated > 0)
        summary += ", " + IntToStr(c.repeated) + " Nummern doppelt mit anderem Text";
    return summary;
}

void WriteText(const MessageDiff& diff, std::ostream& out)
{
    for (const MessageChange& change : diff.changes) {
        switch (change.kind) {
        case MessageChange::Kind::Added:
            out << "+ " << Cp1252ToUtf8(change.number) << ' ' << Quoted(change.newText) << '\n';
            break;
        case MessageChange::Kind::Removed:
            out << "- " << Cp1252ToUtf8(change.number) << ' ' << Quoted(change.oldText) << '\n';
            break;
        case MessageChange::Kind::Changed:
            out << "~ " << Cp1252ToUtf8(change.number) << ' ' << Quoted(change.oldText) << " -> "
                << Quoted(change.newText) << '\n';
            break;
        case MessageChange::Kind::Repeated:
            out << "! " << Cp1252ToUtf8(change.number) << ' ' << Quoted(change.oldText) << " und "
                << Quoted(change.newText) << " (" << change.path << ", Zeilen " << IntToStr(change.firstLine)
                << " und " << IntToStr(change.otherLine) << ")\n";
            break;
        }
    }
    out << Summary(diff) << '\n';
}

void WriteJson(const DiffOptions& options, const MessageDiff& diff, std::ostream& out)
{
    using Json = nlohmann::ordered_json;
    Json added = Json::array();
    Json removed = Json::array();
    Json changed = Json::array();
    Json repeated = Json::array();
    for (const MessageChange& change : diff.changes) {
        const std::string number = Cp1252ToUtf8(change.number);
        switch (change.kind) {
        case MessageChange::Kind::Added:
            added.push_back({{"number", number}, {"text", Cp1252ToUtf8(change.newText)}});
            break;
        case MessageChange::Kind::Removed:
            removed.push_back({{"number", number}, {"text", Cp1252ToUtf8(change.oldText)}});
            break;
        case MessageChange::Kind::Changed:
            changed.push_back({{"number", number},
                               {"old", Cp1252ToUtf8(change.oldText)},
                               {"new", Cp1252ToUtf8(change.newText)}});
            break;
        case MessageChange::Kind::Repeated:
            repeated.push_back({{"number", number},
                                {"file", change.path},
                                {"first", {{"line", change.firstLine}, {"text", Cp1252ToUtf8(change.oldText)}}},
                                {"other", {{"line", change.otherLine}, {"text", Cp1252ToUtf8(change.newText)}}}});
            break;
        }
    }
    const Json document = {
        {"old", options.oldPath},
        {"new", options.newPath},
        {"equal", diff.Equal()},
        {"added", added},
        {"removed", removed},
        {"changed", changed},
        {"repeated", repeated},
        {"unchanged", diff.unchanged},
    };
    // File names are bytes; one that is no valid UTF-8 must not stop the dump.
    out << document.dump(2, ' ', false, Json::error_handler_t::replace) << '\n';
}

int Diff(const DiffOptions& options, std::ostream& out, std::ostream& err)
{
    MessageDiff diff;
    try {
        diff = DiffMessages(options.oldPath, options.newPath);
    } catch (const IoError& e) {
        err << WithFullStop(e.what()) << '\n';
        return kExitTrouble;
    } catch (const std::runtime_error& e) {  // a missing file, a broken import file
        err << e.what() << '\n';
        return kExitTrouble;
    }
    for (const std::string& note : diff.notes)
        err << note << '\n';
    if (options.format == "json")
        WriteJson(options, diff, out);
    else
        WriteText(diff, out);
    return diff.Equal() ? kExitOk : kExitDifferent;
}

}  // namespace

void RegisterDiffCommand(CLI::App& app, CommandList& commands)
{
    auto options = std::make_shared<DiffOptions>();
    CLI::App* sub = app.add_subcommand(
        "diff", "Zeigt, welche Meldungen zwischen zwei Ständen hinzukamen, wegfielen oder sich "
                "änderten (Exit 0 gleich, 1 verschieden, 2 Fehler)");
    sub->add_option("OLD", options->oldPath, "Alter Stand: AWL-Quelle oder Importdatei")
        ->required()
        ->type_name("");
    sub->add_option("NEW", options->newPath, "Neuer Stand: AWL-Quelle oder Importdatei")
        ->required()
        ->type_name("");
    sub->add_option("--format", options->format, "Ausgabe: text (Vorgabe) oder json")
        ->check(CLI::IsMember({"text", "json"}))
        ->type_name("FORMAT");
    commands.Add(sub, [options](std::ostream& out, std::ostream& err) { return Diff(*options, out, err); });
}

}  // namespace velmar
