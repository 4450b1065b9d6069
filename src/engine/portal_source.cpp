/*
 * Reads a DATA_BLOCK or TYPE text source into a PortalBlock, one line at a time. Read cuts the
 * file into lines, Line checks and trims them, and state_ picks the handler, which may move the
 * state on: Start, Header with detours through Attributes, Declaration, AfterDeclaration, then
 * Body for a data block, and Done. During the declaration stack_ holds the open member lists, the
 * innermost last, and its size tells which closing word fits. Input that does not fit the state
 * throws with path, line and, where known, column; End refuses a file that stops before Done.
 */
#include "engine/portal_source.h"

#include <vector>

#include "base/utf8.h"
#include "base/blanks.h"
#include "base/cp1252.h"
#include "base/io_error.h"
#include "base/numbers.h"
#include "base/text_reader.h"
#include "engine/db_layout.h"
#include "engine/portal_member_line.h"
#include "engine/portal_source_words.h"

namespace velmar {

namespace {

using portal::CommentStart;
using portal::LeadingWord;
using portal::SameWord;

// A map node's own bytes beside its key and value, roughly.
constexpr std::size_t kNodeBytes = 64;

// Reads one file once. It keeps references to the path and the limits, which must outlive it.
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
            // Stops at Done, so nothing behind END_DATA_BLOCK or END_TYPE is looked at.
            while (!reader.AtEnd() && state_ != State::Done) {
                const std::string_view line = reader.ReadLine();
                // A source saved with LF line ends: each piece is a line.
                for (std::size_t start = 0; start <= line.size() && state_ != State::Done;) {
                    // Without a further LF, npos is cut down to the end of the line. "a\nb" gives
                    // the pieces "a" and "b"; an empty line still makes one round, so it is
                    // counted in lineNo_.
                    const std::size_t lf = std::min(line.find('\n', start), line.size());
                    ++lineNo_;
                    Line(line.substr(start, lf - start));
                    start = lf + 1;
                }
            }
        } catch (const LineTooLongError&) {
            reader.Abandon();
            // The overlong line was not counted yet, hence the + 1.
            Fail(0, "Zeile länger als " + IntToStr(static_cast<std::int64_t>(limits_.lineBytes)) + " Byte", lineNo_ + 1);
        } catch (...) {
            // Errors thrown by the handlers pass through here too: the reader is given up before
            // they travel on.
            reader.Abandon();
            throw;
        }
        reader.Close();
        // Called after the file is closed, since it throws when the source is cut short.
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
        // `at` must view into line_, as its address is what ends the loop. Bytes of the form
        // 10xxxxxx continue a character and are not counted: in "ä :" the colon is the fourth byte
        // but stands in column 3.
        for (const char* p = line_.data(); p < at.data() && p < line_.data() + line_.size(); ++p) {
            if ((static_cast<unsigned char>(*p) & 0xC0) != 0x80)
                ++column;
        }
        return column;
    }

    // A running sum over the whole block, so that many small members cannot pass the bound
    // together.
    void Count(std::size_t bytes)
    {
        text_ += bytes;
        if (text_ > limits_.textBytes)
            Fail(0, "der Baustein hält mehr als " + IntToStr(static_cast<std::int64_t>(limits_.textBytes)) +
                        " Byte Variablen, Namen und Kommentare");
    }

    void Line(std::string_view line)
    {
        // Taken off before line_ is set, so that it neither hides the first word nor shifts the
        // columns.
        if (lineNo_ == 1 && line.starts_with(kByteOrderMark))
            line.remove_prefix(kByteOrderMark.size());
        line_ = line;
        if (!IsValidUtf8(line)) {
            std::size_t bad = 0;
            while (bad < line.size() && IsValidUtf8(line.substr(0, bad + 1)))
                ++bad;
            Fail(Column(line.substr(bad)), "kein UTF-8; die Quellen des Portals sind UTF-8");
        }
        // Blank lines are passed over in every state, though they have been counted.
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
        // An unquoted name may be an absolute one that carries the number; a quoted name is
        // symbolic and is not searched for one. The size test keeps a lone quote from being taken
        // for a pair, and an empty pair fails at the check below.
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
            // A second pair of braces starts afresh; what the first one said about the access has
            // already been taken over.
            attributes_.clear();
            // Set before the call, because Attributes puts the state back to Header when the brace
            // closes on the same line.
            state_ = State::Attributes;
            return Attributes(text.substr(1));
        }
        const std::string word = LeadingWord(text);
        if (word == "STRUCT" || word == "VAR") {
            // More words may follow VAR, but none may follow STRUCT.
            if (!TrimBlanks(text.substr(word.size())).empty() && word == "STRUCT")
                Fail(Column(text) + word.size(), "nach STRUCT steht nichts in der Zeile");
            // Without S7_Optimized_Access the opening word decides: VAR means optimized, STRUCT
            // standard. A given attribute wins over both.
            if (!optimizedGiven_)
                block_.optimized = word == "VAR";
            // Kept because the closing word has to match it, and because a further VAR section is
            // taken just after a first one.
            opener_ = word;
            state_ = State::Declaration;
            stack_.push_back(&block_.members);
            return;
        }
        // Such a block has its members in the type and none of its own to read. If the closing
        // quote is missing, npos + 1 wraps to 0 and the message shows no name.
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
                // The text gathered from earlier lines is complete with this piece, so it can be
                // taken apart now.
                attributes_.append(text.substr(0, i));
                TakeAttributes();
                const std::string_view rest = TrimBlanks(text.substr(i + 1));
                if (!rest.empty() && !rest.starts_with("//"))
                    Fail(Column(rest), "nach der Klammer } steht noch etwas");
                state_ = State::Header;
                return;
            }
        }
        // The blank keeps the last word of this line apart from the first of the next. The size is
        // bounded below because attributes over many lines would slip past the limit on a single
        // one.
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
            // The last item needs no semicolon: without one the rest becomes empty and the loop
            // ends.
            rest = semicolon == std::string_view::npos ? std::string_view() : rest.substr(semicolon + 1);
            const std::size_t assign = item.find(":=");
            if (assign == std::string_view::npos)
                continue;
            const std::string_view key = TrimBlanks(item.substr(0, assign));
            std::string_view value = TrimBlanks(item.substr(assign + 2));
            // 'TRUE' and TRUE count the same.
            if (value.size() >= 2 && value.front() == '\'' && value.back() == '\'')
                value = value.substr(1, value.size() - 2);
            if (SameWord(key, "S7_Optimized_Access")) {
                // Tells Header to leave the value alone: { S7_Optimized_Access := 'FALSE' } before
                // VAR gives a standard block.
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
            // The semicolon behind the closing word may be missing; after it a comment may follow.
            std::string_view rest = TrimBlanks(text.substr(word.size()));
            if (rest.starts_with(";"))
                rest = TrimBlanks(rest.substr(1));
            if (!rest.empty() && !rest.starts_with("//"))
                Fail(Column(rest), "nach " + word + " steht noch etwas");
            // A single list on the stack is the block's own, which closes with the word matching
            // its opener. Deeper lists belong to structs and close with END_STRUCT.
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
        portal::MemberLine parsed;
        portal::MemberLineFault fault;
        if (!portal::ParseMemberLine(text, parsed, fault))
            Fail(Column(fault.at), fault.why);
        member.name = std::move(parsed.name);
        member.type = std::move(parsed.type);
        // The source does not say its language, so the comment goes under an empty code, which the
        // walk later reads as the language asked for.
        if (parsed.comment)
            member.comments.emplace("", std::move(*parsed.comment));
        const bool structure = parsed.structure;
        if (++members_ > limits_.members)
            Fail(0, "der Baustein hat mehr als " + IntToStr(static_cast<std::int64_t>(limits_.members)) + " Variablen");
        // What a member holds in memory, not only its characters.
        Count(sizeof(PortalMember) + kNodeBytes + member.name.size() + member.type.size() +
              (member.comments.empty() ? 0 : member.comments.begin()->second.size()));
        std::vector<PortalMember>& into = *stack_.back();
        into.push_back(std::move(member));
        if (structure) {
            // The block's own list is on the stack as well, so with a depth of 2 the third nested
            // struct finds three lists and is refused.
            if (static_cast<std::int32_t>(stack_.size()) > limits_.depth)
                Fail(0, "mehr als " + IntToStr(limits_.depth) + " Ebenen verschachtelter Structs");
            // The pointers on the stack hold because just the innermost list grows: an outer
            // vector gets no new member, and so does not move, until the struct inside it is
            // closed.
            stack_.push_back(&into.back().members);
        }
    }

    void AfterDeclaration(std::string_view text)
    {
        if (text.starts_with("//"))
            return;
        const std::string word = LeadingWord(text);
        // A data block may have several VAR sections; their members go on in the same list, in
        // order.
        if (!block_.isType && word == "VAR" && opener_ == "VAR") {
            state_ = State::Declaration;
            stack_.push_back(&block_.members);
            return;
        }
        // A type has no start values and is done here, while a data block goes on to skip its own.
        if (block_.isType ? word == "END_TYPE" : word == "BEGIN") {
            state_ = block_.isType ? State::Done : State::Body;
            return;
        }
        // BEGIN and the start values may be left out.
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
        // Fail does not return, so no case runs on into the next.
        switch (state_) {
        case State::Start:
            Fail(0, "leer; keine Quelle eines Bausteins des Portals", 1);
        case State::Header:
        case State::Attributes:
            Fail(0, "Dateiende vor STRUCT oder VAR: keine Deklaration", lineNo_);
        case State::Declaration:
            // Names the word expected first: an open struct has to be closed before the section
            // around it.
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
    // A view of the line being handled, without the byte-order mark; Column measures against it.
    std::string_view line_;
    std::string attributes_;
    std::string opener_;
    bool optimizedGiven_ = false;
    // Lists still open, pointing into block_; empty outside the declaration.
    std::vector<std::vector<PortalMember>*> stack_;
    std::size_t members_ = 0;
    // Bytes counted so far against limits_.textBytes, including what the members take up
    // themselves.
    std::size_t text_ = 0;
};

}  // namespace

PortalBlock ReadPortalSource(const std::string& path, const PortalLimits& limits)
{
    return Parser(path, limits).Read();
}

}  // namespace velmar
