#include "engine/portal_messages.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <set>

#include "base/blanks.h"
#include "base/cp1252.h"
#include "base/numbers.h"
#include "base/utf8.h"
#include "engine/portal_source.h"

namespace velmar {

namespace {

// More characters than a panel shows of a message.
constexpr std::size_t kLongestText = 255;
// Nesting of structs and types within each other, types expanded.
constexpr int kDepth = 24;

std::string UpperNoBlanks(std::string_view s)
{
    std::string out;
    for (char c : s) {
        if (!IsBlank(c))
            out.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c);
    }
    return out;
}

std::optional<std::int64_t> Integer(std::string_view s)
{
    s = TrimBlanks(s);
    std::int64_t n = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
    if (ec != std::errc() || end != s.data() + s.size() || s.empty())
        return std::nullopt;
    return n;
}

// A type as the walk needs it.
struct TypeOf {
    enum Kind { Bool, Elementary, Struct, Udt, Unknown } kind = Unknown;
    std::int64_t bytes = 0;  // Elementary
    bool even = true;        // Elementary: starts on an even byte
    std::string udt;         // Udt: the type's name without quotes
    // Array: each dimension's bounds; the element's kind above.
    std::vector<std::pair<std::int64_t, std::int64_t>> dims;
};

// Standard access: Byte and Char on bytes, every other elementary type on
// even bytes; STRING[n] n + 2 bytes.
std::optional<std::pair<std::int64_t, bool>> ElementaryBytes(const std::string& t)
{
    static const struct {
        std::string_view name;
        std::int64_t bytes;
        bool even;
    } kTypes[] = {
        {"BYTE", 1, false},  {"CHAR", 1, false},   {"SINT", 1, false},      {"USINT", 1, false},
        {"WORD", 2, true},   {"INT", 2, true},     {"UINT", 2, true},       {"WCHAR", 2, true},
        {"S5TIME", 2, true}, {"DATE", 2, true},    {"DWORD", 4, true},      {"DINT", 4, true},
        {"UDINT", 4, true},  {"REAL", 4, true},    {"TIME", 4, true},       {"TIME_OF_DAY", 4, true},
        {"TOD", 4, true},    {"LREAL", 8, true},   {"LWORD", 8, true},      {"LINT", 8, true},
        {"ULINT", 8, true},  {"LTIME", 8, true},   {"LTIME_OF_DAY", 8, true}, {"LTOD", 8, true},
        {"DT", 8, true},     {"DATE_AND_TIME", 8, true}, {"LDT", 8, true},  {"DTL", 12, true},
        {"STRING", 256, true}, {"WSTRING", 512 + 4, true},
    };
    for (const auto& k : kTypes) {
        if (t == k.name)
            return std::make_pair(k.bytes, k.even);
    }
    for (const std::string_view prefix : {std::string_view("STRING["), std::string_view("WSTRING[")}) {
        if (t.starts_with(prefix) && t.back() == ']') {
            const auto n = Integer(std::string_view(t).substr(prefix.size(), t.size() - prefix.size() - 1));
            if (n && *n >= 0 && *n <= 16382)
                return std::make_pair(prefix.size() == 7 ? *n + 2 : 2 * *n + 4, true);
        }
    }
    return std::nullopt;
}

TypeOf ParseType(std::string_view written)
{
    TypeOf type;
    std::string_view element = TrimBlanks(written);
    if (element.size() > 6 && UpperNoBlanks(element.substr(0, 6)) == "ARRAY[") {
        const std::size_t close = element.find(']');
        if (close == std::string_view::npos)
            return type;
        std::string_view dims = element.substr(6, close - 6);
        while (true) {
            const std::size_t comma = dims.find(',');
            const std::string_view dim = dims.substr(0, comma);
            const std::size_t dots = dim.find("..");
            const auto lo = dots == std::string_view::npos ? std::nullopt : Integer(dim.substr(0, dots));
            const auto hi = dots == std::string_view::npos ? std::nullopt : Integer(dim.substr(dots + 2));
            if (!lo || !hi || *hi < *lo || *hi - *lo >= kLongestDb * 8)
                return TypeOf{};  // "Array[*]" and bounds from constants: no known length
            type.dims.emplace_back(*lo, *hi);
            if (comma == std::string_view::npos)
                break;
            dims = dims.substr(comma + 1);
        }
        element = TrimBlanks(element.substr(close + 1));
        if (element.size() < 3 || UpperNoBlanks(element.substr(0, 2)) != "OF" || !IsBlank(element[2]))
            return TypeOf{};
        element = TrimBlanks(element.substr(3));
    }
    if (element.size() >= 2 && element.front() == '"' && element.back() == '"') {
        type.kind = TypeOf::Udt;
        type.udt.assign(element.substr(1, element.size() - 2));
        return type;
    }
    const std::string upper = UpperNoBlanks(element);
    if (upper == "BOOL") {
        type.kind = TypeOf::Bool;
    } else if (upper == "STRUCT") {
        type.kind = TypeOf::Struct;
    } else if (const auto bytes = ElementaryBytes(upper)) {
        type.kind = TypeOf::Elementary;
        type.bytes = bytes->first;
        type.even = bytes->second;
    }
    return type;
}

std::size_t Characters(std::string_view utf8) noexcept
{
    return static_cast<std::size_t>(std::count_if(
        utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::optional<std::int32_t> StoerNumber(std::string_view name)
{
    constexpr std::string_view kMark = "Stoer_";
    if (!name.starts_with(kMark))
        return std::nullopt;
    const std::string_view digits = name.substr(kMark.size());
    if (digits.empty() || digits.size() > 9 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::int32_t n = 0;
    for (char c : digits)
        n = n * 10 + (c - '0');
    return n;
}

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
        if (!out_.optimized && fault_.empty()) {
            NextWord();
            out_.length = byte_;
        }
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
        std::set<std::string> seenTypes;
        std::function<void(const std::vector<PortalMember>&, int)> collect = [&](const std::vector<PortalMember>& ms,
                                                                                 int depth) {
            if (depth > kDepth)
                return;
            for (const PortalMember& m : ms) {
                auto add = [&](const std::map<std::string, std::string>& comments) {
                    for (const auto& [code, text] : comments) {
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

    const PortalBlock* FindType(const std::string& name) const
    {
        for (const PortalBlock& t : types_) {
            if (CaselessKey(t.name) == CaselessKey(name))
                return &t;
        }
        return nullptr;
    }

    std::map<std::string, std::string> Texts(const std::map<std::string, std::string>& comments) const
    {
        std::map<std::string, std::string> texts;
        for (const auto& [code, text] : comments) {
            if (!text.empty())
                texts[code.empty() ? language_ : code] = text;
        }
        return texts;
    }

    void Finding(std::int64_t line, std::string code, std::string text)
    {
        out_.findings.push_back(PortalFinding{using_ != 0 ? using_ : line, std::move(code), std::move(text)});
    }

    void Members(const std::vector<PortalMember>& members, const std::string& prefix, int depth)
    {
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
        std::int64_t count = 1;
        for (const auto& [lo, hi] : type.dims)
            count *= hi - lo + 1;
        if (count > kLongestDb * 8) {
            Fail(m.line, "Feld " + path + " mit mehr Elementen als ein DB fasst");
            return;
        }
        std::vector<std::int64_t> index;
        for (const auto& d : type.dims)
            index.push_back(d.first);
        for (std::int64_t e = 0; e < count; ++e) {
            std::string key;
            for (std::size_t i = 0; i < index.size(); ++i)
                key += (i == 0 ? "" : ",") + IntToStr(index[i]);
            const auto own = m.elementComments.find(key);
            One(type, m, udt, path + "[" + key + "]", own != m.elementComments.end() ? own->second : m.comments,
                depth);
            for (std::size_t i = index.size(); i-- > 0;) {
                if (++index[i] <= type.dims[i].second)
                    break;
                index[i] = type.dims[i].first;
            }
        }
        NextWord();
    }

    // One element (or the member itself when it is no array).
    void One(const TypeOf& type, const PortalMember& m, const PortalBlock* udt, const std::string& path,
             const std::map<std::string, std::string>& comments, int depth)
    {
        if (++elements_ > limits_.elements)
            throw PortalSourceError("Zeile " + IntToStr(m.line) + ": mehr als " +
                                    IntToStr(static_cast<std::int64_t>(limits_.elements)) +
                                    " Variablen und Elemente im Baustein, Typen ausgeschrieben");
        if (byte_ > kLongestDb)
            Fail(m.line, "der DB wäre länger als " + IntToStr(kLongestDb) + " Byte");
        switch (type.kind) {
        case TypeOf::Bool:
            return Bool(m, path, comments, !type.dims.empty());
        case TypeOf::Elementary:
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
            if (type.kind == TypeOf::Udt && using_ == 0)
                using_ = m.line;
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
        if (fault_.empty() && !block_.optimized) {
            message.address = BoolAddress{static_cast<std::int32_t>(byte_), bit_};
            if (++bit_ == 8)
                NextByte();
        }
        std::map<std::string, std::string> texts = Texts(comments);
        const auto own = texts.find(source_);
        message.commented = own != texts.end();
        message.text = message.commented ? own->second : path;
        if (message.commented)
            texts.erase(own);
        message.translations = std::move(texts);
        if (!element)
            stoer_.push_back(StoerNumber(m.name));
        else
            stoer_.push_back(std::nullopt);

        if (!message.commented) {
            ++uncommented_;
            Finding(m.line, "no-comment", path + ": BOOL ohne Kommentar; die Meldung zeigt ihren Namen");
        } else {
            std::string missing;
            for (const std::string& code : allCodes_) {
                if (code != source_ && message.translations.count(code) == 0)
                    missing += (missing.empty() ? "" : ", ") + code;
            }
            if (!missing.empty())
                Finding(m.line, "language-missing", path + ": kein Text in " + missing + ", den andere Variablen haben");
        }
        auto check = [&](const std::string& code, const std::string& text) {
            if (Characters(text) > kLongestText)
                Finding(m.line, "text-too-long", path + ": Text" + (code.empty() ? "" : " [" + code + "]") + " hat " +
                                                     IntToStr(static_cast<std::int64_t>(Characters(text))) +
                                                     " Zeichen, ein Panel zeigt höchstens 255");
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
    std::vector<std::optional<std::int32_t>> stoer_;
    std::set<std::string> seen_;
    std::int64_t uncommented_ = 0;
    std::int64_t others_ = 0;
    std::size_t bytes_ = 0;
    std::size_t elements_ = 0;
    std::int64_t using_ = 0;  // inside a type: the line of the block's member of that type
    std::int64_t byte_ = 0;
    std::int32_t bit_ = 0;
    std::string fault_;
};

}  // namespace

PortalMessages WalkPortalBlock(const PortalBlock& block, const std::vector<PortalBlock>& types,
                               const std::string& language, const PortalWalkLimits& limits)
{
    return Walk(block, types, language, limits).Run();
}

const PortalFinding* FirstMissingType(const PortalMessages& messages)
{
    for (const PortalFinding& f : messages.findings) {
        if (f.code == "type-missing")
            return &f;
    }
    return nullptr;
}

}  // namespace velmar
