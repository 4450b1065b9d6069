#include "cli/diff_command.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "base/io_error.h"
#include "base/numbers.h"
#include "cli/error_report.h"
#include "cli/progress_line.h"
#include "cli/table_choice.h"
#include "cli/types_option.h"
#include "engine/import_file.h"
#include "engine/message_diff.h"
#ifdef VELMAR_HAS_EXPORT
#include "export/message_file.h"
#endif

namespace velmar {

namespace {

constexpr int kExitDifferent = 1;
// The same value as kExitUsage, so for diff a 1 can stand for a difference while unreadable input
// gives the same code as a wrong call.
constexpr int kExitTrouble = 2;

struct DiffOptions {
    std::string oldPath;
    std::string newPath;
    std::string format = "text";
    TableChoice table;  // --sheet, --language, --tag, for both lists
    std::vector<std::string> types;  // --types: a portal block's data types
    bool byName = false;  // both lists name their messages: compared by name
    bool progress = false;
};

// Each message keyed by its name, where the lists compare by name.
MessageSink Keyed(const MessageSink& sink, bool byName)
{
    if (!byName)
        return sink;
    return [&sink](const ListedMessage& m) {
        ListedMessage keyed = m;
        keyed.number = m.name;
        sink(keyed);
    };
}

// The same for a reader that hands out translations too.
TranslatedMessageSink KeyedTranslated(const TranslatedMessageSink& sink, bool byName)
{
    if (!byName)
        return sink;
    return [&sink](const ListedMessage& m, const MessageTranslations& translations) {
        ListedMessage keyed = m;
        keyed.number = m.name;
        sink(keyed, translations);
    };
}

// A portal block's texts in the language chosen, with its types.
PortalReading PortalOf(const DiffOptions& options)
{
    PortalReading portal;
    portal.language = options.table.language;
    portal.types = options.types;
    return portal;
}

#ifdef VELMAR_HAS_EXPORT
TableReading ReadingOf(const DiffOptions& options)
{
    return {options.table.sheet,
            TextChoice{options.table.language, options.table.tag, false, options.table.LanguageChosen()},
            PortalOf(options)};
}
#endif

// A list read as generate --texts reads a table; texts in UTF-8. Each
// message read is a tick of `progress`.
DiffList ListOf(const DiffOptions& options, const std::string& path, ProgressLine& progress)
{
    auto counted = [&progress](const MessageSink& sink) {
        return MessageSink([&progress, sink](const ListedMessage& m) {
            progress.Tick();
            sink(m);
        });
    };
#ifdef VELMAR_HAS_EXPORT
    return {path,
            [path, &options, counted](const MessageSink& sink) {
                return ReadMessageFile(path, counted(Keyed(sink, options.byName)), ReadingOf(options));
            },
            [path, &options, &progress](const TranslatedMessageSink& sink) {
                const TranslatedMessageSink keyed = KeyedTranslated(sink, options.byName);
                return ReadMessageFile(path, [&](const ListedMessage& m, const MessageTranslations& t) {
                    progress.Tick();
                    keyed(m, t);
                }, ReadingOf(options));
            }};
#else
    // Sources and import files only, in code page 1252.
    return {path, [path, &options, counted](const MessageSink& sink) {
                return ReadMessages(path, InUtf8(counted(Keyed(sink, options.byName))), PortalOf(options));
            }};
#endif
}

// Whether the list's first message has a name (a portal block's, a list's
// "Name" column).
bool Named(const DiffList& list)
{
    struct First {};
    bool named = false;
    try {
        list.read([&](const ListedMessage& m) {
            named = !m.name.empty();
            throw First{};
        });
    } catch (const First&) {
    } catch (const std::exception&) {
        return false;  // the comparison reports it, naming the list
    }
    return named;
}

// The languages both tables carry, in OLD's order.
std::vector<std::string> CommonLanguages(const DiffOptions& options)
{
#ifdef VELMAR_HAS_EXPORT
    const std::vector<std::string> older = LanguagesOfMessageFile(options.oldPath, ReadingOf(options));
    std::vector<std::string> common;
    if (older.empty())
        return common;
    const std::vector<std::string> newer = LanguagesOfMessageFile(options.newPath, ReadingOf(options));
    for (const std::string& code : older) {
        if (std::find(newer.begin(), newer.end(), code) != newer.end())
            common.push_back(code);
    }
    return common;
#else
    return {};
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
    // Two added, one removed, none changed and 40 equal give "2 hinzugefügt, 1 entfernt, 0
    // geändert, 40 gleich". Zero counts are shown, except for repeated numbers, which are appended
    // only when there are some.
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
    // Here oldText and newText are not OLD and NEW: both come from the one file in `path`, where
    // the number stands on two lines with different texts.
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
    // Invalid bytes are replaced by U+FFFD, where the default handler would throw. The `false`
    // leaves non-ASCII characters as UTF-8, and indent -1 puts the value on one line.
    return value.dump(indent, ' ', false, Json::error_handler_t::replace);
}

Json ElementOf(const MessageChange& change)
{
    const std::string& number = change.number;
    switch (change.kind) {
    case MessageChange::Kind::Added:
        // nlohmann::json makes an object of a braced list whose elements are all pairs starting
        // with a string. The ordered type keeps the keys in the order written here.
        return {{"number", number}, {"text", change.newText}};
    case MessageChange::Kind::Removed:
        return {{"number", number}, {"text", change.oldText}};
    case MessageChange::Kind::Changed:
        return {{"number", number}, {"old", change.oldText}, {"new", change.newText}};
    case MessageChange::Kind::Repeated:
        // Leaves the switch for the return below, which gives the function a value on every path.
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
void WriteJson(const DiffOptions& options, MessageDiff& diff, const std::vector<std::string>& languages,
               std::int64_t translations, std::ostream& out)
{
    const DiffSummary& summary = diff.Summary();
    out << "{\n  \"old\": " << Dump(options.oldPath) << ",\n  \"new\": " << Dump(options.newPath)
        << ",\n  \"equal\": " << (summary.Equal() && translations == 0 ? "true" : "false");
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
        diff.Changes(
            KindBit(array.kind),
            [&](const MessageChange& change) {
                out << separator << "    ";
                for (char c : Dump(ElementOf(change), 2)) {
                    out << c;
                    if (c == '\n')
                        out << "    ";
                }
                separator = ",\n";
            });
        out << "\n  ]";
    }
    if (!languages.empty()) {
        // Only where both lists carry a language.
        out << ",\n  \"translations\": [";
        const char* separator = "\n";
        const std::int64_t changed = diff.Translations([&](const std::string& code, const MessageChange& c) {
            const Json element = {{"number", c.number}, {"language", code}, {"old", c.oldText}, {"new", c.newText}};
            out << separator << "    ";
            for (char ch : Dump(element, 2)) {
                out << ch;
                if (ch == '\n')
                    out << "    ";
            }
            separator = ",\n";
        });
        out << (changed == 0 ? "]" : "\n  ]");
    }
    out << ",\n  \"unchanged\": " << IntToStr(summary.unchanged) << "\n}\n";
}

int Diff(DiffOptions& options, std::ostream& out, std::ostream& err)
{
    try {
        // Blanked before the first line of the result.
        auto progress = std::make_unique<ProgressLine>(err, ProgressWanted(options.progress));
        const DiffList lists[2] = {ListOf(options, options.oldPath, *progress),
                                   ListOf(options, options.newPath, *progress)};
        // Portal blocks and the lists of them compare by name, so that a
        // member put in between changes no other message.
        options.byName = Named(lists[0]) && Named(lists[1]);
        // The languages first, so that each list is read once with them; a
        // list that cannot be read is refused by that reading, with its name.
        std::vector<std::string> languages;
        try {
            languages = CommonLanguages(options);
        } catch (const std::exception&) {
            languages.clear();
        }
        MessageDiff diff(lists[0], lists[1], languages);
        const DiffSummary& summary = diff.Summary();
        std::int64_t translations = 0;
        if (options.format == "json") {
            if (!languages.empty())
                translations = diff.Translations([](const std::string&, const MessageChange&) {});
            progress->Stop();
            WriteJson(options, diff, languages, translations, out);
        } else {
            progress->Stop();
            diff.Changes(kAllChanges, [&](const MessageChange& change) { WriteLine(change, out); });
            translations = diff.Translations([&](const std::string& code, const MessageChange& c) {
                out << "~ " << c.number << " [" << code << "] " << Quoted(c.oldText) << " -> " << Quoted(c.newText)
                    << '\n';
            });
            if (summary.Equal() && translations > 0)
                out << "Keine Textänderung, " << IntToStr(summary.unchanged) << " Meldungen gleich";
            else
                out << Summary(summary);
            if (translations > 0)
                out << ", " << IntToStr(translations) << (translations == 1 ? " Übersetzung" : " Übersetzungen")
                    << " geändert";
            out << '\n';
        }
        for (const std::string& note : summary.notes)
            err << note << '\n';
        return summary.Equal() && translations == 0 ? kExitOk : kExitDifferent;
    } catch (...) {  // a missing file, a broken import file, table or portal block
        const Failure failure = CurrentFailure();
        err << failure.line << '\n';
        return failure.unexpected ? kExitFailed : kExitTrouble;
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
    sub->add_flag("--progress", options->progress,
                  "Die gelesenen Zeilen zählen, wenn die Standardfehlerausgabe ein Terminal ist");
    sub->add_option("--format", options->format, "Ausgabe: text (Vorgabe) oder json")
        ->check(CLI::IsMember({"text", "json"}))
        ->type_name("FORMAT");
    options->table.AddTo(*sub);
    AddTypesOption(*sub, options->types);
    sub->callback([options] { options->table.Check(true, ""); });
    commands.Add(sub, [options](std::ostream& out, std::ostream& err) { return Diff(*options, out, err); });
}

}  // namespace velmar
