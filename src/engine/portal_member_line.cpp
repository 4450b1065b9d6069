/*
 * Splits one declaration line of a portal text source into name, type, comment and structure flag.
 * ParseMemberLine eats the line from the left: `rest` is what is still unread, and a step either
 * shortens it or refuses the line. A refusal goes through Refuse, which notes place and reason so
 * that the caller can name the column. Attributes and start values are checked for their end and
 * then dropped.
 */
#include "engine/portal_member_line.h"

#include <algorithm>

#include "base/blanks.h"
#include "engine/portal_source_words.h"

namespace velmar::portal {

namespace {

// Returns false so that a check can refuse in one return statement. `at` has to view into the
// parsed line: Parser::Member hands it to Column, which compares addresses.
bool Refuse(MemberLineFault& fault, std::string_view at, std::string why)
{
    fault.at = at;
    fault.why = std::move(why);
    return false;
}

}  // namespace

// `text` must not be empty, since its first character is read at once. After false, `out` may be
// partly filled.
bool ParseMemberLine(std::string_view text, MemberLine& out, MemberLineFault& fault)
{
    std::string_view rest = text;
    // The name, quoted or not.
    if (rest.front() == '"') {
        const std::size_t close = rest.find('"', 1);
        if (close == std::string_view::npos || close == 1)
            return Refuse(fault, rest, "Name in Anführungszeichen ohne schließendes \"");
        out.name.assign(rest.substr(1, close - 1));
        rest = rest.substr(close + 1);
    } else {
        std::size_t end = 0;
        while (end < rest.size() && IsWordChar(rest[end]))
            ++end;
        if (end == 0)
            return Refuse(fault, rest, "hier erwartet: der Name einer Variablen");
        out.name.assign(rest.substr(0, end));
        rest = rest.substr(end);
    }
    rest = TrimBlanks(rest);
    // Attributes of the member: "{ ExternalAccessible := 'False'; ... }".
    if (rest.starts_with("{")) {
        // A } inside single quotes belongs to a value: in { A := 'x}' } the second } ends the
        // attributes.
        char quote = 0;
        std::size_t close = std::string_view::npos;
        for (std::size_t i = 1; i < rest.size() && close == std::string_view::npos; ++i) {
            if (quote != 0) {
                if (rest[i] == quote)
                    quote = 0;
            } else if (rest[i] == '\'') {
                quote = '\'';
            } else if (rest[i] == '}') {
                close = i;
            }
        }
        if (close == std::string_view::npos)
            return Refuse(fault, rest, "Attribute der Variablen ohne schließende Klammer }");
        rest = TrimBlanks(rest.substr(close + 1));
    }
    // ":=" here would be a start value without a type.
    if (!rest.starts_with(":") || rest.starts_with(":="))
        return Refuse(fault, rest, "hier erwartet: „:“ und der Typ der Variablen " + out.name);
    rest = TrimBlanks(rest.substr(1));
    // The type: up to ";", ":=" or "//", brackets and quotes kept whole.
    std::size_t end = 0;
    int brackets = 0;
    char quote = 0;
    for (; end < rest.size(); ++end) {
        const char c = rest[end];
        if (quote != 0) {
            if (c == quote)
                quote = 0;
            continue;
        }
        if (c == '"' || c == '\'')
            quote = c;
        else if (c == '[')
            ++brackets;
        else if (c == ']')
            --brackets;
        else if (brackets == 0 && (c == ';' || rest.substr(end, 2) == ":=" || rest.substr(end, 2) == "//"))
            break;
    }
    // With no end mark the type runs to the end of the line, as in "Station : Struct".
    out.type.assign(TrimBlanks(rest.substr(0, end)));
    rest = rest.substr(end);
    if (out.type.empty())
        return Refuse(fault, rest, "der Typ der Variablen " + out.name + " fehlt");
    // " of Struct" has ten characters; the size test keeps substr within the type and asks for
    // something in front.
    out.structure = SameWord(out.type, "Struct") ||
                    (out.type.size() > 10 && SameWord(out.type.substr(out.type.size() - 10), " of Struct"));
    if (!out.structure) {
        if (rest.starts_with(":=")) {
            // The search stops at the comment: in ":= 5 // a;b" the semicolon belongs to the
            // comment, and the line is refused for want of its own.
            const std::size_t c = CommentStart(rest);
            std::size_t semicolon = std::string_view::npos;
            char q = 0;
            for (std::size_t i = 0; i < rest.size() && i < c; ++i) {
                if (q != 0) {
                    if (rest[i] == q)
                        q = 0;
                } else if (rest[i] == '\'' || rest[i] == '"') {
                    q = rest[i];
                } else if (rest[i] == ';') {
                    semicolon = i;
                    break;
                }
            }
            rest = semicolon == std::string_view::npos ? rest.substr(std::min(c, rest.size())) : rest.substr(semicolon);
        }
        if (!rest.starts_with(";"))
            return Refuse(fault, rest, "hier erwartet: „;“ hinter dem Typ " + out.type);
        rest = rest.substr(1);
    }
    rest = TrimBlanks(rest);
    if (rest.starts_with("//"))
        out.comment = CommentText(rest.substr(2));
    else if (!rest.empty())
        return Refuse(fault, rest, "nach der Deklaration steht noch etwas");
    return true;
}

}  // namespace velmar::portal
