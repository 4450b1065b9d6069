#include "engine/portal_source.h"

#include <vector>

#include "base/utf8.h"
#include "base/blanks.h"
#include "base/cp1252.h"
#include "base/io_error.h"
#include "base/numbers.h"
#include "base/text_reader.h"
#include "engine/db_layout.h"

namespace velmar {

namespace {

// A map node's own bytes beside its key and value, roughly.
constexpr std::size_t kNodeBytes = 64;

char Upper(char c) noexcept
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

bool SameWord(std::string_view a, std::string_view b) noexcept
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Upper(a[i]) != Upper(b[i]))
            return false;
    }
    return true;
}

bool IsWordChar(char c) noexcept
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           (static_cast<unsigned char>(c) & 0x80) != 0;
}

// The keyword the line begins with, in upper case (letters and '_').
std::string LeadingWord(std::string_view s)
{
    std::string word;
    for (char c : s) {
        if (!IsWordChar(c))
            break;
        word.push_back(Upper(c));
    }
    return word;
}

// The first "//" outside quotes; npos without one.
std::size_t CommentStart(std::string_view s) noexcept
{
    char quote = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (quote != 0) {
            if (c == quote)
                quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '/') {
            return i;
        }
    }
    return std::string_view::npos;
}

// The comment behind "//" without the one blank the export puts there.
std::string CommentText(std::string_view afterSlashes)
{
    if (!afterSlashes.empty() && afterSlashes.front() == ' ')
        afterSlashes.remove_prefix(1);
    while (!afterSlashes.empty() && IsBlank(afterSlashes.back()))
        afterSlashes.remove_suffix(1);
    return std::string(afterSlashes);
}

class Parser {
public:
    Parser(const std::string& path, const PortalLimits& limits) : path_(path), limits_(limits) {}

    PortalBlock Read()
    {
        TextReader reader;
        // A line over the limit stops the reader; the limit of the pieces
        // between LFs is checked below.
        reader.SetLineLimit(limits_.lineBytes);
        if (const int err = reader.Open(path_); err != 0)
            throw IoError::FromNative(err);
        try {
            while (!reader.AtEnd() && state_ != State::Done) {
                const std::string_view line = reader.ReadLine();
                // A source saved with LF line ends: each piece is a line.
                for (std::size_t start = 0; start <= line.size() && state_ != State::Done;) {
                    const std::size_t lf = std::min(line.find('\n', start), line.size());
                    ++lineNo_;
                    Line(line.substr(start, lf - start));
                    start = lf + 1;
                }
            }
        } catch (const LineTooLongError&) {
            reader.Abandon();
            Fail(0, "Zeile länger als " + IntToStr(static_cast<std::int64_t>(limits_.lineBytes)) + " Byte", lineNo_ + 1);
        } catch (...) {
            reader.Abandon();
            throw;
        }
        reader.Close();
        End();
        return std::move(block_);
    }

private:
    enum class State { Start, Header, Attributes, Declaration, AfterDeclaration, Body, Done };

    [[noreturn]] void Fail(std::size_t column, const std::string& why, std::int64_t lineNo = 0) const
    {
        std::string where = path_ + ": Zeile " + IntToStr(lineNo != 0 ? lineNo : lineNo_);
        if (column > 0)
            where += ", Spalte " + IntToStr(static_cast<std::int64_t>(column));
        throw PortalSourceError(where + ": " + why);
    }

    // The column (characters from 1) of `at` in the current line.
    std::size_t Column(std::string_view at) const noexcept
    {
        std::size_t column = 1;
        for (const char* p = line_.data(); p < at.data() && p < line_.data() + line_.size(); ++p) {
            if ((static_cast<unsigned char>(*p) & 0xC0) != 0x80)
                ++column;
        }
        return column;
    }

    void Count(std::size_t bytes)
    {
        text_ += bytes;
        if (text_ > limits_.textBytes)
            Fail(0, "der Baustein hält mehr als " + IntToStr(static_cast<std::int64_t>(limits_.textBytes)) +
                        " Byte Variablen, Namen und Kommentare");
    }

    void Line(std::string_view line)
    {
        if (lineNo_ == 1 && line.starts_with(kByteOrderMark))
            line.remove_prefix(kByteOrderMark.size());
        line_ = line;
        if (!IsValidUtf8(line)) {
            std::size_t bad = 0;
            while (bad < line.size() && IsValidUtf8(line.substr(0, bad + 1)))
                ++bad;
            Fail(Column(line.substr(bad)), "kein UTF-8; die Quellen des Portals sind UTF-8");
        }
        const std::string_view text = TrimBlanks(line);
        if (text.empty())
            return;
        switch (state_) {
        case State::Start:
            return Start(text);
        case State::Header:
            return Header(text);
        case State::Attributes:
            return Attributes(text);
        case State::Declaration:
            return Member(text);
        case State::AfterDeclaration:
            return AfterDeclaration(text);
        case State::Body:
            return Body(text);
        case State::Done:
            return;
        }
    }

    void Start(std::string_view text)
    {
        const std::string word = LeadingWord(text);
        if (word != "DATA_BLOCK" && word != "TYPE")
            Fail(Column(text), "weder DATA_BLOCK noch TYPE am Anfang; keine Quelle eines Bausteins des Portals");
        block_.isType = word == "TYPE";
        block_.line = lineNo_;
        std::string_view name = TrimBlanks(text.substr(word.size()));
        const std::size_t comment = CommentStart(name);
        if (comment != std::string_view::npos)
            name = TrimBlanks(name.substr(0, comment));
        if (name.size() >= 2 && name.front() == '"' && name.back() == '"') {
            name = name.substr(1, name.size() - 2);
        } else if (const auto number = DbNumberOf(name)) {
            block_.number = *number;
        }
        if (name.empty())
            Fail(Column(text) + word.size(), "der Name des Bausteins fehlt");
        Count(name.size());
        block_.name.assign(name);
        state_ = State::Header;
    }

    void Header(std::string_view text)
    {
        if (text.starts_with("//"))
            return;
        if (text.front() == '{') {
            attributes_.clear();
            state_ = State::Attributes;
            return Attributes(text.substr(1));
        }
        const std::string word = LeadingWord(text);
        if (word == "STRUCT" || word == "VAR") {
            if (!TrimBlanks(text.substr(word.size())).empty() && word == "STRUCT")
                Fail(Column(text) + word.size(), "nach STRUCT steht nichts in der Zeile");
            if (!optimizedGiven_)
                block_.optimized = word == "VAR";
            opener_ = word;
            state_ = State::Declaration;
            stack_.push_back(&block_.members);
            return;
        }
        if (text.front() == '"')
            Fail(Column(text), "der Baustein ist von einem Typ " + std::string(text.substr(0, text.find('"', 1) + 1)) +
                                   " und deklariert keine eigenen Variablen (STRUCT oder VAR fehlt)");
        // VERSION, NON_RETAIN, TITLE, AUTHOR, FAMILY, NAME and the like:
        // nothing of them reaches a message.
        if (word.empty() || !(word.front() >= 'A' && word.front() <= 'Z'))
            Fail(Column(text), "hier erwartet: STRUCT, VAR oder eine Angabe wie VERSION");
    }

    // "{ Name := 'Value'; ... }", on one line or several.
    void Attributes(std::string_view text)
    {
        char quote = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            if (quote != 0) {
                if (c == quote)
                    quote = 0;
            } else if (c == '\'') {
                quote = c;
            } else if (c == '}') {
                attributes_.append(text.substr(0, i));
                TakeAttributes();
                const std::string_view rest = TrimBlanks(text.substr(i + 1));
                if (!rest.empty() && !rest.starts_with("//"))
                    Fail(Column(rest), "nach der Klammer } steht noch etwas");
                state_ = State::Header;
                return;
            }
        }
        attributes_.append(text).push_back(' ');
        if (attributes_.size() > limits_.lineBytes)
            Fail(0, "die Attribute in { } sind länger als eine Zeile sein darf");
    }

    void TakeAttributes()
    {
        std::string_view rest = attributes_;
        while (!rest.empty()) {
            const std::size_t semicolon = rest.find(';');
            const std::string_view item = TrimBlanks(rest.substr(0, semicolon));
            rest = semicolon == std::string_view::npos ? std::string_view() : rest.substr(semicolon + 1);
            const std::size_t assign = item.find(":=");
            if (assign == std::string_view::npos)
                continue;
            const std::string_view key = TrimBlanks(item.substr(0, assign));
            std::string_view value = TrimBlanks(item.substr(assign + 2));
            if (value.size() >= 2 && value.front() == '\'' && value.back() == '\'')
                value = value.substr(1, value.size() - 2);
            if (SameWord(key, "S7_Optimized_Access")) {
                optimizedGiven_ = true;
                block_.optimized = SameWord(value, "TRUE");
            }
        }
    }

    void Member(std::string_view text)
    {
        if (text.starts_with("//"))
            return;
        const std::string word = LeadingWord(text);
        const bool endStruct = word == "END_STRUCT";
        if (endStruct || word == "END_VAR") {
            std::string_view rest = TrimBlanks(text.substr(word.size()));
            if (rest.starts_with(";"))
                rest = TrimBlanks(rest.substr(1));
            if (!rest.empty() && !rest.starts_with("//"))
                Fail(Column(rest), "nach " + word + " steht noch etwas");
            const bool outer = stack_.size() == 1;
            if (outer ? word != (opener_ == "VAR" ? "END_VAR" : "END_STRUCT") : !endStruct)
                Fail(Column(text), word + " schließt hier nichts; erwartet: " +
                                       (outer ? (opener_ == "VAR" ? "END_VAR" : "END_STRUCT;") : "END_STRUCT;"));
            stack_.pop_back();
            if (stack_.empty())
                state_ = State::AfterDeclaration;
            return;
        }
        PortalMember member;
        member.line = lineNo_;
        std::string_view rest = text;
        // The name, quoted or not.
        if (rest.front() == '"') {
            const std::size_t close = rest.find('"', 1);
            if (close == std::string_view::npos || close == 1)
                Fail(Column(rest), "Name in Anführungszeichen ohne schließendes \"");
            member.name.assign(rest.substr(1, close - 1));
            rest = rest.substr(close + 1);
        } else {
            std::size_t end = 0;
            while (end < rest.size() && IsWordChar(rest[end]))
                ++end;
            if (end == 0)
                Fail(Column(rest), "hier erwartet: der Name einer Variablen");
            member.name.assign(rest.substr(0, end));
            rest = rest.substr(end);
        }
        rest = TrimBlanks(rest);
        // Attributes of the member: "{ ExternalAccessible := 'False'; ... }".
        if (rest.starts_with("{")) {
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
                Fail(Column(rest), "Attribute der Variablen ohne schließende Klammer }");
            rest = TrimBlanks(rest.substr(close + 1));
        }
        if (!rest.starts_with(":") || rest.starts_with(":="))
            Fail(Column(rest), "hier erwartet: „:“ und der Typ der Variablen " + member.name);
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
        member.type.assign(TrimBlanks(rest.substr(0, end)));
        rest = rest.substr(end);
        if (member.type.empty())
            Fail(Column(rest), "der Typ der Variablen " + member.name + " fehlt");
        const bool structure = SameWord(member.type, "Struct") ||
                               (member.type.size() > 10 && SameWord(member.type.substr(member.type.size() - 10), " of Struct"));
        if (!structure) {
            if (rest.starts_with(":=")) {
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
                Fail(Column(rest), "hier erwartet: „;“ hinter dem Typ " + member.type);
            rest = rest.substr(1);
        }
        rest = TrimBlanks(rest);
        if (rest.starts_with("//"))
            member.comments.emplace("", CommentText(rest.substr(2)));
        else if (!rest.empty())
            Fail(Column(rest), "nach der Deklaration steht noch etwas");
        if (++members_ > limits_.members)
            Fail(0, "der Baustein hat mehr als " + IntToStr(static_cast<std::int64_t>(limits_.members)) + " Variablen");
        // What a member holds in memory, not only its characters.
        Count(sizeof(PortalMember) + kNodeBytes + member.name.size() + member.type.size() +
              (member.comments.empty() ? 0 : member.comments.begin()->second.size()));
        std::vector<PortalMember>& into = *stack_.back();
        into.push_back(std::move(member));
        if (structure) {
            if (static_cast<std::int32_t>(stack_.size()) > limits_.depth)
                Fail(0, "mehr als " + IntToStr(limits_.depth) + " Ebenen verschachtelter Structs");
            stack_.push_back(&into.back().members);
        }
    }

    void AfterDeclaration(std::string_view text)
    {
        if (text.starts_with("//"))
            return;
        const std::string word = LeadingWord(text);
        if (!block_.isType && word == "VAR" && opener_ == "VAR") {
            state_ = State::Declaration;
            stack_.push_back(&block_.members);
            return;
        }
        if (block_.isType ? word == "END_TYPE" : word == "BEGIN") {
            state_ = block_.isType ? State::Done : State::Body;
            return;
        }
        if (!block_.isType && word == "END_DATA_BLOCK") {
            state_ = State::Done;
            return;
        }
        Fail(Column(text), block_.isType ? "hier erwartet: END_TYPE" : "hier erwartet: BEGIN");
    }

    void Body(std::string_view text)
    {
        // The start values: nothing of them reaches a message.
        if (LeadingWord(text) == "END_DATA_BLOCK")
            state_ = State::Done;
    }

    void End()
    {
        switch (state_) {
        case State::Start:
            Fail(0, "leer; keine Quelle eines Bausteins des Portals", 1);
        case State::Header:
        case State::Attributes:
            Fail(0, "Dateiende vor STRUCT oder VAR: keine Deklaration", lineNo_);
        case State::Declaration:
            Fail(0, "Dateiende in der Deklaration: " +
                        std::string(stack_.size() > 1 ? "END_STRUCT;" : opener_ == "VAR" ? "END_VAR" : "END_STRUCT;") +
                        " fehlt",
                 lineNo_);
        case State::AfterDeclaration:
        case State::Body:
            Fail(0, std::string("Dateiende ohne ") + (block_.isType ? "END_TYPE" : "END_DATA_BLOCK"), lineNo_);
        case State::Done:
            break;
        }
    }

    const std::string& path_;
    const PortalLimits& limits_;
    PortalBlock block_;
    State state_ = State::Start;
    std::int64_t lineNo_ = 0;
    std::string_view line_;
    std::string attributes_;
    std::string opener_;
    bool optimizedGiven_ = false;
    std::vector<std::vector<PortalMember>*> stack_;
    std::size_t members_ = 0;
    std::size_t text_ = 0;
};

}  // namespace

PortalBlock ReadPortalSource(const std::string& path, const PortalLimits& limits)
{
    return Parser(path, limits).Read();
}

}  // namespace velmar
