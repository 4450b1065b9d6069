/*
 * Turns a CLI11 parse error into one German message. GermanUsageError picks a helper by the class
 * of the error; the helpers then match the library's English wording against patterns or ask the
 * app which arguments it could not place. Since regex_match must fit the whole message, a
 * different wording in the library makes a pattern miss. Required, Mismatch and Conversion then
 * return an empty string, which ends as a general message, while Validation hands its input on.
 */
#include "cli/usage_error.h"

#include <CLI/CLI.hpp>

#include <regex>
#include <string>
#include <vector>

namespace velmar {

namespace {

// Only the first character and the length count: "-5" looks like an option, a lone "-" does not.
bool LooksLikeOption(const std::string& arg)
{
    return arg.size() > 1 && arg.front() == '-';
}

// `last` stands in place of the comma before the final item: a, b and c with " oder " give "a, b
// oder c". A single item gets no separator, an empty list gives an empty text.
std::string Joined(const std::vector<std::string>& items, const char* last)
{
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            text += i + 1 == items.size() ? last : ", ";
        text += items[i];
    }
    return text;
}

// Arguments that the parser could not place, in the order given.
std::vector<std::string> Unplaced(const CLI::App& app)
{
    // With true, CLI11 also collects what the subcommands left over, not just the top-level app.
    return app.remaining(true);
}

// "unbekannte Option -x" for every unplaced argument that looks like an
// option, with the hint how names beginning with a dash are given.
std::string UnknownOptions(const std::vector<std::string>& unplaced)
{
    std::vector<std::string> options;
    for (const std::string& arg : unplaced) {
        if (LooksLikeOption(arg))
            options.push_back(arg);
    }
    if (options.empty())
        return {};
    return std::string(options.size() == 1 ? "unbekannte Option " : "unbekannte Optionen ") +
           Joined(options, ", ") + " (Dateinamen, die mit - beginnen, hinter -- angeben)";
}

// Changes ASCII letters only; a text that begins with a UTF-8 umlaut or a dash stays as it is.
std::string Capitalized(std::string text)
{
    if (!text.empty() && text.front() >= 'a' && text.front() <= 'z')
        text.front() = static_cast<char>(text.front() - 'a' + 'A');
    return text;
}

// The first unplaced argument decides the wording. With the commands convert and diff, none gives
// "Befehl fehlt (convert oder diff)", "-x" adds the unknown option to that, and "foo" is reported
// as an unknown command.
std::string MissingCommand(const CLI::App& app)
{
    std::vector<std::string> names;
    // Given a filter, CLI11 lists the subcommands that are defined; without one it would list
    // those found on the command line.
    for (const CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; }))
        names.push_back(sub->get_name());
    const std::string commands = Joined(names, " oder ");
    const std::vector<std::string> unplaced = Unplaced(app);
    if (unplaced.empty())
        return "Befehl fehlt (" + commands + ")";
    if (LooksLikeOption(unplaced.front()))
        return "Befehl fehlt (" + commands + "); unbekannte Option " + unplaced.front();
    return "Unbekannter Befehl " + unplaced.front() + " (" + commands + ")";
}

// "Option --length fehlt", "Argument SOURCE fehlt".
std::string MissingItem(const std::string& name)
{
    return (LooksLikeOption(name) ? "Option " : "Argument ") + name + " fehlt";
}

std::string Required(const CLI::App& app, const std::string& message)
{
    static const std::regex kIsRequired("(\\S+) is required");
    std::smatch m;
    // The pattern below allows a single word before "is required", so this message, which has two,
    // needs its own test.
    if (message == "A subcommand is required")
        return MissingCommand(app);
    if (!std::regex_match(message, m, kIsRequired))
        return {};
    std::string text = MissingItem(m[1].str());
    // "convert -quelle.awl": the name was taken for an unknown option.
    if (const std::string unknown = UnknownOptions(Unplaced(app)); !unknown.empty())
        text += "; " + unknown;
    return text;
}

// Unknown options take precedence: with "-x" and "a.awl" left over, only "-x" is named. The text
// starts the message here and is capitalized, whereas Required appends it in lower case behind a
// semicolon.
std::string Extras(const CLI::App& app)
{
    const std::vector<std::string> unplaced = Unplaced(app);
    if (const std::string unknown = UnknownOptions(unplaced); !unknown.empty())
        return Capitalized(unknown);
    return std::string(unplaced.size() == 1 ? "Überzähliges Argument " : "Überzählige Argumente ") +
           Joined(unplaced, ", ");
}

std::string Mismatch(const std::string& message)
{
    static const std::regex kMissing("(\\S+): \\d+ required .* missing");
    static const std::regex kAtMostOne("(\\S+): At Most 1 required but received \\d+");
    static const std::regex kAtMost("(\\S+): At Most (\\d+) required but received (\\d+)");
    static const std::regex kFlagValue("(\\S+) was given a disallowed flag override");
    static const std::regex kCount("Expected (exactly|at least) (\\d+) arguments to (\\S+), got (\\d+)");
    std::smatch m;
    if (std::regex_match(message, m, kMissing))
        return m[1].str() + ": Wert fehlt";
    // Must come before kAtMost, which also matches a limit of 1 and would word it as a number of
    // values.
    if (std::regex_match(message, m, kAtMostOne))
        return m[1].str() + " darf nur einmal angegeben werden";
    if (std::regex_match(message, m, kAtMost))
        return m[1].str() + ": höchstens " + m[2].str() + " Werte erlaubt, " + m[3].str() +
               " angegeben";
    if (std::regex_match(message, m, kFlagValue))
        return m[1].str() + " nimmt keinen Wert";
    // The option is the third group here: "Expected exactly 2 arguments to --x, got 1" becomes
    // "--x: genau 2 Werte nötig, 1 angegeben".
    if (std::regex_match(message, m, kCount))
        return m[3].str() + ": " + (m[1].str() == "exactly" ? "genau " : "mindestens ") +
               m[2].str() + " Werte nötig, " + m[4].str() + " angegeben";
    return {};
}

std::string Conversion(const std::string& message)
{
    static const std::regex kCouldNot("Could not convert: (\\S+) = (.*)");
    static const std::regex kNotAllowed("The value (.*) is not an allowed value for (\\S+)");
    static const std::regex kFlagInputs("(\\S+): too many inputs for a flag");
    static const std::regex kTrueFalse("(\\S+): Should be true/false or a number");
    std::smatch m;
    if (std::regex_match(message, m, kCouldNot))
        return m[1].str() + ": ungültiger Wert " + m[2].str();
    // This wording names the value first and the option second, so the groups are used in reverse
    // compared with kCouldNot.
    if (std::regex_match(message, m, kNotAllowed))
        return m[2].str() + ": ungültiger Wert " + m[1].str();
    if (std::regex_match(message, m, kFlagInputs))
        return m[1].str() + " nimmt keinen Wert";
    if (std::regex_match(message, m, kTrueFalse))
        return m[1].str() + ": Wert muss true, false oder eine Zahl sein";
    return {};
}

// CLI::IsMember's "--format: xml not in {text,json}" and CLI::Range's
// bounds; the checks of our own
// commands already speak German and pass unchanged.
std::string Validation(const std::string& message)
{
    static const std::regex kNotIn("(\\S+): (.*) not in \\{(.*)\\}");
    // CLI::Range's "--db: Value 70000 not in range 1 to 65535".
    static const std::regex kOutOfRange("(\\S+): Value (.*) not in range (\\S+) to (\\S+)");
    std::smatch m;
    // "--db: Value 70000 not in range 1 to 65535" becomes "--db: ungültiger Wert 70000 (erlaubt: 1
    // bis 65535)".
    if (std::regex_match(message, m, kOutOfRange))
        return m[1].str() + ": ungültiger Wert " + m[2].str() + " (erlaubt: " + m[3].str() + " bis " + m[4].str() + ")";
    if (std::regex_match(message, m, kNotIn)) {
        std::string allowed = m[3].str();
        // Puts a space behind each comma, "text,json" becoming "text, json". The search goes on at
        // pos + 2, behind the inserted pair; from pos it would find the same comma again and never
        // end.
        for (std::size_t pos = allowed.find(','); pos != std::string::npos;
             pos = allowed.find(',', pos + 2))
            allowed.replace(pos, 1, ", ");
        return m[1].str() + ": " + m[2].str() + " ist nicht erlaubt (erlaubt: " + allowed + ")";
    }
    return message;
}

}  // namespace

// The tested classes are siblings below CLI::ParseError, so at most one cast succeeds and their
// order does not matter.
std::string GermanUsageError(const CLI::App& app, const CLI::Error& e)
{
    const std::string message = e.what();
    std::string text;
    if (dynamic_cast<const CLI::RequiredError*>(&e))
        text = Required(app, message);
    else if (dynamic_cast<const CLI::ExtrasError*>(&e))
        text = Extras(app);
    else if (dynamic_cast<const CLI::ArgumentMismatch*>(&e))
        text = Mismatch(message);
    else if (dynamic_cast<const CLI::ConversionError*>(&e))
        text = Conversion(message);
    else if (dynamic_cast<const CLI::ValidationError*>(&e))
        text = Validation(message);
    // Empty covers both an error class not tested above and a message that no pattern matched, so
    // the caller never gets an empty text.
    return text.empty() ? "Ungültiger Aufruf" : text;
}

}  // namespace velmar
