/*
 * Turns a parsed block into its list of messages, one for each BOOL reached, by a depth-first walk
 * in declaration order that writes out arrays, structs and given types. Members, Member and One
 * call each other down the nesting, and Bool builds the message at the end of a path. The same
 * walk lays out a standard block: byte_ and bit_ are the next free address, and the first layout
 * fault ends the addressing but not the walk. The languages are settled before the walk because
 * Bool compares against them; the numbers come after it because they depend on whether the layout
 * held. Passing a limit throws, while lesser matters become findings and notes.
 */
#include "engine/portal_messages.h"

#include <algorithm>
#include <functional>
#include <set>

#include "base/blanks.h"
#include "base/cp1252.h"
#include "base/numbers.h"
#include "base/utf8.h"
#include "engine/message_line.h"
#include "engine/portal_source.h"
#include "engine/portal_type.h"

namespace velmar {

namespace {

using portal::ParseType;
using portal::TypeOf;

// Nesting of structs and types within each other, types expanded.
constexpr int kDepth = 24;

// The number behind the mark, leading zeros allowed: digits "0012" give 12. Nine digits at most,
// because 999999999 still fits 32 bits and ten digits may not.
std::optional<std::int32_t> StoerNumber(std::string_view name)
{
    if (!name.starts_with(kNumberMark))
        return std::nullopt;
    const std::string_view digits = name.substr(kNumberMark.size());
    if (digits.empty() || digits.size() > 9 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::int32_t n = 0;
    for (char c : digits)
        n = n * 10 + (c - '0');
    return n;
}

// Good for one Run, which moves the result out. It keeps references to its four arguments, so they
// must outlive it.
class Walk {
public:
    Walk(const PortalBlock& block, const std::vector<PortalBlock>& types, const std::string& language,
         const PortalWalkLimits& limits)
        : block_(block), types_(types), language_(language), limits_(limits)
    {
    }

    PortalMessages Run()
    {
        out_.block = block_.name;
        out_.number = block_.number;
        out_.optimized = block_.optimized;
        ChooseLanguage();
        Members(block_.members, "", 0);
        // The length is the cursor rounded up to a whole word: a last BOOL at 4.0 leaves the
        // cursor at 4.1, which gives 6. After a fault the cursor means nothing, and the length
        // stays 0.
        if (!out_.optimized && fault_.empty()) {
            NextWord();
            out_.length = byte_;
        }
        // Fail records faults for optimized blocks too; they have no addresses to lose, so theirs
        // is dropped here.
        out_.layoutFault = out_.optimized ? std::string() : fault_;
        Number();
        Notes();
        return std::move(out_);
    }

private:
    // Every culture code of the block and its types, first seen first;
    // the source language where the block has it, else its first one.
    void ChooseLanguage()
    {
        std::vector<std::string> codes;
        // A type is searched once however many members use it, which also ends the search in a
        // type that contains itself.
        std::set<std::string> seenTypes;
        std::function<void(const std::vector<PortalMember>&, int)> collect = [&](const std::vector<PortalMember>& ms,
                                                                                 int depth) {
            // Quietly, because Members throws at the same depth with a line number.
            if (depth > kDepth)
                return;
            for (const PortalMember& m : ms) {
                auto add = [&](const std::map<std::string, std::string>& comments) {
                    for (const auto& [code, text] : comments) {
                        // A text source files its comment under an empty code, which stands for
                        // the language asked for.
                        const std::string c = code.empty() ? language_ : code;
                        if (std::find(codes.begin(), codes.end(), c) == codes.end())
                            codes.push_back(c);
                    }
                };
                add(m.comments);
                for (const auto& [path, comments] : m.elementComments)
                    add(comments);
                collect(m.members, depth + 1);
                const TypeOf t = ParseType(m.type);
                if (t.kind == TypeOf::Udt && seenTypes.insert(t.udt).second) {
                    if (const PortalBlock* udt = FindType(t.udt))
                        collect(udt->members, depth + 1);
                }
            }
        };
        collect(block_.members, 0);
        source_ = language_;
        // With "de-DE" asked for and a first member in "fr-FR" and "en-US", the source becomes
        // "en-US", as the map yields its codes sorted. A block without any comments keeps the
        // language asked for and gets no note.
        if (!codes.empty() && std::find(codes.begin(), codes.end(), language_) == codes.end()) {
            source_ = codes.front();
            out_.notes.push_back("Hinweis: der Baustein hat keine Texte in " + language_ + "; die Meldungen nehmen " +
                                 source_ + ", seine erste Sprache");
        }
        for (const std::string& code : codes) {
            if (code != source_)
                out_.languages.push_back(code);
        }
        allCodes_ = codes;
    }

    // Names match without regard to case, and the first match wins. The pointer goes into types_;
    // nullptr when the type was not given.
    const PortalBlock* FindType(const std::string& name) const
    {
        for (const PortalBlock& t : types_) {
            if (CaselessKey(t.name) == CaselessKey(name))
                return &t;
        }
        return nullptr;
    }

    // Empty texts are left out, so a BOOL with nothing else counts as uncommented. Should a map
    // hold both an empty code and the language itself, the latter wins: the empty key sorts first
    // and is overwritten.
    std::map<std::string, std::string> Texts(const std::map<std::string, std::string>& comments) const
    {
        std::map<std::string, std::string> texts;
        for (const auto& [code, text] : comments) {
            if (!text.empty())
                texts[code.empty() ? language_ : code] = text;
        }
        return texts;
    }

    // Inside a type the finding takes the line of the block's member, since `line` would count in
    // the type's own file.
    void Finding(std::int64_t line, std::string code, std::string text)
    {
        out_.findings.push_back(PortalFinding{using_ != 0 ? using_ : line, std::move(code), std::move(text)});
    }

    void Members(const std::vector<PortalMember>& members, const std::string& prefix, int depth)
    {
        // A type that contains itself would recurse without end; this is where it stops.
        if (depth > kDepth)
            throw PortalSourceError("Zeile " + IntToStr(members.empty() ? 0 : members.front().line) +
                                    ": Structs und Typen tiefer als " + IntToStr(kDepth) +
                                    " Ebenen verschachtelt (enthält ein Typ sich selbst?)");
        for (const PortalMember& m : members)
            Member(m, prefix.empty() ? m.name : prefix + "." + m.name, depth);
    }

    void Member(const PortalMember& m, const std::string& path, int depth)
    {
        const TypeOf type = ParseType(m.type);
        const PortalBlock* udt = nullptr;
        if (type.kind == TypeOf::Udt) {
            udt = FindType(type.udt);
            // The walk goes on after a missing type so that the others are reported as well. What
            // follows it has no known address, hence the fault beside the finding.
            if (!udt) {
                Finding(m.line, "type-missing",
                        "Typ „" + type.udt + "“ der Variablen " + path +
                            " ist nicht gegeben; seine Quelle (.udt) oder sein XML fehlt, seine BOOLs wären keine Meldungen");
                Fail(m.line, "Typ „" + type.udt + "“ ist nicht gegeben, seine Länge unbekannt");
                return;
            }
        }
        if (type.kind == TypeOf::Unknown)
            Fail(m.line, "Typ „" + m.type + "“ hat hier keine bekannte Länge");
        // Counted by member, not by element: an Array[0..9] of Int adds one to others_.
        if (type.kind == TypeOf::Elementary || type.kind == TypeOf::Unknown) {
            ++others_;
            if (!Texts(m.comments).empty())
                Finding(m.line, "comment-not-bool",
                        path + " ist vom Typ " + m.type + ", kein BOOL, hat aber einen Kommentar; keine Meldung");
        }
        if (type.dims.empty()) {
            One(type, m, udt, path, m.comments, depth);
            return;
        }
        // An array: elements one after another, the last index fastest.
        NextWord();
        // Array[1..2,0..3] gives 2 * 4 = 8 elements.
        std::int64_t count = 1;
        for (const auto& [lo, hi] : type.dims)
            count *= hi - lo + 1;
        // The smallest element is one bit, so a DB of kLongestDb bytes has room for eight times as
        // many elements. A larger array is noted as a fault and not walked.
        if (count > kLongestDb * 8) {
            Fail(m.line, "Feld " + path + " mit mehr Elementen als ein DB fasst");
            return;
        }
        std::vector<std::int64_t> index;
        for (const auto& d : type.dims)
            index.push_back(d.first);
        for (std::int64_t e = 0; e < count; ++e) {
            // The key has the form of the keys in elementComments, the indices joined by a comma
            // without a blank: "1,4".
            std::string key;
            for (std::size_t i = 0; i < index.size(); ++i)
                key += (i == 0 ? "" : ",") + IntToStr(index[i]);
            // An element's own comments replace those of the array as a whole; languages are not
            // mixed from both.
            const auto own = m.elementComments.find(key);
            One(type, m, udt, path + "[" + key + "]", own != m.elementComments.end() ? own->second : m.comments,
                depth);
            // Counts like an odometer: for [1..2,0..1] the keys are "1,0", "1,1", "2,0", "2,1". An
            // index past its upper bound goes back to the lower one and carries to the left.
            for (std::size_t i = index.size(); i-- > 0;) {
                if (++index[i] <= type.dims[i].second)
                    break;
                index[i] = type.dims[i].first;
            }
        }
        // What follows an array starts on a word: ten BOOLs from 0.0 end at 1.2, and the next
        // member lies at byte 2.
        NextWord();
    }

    // One element (or the member itself when it is no array).
    void One(const TypeOf& type, const PortalMember& m, const PortalBlock* udt, const std::string& path,
             const std::map<std::string, std::string>& comments, int depth)
    {
        // Counts after expansion, as a few short types with arrays of each other can multiply into
        // millions of elements.
        if (++elements_ > limits_.elements)
            throw PortalSourceError("Zeile " + IntToStr(m.line) + ": mehr als " +
                                    IntToStr(static_cast<std::int64_t>(limits_.elements)) +
                                    " Variablen und Elemente im Baustein, Typen ausgeschrieben");
        // Looks at the bytes used so far, before this element is placed.
        if (byte_ > kLongestDb)
            Fail(m.line, "der DB wäre länger als " + IntToStr(kLongestDb) + " Byte");
        switch (type.kind) {
        case TypeOf::Bool:
            return Bool(m, path, comments, !type.dims.empty());
        case TypeOf::Elementary:
            // Behind a BOOL at 0.0, a type with `even` set goes to byte 2, another one to byte 1.
            if (type.even)
                NextWord();
            else
                NextByte();
            byte_ += type.bytes;
            return;
        case TypeOf::Struct:
        case TypeOf::Udt: {
            NextWord();
            // A type's members stand in another file: they take the line of
            // the member of the block that uses the type.
            const std::int64_t outer = using_;
            // The outermost use sets the line; a type within a type keeps it, because the inner
            // line would again belong to another file.
            if (type.kind == TypeOf::Udt && using_ == 0)
                using_ = m.line;
            // `udt` is set here: Member returns early when the type is not found.
            Members(type.kind == TypeOf::Struct ? m.members : udt->members, path, depth + 1);
            using_ = outer;
            NextWord();
            return;
        }
        case TypeOf::Unknown:
            return;
        }
    }

    void Bool(const PortalMember& m, const std::string& path, const std::map<std::string, std::string>& comments,
              bool element)
    {
        if (out_.messages.size() >= limits_.messages)
            throw PortalSourceError("Zeile " + IntToStr(m.line) + ": mehr als " +
                                    IntToStr(static_cast<std::int64_t>(limits_.messages)) + " BOOLs im Baustein");
        PortalMessage message;
        message.name = path;
        message.line = using_ != 0 ? using_ : m.line;
        // Address and cursor move together, and just while the layout holds. The bit after 3.7 is
        // 4.0: bit_ reaches 8 and NextByte carries it over.
        if (fault_.empty() && !block_.optimized) {
            message.address = BoolAddress{static_cast<std::int32_t>(byte_), bit_};
            if (++bit_ == 8)
                NextByte();
        }
        std::map<std::string, std::string> texts = Texts(comments);
        // The source text is copied out and then erased, so that the translations hold the other
        // languages alone.
        const auto own = texts.find(source_);
        message.commented = own != texts.end();
        message.text = message.commented ? own->second : path;
        if (message.commented)
            texts.erase(own);
        message.translations = std::move(texts);
        // Takes one entry per message, empty or not, because Number pairs stoer_ and messages by
        // index. The member's bare name counts, not its path; elements of an array share that name
        // and so get no number from it.
        if (!element)
            stoer_.push_back(StoerNumber(m.name));
        else
            stoer_.push_back(std::nullopt);

        if (!message.commented) {
            ++uncommented_;
            Finding(m.line, "no-comment", path + ": BOOL ohne Kommentar; die Meldung zeigt ihren Namen");
        } else {
            std::string missing;
            // Measured against the languages found anywhere in the block or its types, so one
            // member translated into French makes French missing on the commented others.
            for (const std::string& code : allCodes_) {
                if (code != source_ && message.translations.count(code) == 0)
                    missing += (missing.empty() ? "" : ", ") + code;
            }
            if (!missing.empty())
                Finding(m.line, "language-missing", path + ": kein Text in " + missing + ", den andere Variablen haben");
        }
        // Counts characters, not bytes: an umlaut is two bytes in UTF-8 but one place on the
        // panel.
        auto check = [&](const std::string& code, const std::string& text) {
            if (Utf8Characters(text) > kLongestMessageText)
                Finding(m.line, "text-too-long", path + ": Text" + (code.empty() ? "" : " [" + code + "]") + " hat " +
                                                     IntToStr(static_cast<std::int64_t>(Utf8Characters(text))) +
                                                     " Zeichen, ein Panel zeigt höchstens " +
                                                     IntToStr(static_cast<std::int64_t>(kLongestMessageText)));
        };
        if (message.commented) {
            check("", message.text);
            std::string cp;
            char32_t bad = 0;
            if (!Utf8ToCp1252Exact(message.text, cp, bad))
                Finding(m.line, "not-cp1252", path + ": „" + CharToUtf8(bad) +
                                                  "“ gibt es in Codepage 1252 nicht; das alte Panel zeigte „?“");
        }
        for (const auto& [code, text] : message.translations)
            check(code, text);
        // Compared without case, and the second message is still kept; the finding is all that
        // marks it.
        if (!seen_.insert(CaselessKey(path)).second)
            Finding(m.line, "duplicate-name", path + " ist schon deklariert; zwei Meldungen desselben Namens");
        // What the message holds in memory, its map's nodes too.
        bytes_ += sizeof(PortalMessage) + message.name.size() + message.text.size();
        for (const auto& [code, text] : message.translations)
            bytes_ += 64 + code.size() + text.size();
        if (bytes_ > limits_.textBytes)
            throw PortalSourceError("Zeile " + IntToStr(m.line) + ": Namen und Texte der Meldungen über " +
                                    IntToStr(static_cast<std::int64_t>(limits_.textBytes)) + " Byte");
        out_.messages.push_back(std::move(message));
    }

    void Number()
    {
        for (std::size_t i = 0; i < out_.messages.size(); ++i) {
            PortalMessage& m = out_.messages[i];
            // A number in the name wins, then the address, then the position. One fault anywhere
            // puts the whole block on positions, even BOOLs that got an address before it, so that
            // the two ways of counting do not mix. Without a fault a standard block's message has
            // its address, which is why it is read unasked.
            if (stoer_[i])
                m.number = *stoer_[i];
            else if (!out_.optimized && fault_.empty())
                m.number = NumberOfTriggerBit(TriggerBitAt(m.address->byte, m.address->bit));
            else
                m.number = static_cast<std::int32_t>(i + 1);
        }
    }

    void Notes()
    {
        if (uncommented_ > 0)
            out_.notes.push_back("Hinweis: " + IntToStr(uncommented_) +
                                 (uncommented_ == 1 ? " BOOL ohne Kommentar zeigt" : " BOOLs ohne Kommentar zeigen") +
                                 " als Text den Namen");
        if (others_ > 0)
            out_.notes.push_back("Hinweis: " + IntToStr(others_) +
                                 (others_ == 1 ? " Variable ist kein BOOL und" : " Variablen sind keine BOOLs und") +
                                 " keine Meldung");
        if (!out_.optimized && !fault_.empty())
            out_.notes.push_back("Hinweis: " + fault_ +
                                 "; die Nummern ohne Stoer_ folgen der Reihenfolge, nicht den Adressen");
    }

    // Keeps the first fault, as later ones may just follow from it. Unlike the limits it does not
    // throw.
    void Fail(std::int64_t line, const std::string& why)
    {
        if (fault_.empty())
            fault_ = "Zeile " + IntToStr(line) + ": " + why;
    }

    void NextByte()
    {
        if (bit_ > 0) {
            ++byte_;
            bit_ = 0;
        }
    }

    // 2.0 stays at 2, while 2.5 goes to 3 and then to 4.
    void NextWord()
    {
        NextByte();
        byte_ += byte_ % 2;
    }

    const PortalBlock& block_;
    const std::vector<PortalBlock>& types_;
    const std::string& language_;
    const PortalWalkLimits& limits_;
    PortalMessages out_;
    std::string source_;                 // the language of the texts
    std::vector<std::string> allCodes_;  // every language of the block
    // Same length and order as out_.messages.
    std::vector<std::optional<std::int32_t>> stoer_;
    std::set<std::string> seen_;
    std::int64_t uncommented_ = 0;
    std::int64_t others_ = 0;
    std::size_t bytes_ = 0;
    std::size_t elements_ = 0;
    std::int64_t using_ = 0;  // inside a type: the line of the block's member of that type
    std::int64_t byte_ = 0;
    std::int32_t bit_ = 0;
    // Empty as long as the layout holds; its state decides about addresses, length and numbers.
    std::string fault_;
};

}  // namespace

PortalMessages WalkPortalBlock(const PortalBlock& block, const std::vector<PortalBlock>& types,
                               const std::string& language, const PortalWalkLimits& limits)
{
    return Walk(block, types, language, limits).Run();
}

// In the order of the walk. The pointer goes into messages.findings and lasts as long as that list
// is left alone.
const PortalFinding* FirstMissingType(const PortalMessages& messages)
{
    for (const PortalFinding& f : messages.findings) {
        if (f.code == "type-missing")
            return &f;
    }
    return nullptr;
}

}  // namespace velmar
