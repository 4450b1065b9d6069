#include "cli/diff_command.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <memory>
#include <stdexcept>

#include "base/io_error.h"
#include "base/numbers.h"
#include "engine/import_file.h"
#include "engine/message_diff.h"
#ifdef VELMAR_HAS_EXPORT
#include "export/message_file.h"
#endif

namespace velmar {

namespace {

constexpr int kExitDifferent = 1;
constexpr int kExitTrouble = 2;

struct DiffOptions {
    std::string oldPath;
    std::string newPath;
    std::string format = "text";
};

// A list read as generate --texts reads a table; texts in UTF-8.
DiffList ListOf(const std::string& path)
{
#ifdef VELMAR_HAS_EXPORT
    return {path, [path](const MessageSink& sink) { return ReadMessageFile(path, sink); }};
#else
    // Sources and import files only, in code page 1252.
    return {path, [path](const MessageSink& sink) { return ReadMessages(path, InUtf8(sink)); }};
#endif
}

std::string Quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

std::string Summary(const DiffSummary& s)
{
    if (s.Equal())
        return "Keine Unterschiede, " + IntToStr(s.unchanged) + " Meldungen gleich";
    std::string summary = IntToStr(s.added) + " hinzugefügt, " + IntToStr(s.removed) + " entfernt, " +
                          IntToStr(s.changed) + " geändert, " + IntToStr(s.unchanged) + " gleich";
    if (s.repeated > 0)
        summary += ", " + IntToStr(s.repeated) + " Nummern doppelt mit anderem Text";
    return summary;
}

void WriteLine(const MessageChange& change, std::ostream& out)
{
    switch (change.kind) {
    case MessageChange::Kind::Added:
        out << "+ " << change.number << ' ' << Quoted(change.newText) << '\n';
        break;
    case MessageChange::Kind::Removed:
        out << "- " << change.number << ' ' << Quoted(change.oldText) << '\n';
        break;
    case MessageChange::Kind::Changed:
        out << "~ " << change.number << ' ' << Quoted(change.oldText) << " -> "
            << Quoted(change.newText) << '\n';
        break;
    case MessageChange::Kind::Repeated:
        out << "! " << change.number << ' ' << Quoted(change.oldText) << " und "
            << Quoted(change.newText) << " (" << change.path << ", Zeilen " << IntToStr(change.firstLine)
            << " und " << IntToStr(change.otherLine) << ")\n";
        break;
    }
}

using Json = nlohmann::ordered_json;

// File names are bytes; one that is no valid UTF-8 must not stop the dump.
std::string Dump(const Json& value, int indent = -1)
{
    return value.dump(indent, ' ', false, Json::error_handler_t::replace);
}

Json ElementOf(const MessageChange& change)
{
    const std::string& number = change.number;
    switch (change.kind) {
    case MessageChange::Kind::Added:
        return {{"number", number}, {"text", change.newText}};
    case MessageChange::Kind::Removed:
        return {{"number", number}, {"text", change.oldText}};
    case MessageChange::Kind::Changed:
        return {{"number", number}, {"old", change.oldText}, {"new", change.newText}};
    case MessageChange::Kind::Repeated:
        break;
    }
    return {{"number", number},
            {"file", change.path},
            {"first", {{"line", change.firstLine}, {"text", change.oldText}}},
            {"other", {{"line", change.otherLine}, {"text", change.newText}}}};
}

// The document one array at a time, each from a comparison of its own kind,
// so that no list of changes is held; the bytes are those of one dump with
// indent 2.
void WriteJson(const DiffOptions& options, const DiffList (&lists)[2], const DiffSummary& summary,
               std::ostream& out)
{
    out << "{\n  \"old\": " << Dump(options.oldPath) << ",\n  \"new\": " << Dump(options.newPath)
        << ",\n  \"equal\": " << (summary.Equal() ? "true" : "false");
    const struct {
        const char* name;
        MessageChange::Kind kind;
        std::int64_t count;
    } arrays[] = {
        {"added", MessageChange::Kind::Added, summary.added},
        {"removed", MessageChange::Kind::Removed, summary.removed},
        {"changed", MessageChange::Kind::Changed, summary.changed},
        {"repeated", MessageChange::Kind::Repeated, summary.repeated},
    };
    for (const auto& array : arrays) {
        out << ",\n  \"" << array.name << "\": [";
        if (array.count == 0) {
            out << ']';
            continue;
        }
        const char* separator = "\n";
        DiffMessages(
            lists[0], lists[1],
            [&](const MessageChange& change) {
                out << separator << "    ";
                for (char c : Dump(ElementOf(change), 2)) {
                    out << c;
                    if (c == '\n')
                        out << "    ";
                }
                separator = ",\n";
            },
            KindBit(array.kind));
        out << "\n  ]";
    }
    out << ",\n  \"unchanged\": " << IntToStr(summary.unchanged) << "\n}\n";
}

int Diff(const DiffOptions& options, std::ostream& out, std::ostream& err)
{
    try {
        const DiffList lists[2] = {ListOf(options.oldPath), ListOf(options.newPath)};
        DiffSummary summary;
        if (options.format == "json") {
            summary = DiffMessages(lists[0], lists[1], [](const MessageChange&) {}, 0);
            WriteJson(options, lists, summary, out);
        } else {
            summary = DiffMessages(lists[0], lists[1],
                                   [&](const MessageChange& change) { WriteLine(change, out); });
            out << Summary(summary) << '\n';
        }
        for (const std::string& note : summary.notes)
            err << note << '\n';
        return summary.Equal() ? kExitOk : kExitDifferent;
    } catch (const IoError& e) {
        err << WithFullStop(e.what()) << '\n';
        return kExitTrouble;
    } catch (const std::runtime_error& e) {  // a missing file, a broken import file or table
        err << e.what() << '\n';
        return kExitTrouble;
    }
}

}  // namespace

void RegisterDiffCommand(CLI::App& app, CommandList& commands)
{
    auto options = std::make_shared<DiffOptions>();
    CLI::App* sub = app.add_subcommand(
        "diff", "Zeigt, welche Meldungen zwischen zwei Ständen hinzukamen, wegfielen oder sich "
                "änderten (Exit 0 gleich, 1 verschieden, 2 Fehler)");
    sub->add_option("OLD", options->oldPath, "Alter Stand: AWL-Quelle, Importdatei oder Tabelle (CSV, .xlsx)")
        ->required()
        ->type_name("");
    sub->add_option("NEW", options->newPath, "Neuer Stand: AWL-Quelle, Importdatei oder Tabelle (CSV, .xlsx)")
        ->required()
        ->type_name("");
    sub->add_option("--format", options->format, "Ausgabe: text (Vorgabe) oder json")
        ->check(CLI::IsMember({"text", "json"}))
        ->type_name("FORMAT");
    commands.Add(sub, [options](std::ostream& out, std::ostream& err) { return Diff(*options, out, err); });
}

}  // namespace velmar
