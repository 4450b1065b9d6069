/*
 * Turns a JSON message list into rows for a sink while the file is still being parsed. The parser
 * pulls its characters from a PulledFile and reports events; Start and End keep a stack of the
 * open objects and lists, and Scalar files each value by the innermost frame and its last key. A
 * message is completed at its closing brace and parked; a source's rows go out at the source's
 * closing brace, once its block is known. Faults leave as exceptions, so Finish runs only after a
 * complete parse.
 */
#include "export/json_list_reader.h"

#include <nlohmann/json.hpp>

#include "base/blanks.h"
#include "base/numbers.h"
#include "base/utf8.h"
#include "export/block_choice.h"
#include "export/message_languages.h"
#include "table/file_pieces.h"
#include "table/table_error.h"

namespace velmar {

namespace {

// Fail appends this to faults in the document's shape; a fault in a single value, thrown by Refuse
// or End, goes without it.
constexpr std::string_view kJsonExpected = "erwartet wird eine Meldungsliste, wie Velmar sie als JSON schreibt";

// Deeper than a message list nests (its translations stand five levels
// down); deeper ones are refused before the parser holds them.
constexpr std::size_t kMaxJsonDepth = 32;

// The events of the JSON parser to rows: the list's own values are taken as
// they come, anything else is skipped unread, so that memory holds one
// source's rows and the nesting, never the document.
class JsonRows final : public nlohmann::json_sax<nlohmann::json> {
public:
    // Path, file, sink and choice are kept as references, so all four must outlive the parse.
    JsonRows(const std::string& path, PulledFile& file, const RowSink& sink, const TextChoice& choice)
        : path_(path), file_(file), sink_(sink), choice_(choice), blocks_(path, choice)
    {
    }

    std::string Finish()
    {
        // The flag is set when the list opens, so an empty one, {"sources": []}, passes. That the
        // key is missing shows only at the end, hence an error without a line.
        if (!sources_)
            Fail("keine Meldungsliste, „sources“ fehlt");
        return blocks_.Block(false);
    }

    bool null() override { return Scalar(nullptr, true); }
    bool boolean(bool) override { return Scalar(nullptr, false); }
    // A JSON number is refused even under the key "number", which has to be a text such as "12".
    bool number_integer(number_integer_t) override { return Scalar(nullptr, false); }
    bool number_unsigned(number_unsigned_t) override { return Scalar(nullptr, false); }
    bool number_float(number_float_t, const string_t&) override { return Scalar(nullptr, false); }
    bool string(string_t& value) override { return Scalar(&value, false); }
    bool binary(binary_t&) override { return Scalar(nullptr, false); }
    bool start_object(std::size_t) override { return Start(true); }
    bool start_array(std::size_t) override { return Start(false); }
    bool end_object() override { return End(); }
    bool end_array() override { return End(); }
    bool key(string_t& key) override
    {
        Frame& frame = frames_.back();
        frame.key = std::move(key);
        if (frame.place == Place::Message && frame.key == "number")
            messageLine_ = file_.Line();
        return true;
    }
    bool parse_error(std::size_t byte, const std::string&, const nlohmann::detail::exception& e) override
    {
        // The library's id for a number overflow: the syntax is valid there, so the user gets the
        // line and the real cause instead of a byte position.
        if (e.id == 406)  // a number beyond a double
            FailAt("Zahl außerhalb des Bereichs, den Velmar liest");
        FailAt("kein gültiges JSON (Byte " + IntToStr(static_cast<std::int64_t>(byte)) + ")");
    }

private:
    enum class Place { Root, Sources, Source, Messages, Message, Translations, Review, Skipped };
    struct Frame {
        Place place;
        std::string key;  // an object's last key
    };

    // Without `line`, the document as a whole.
    [[noreturn]] void Fail(const std::string& what, std::int64_t line = 0) const
    {
        throw TableError(path_, line, what + "; " + std::string(kJsonExpected));
    }
    // Points at the line reached in the file, whereas Refuse points at the message.
    [[noreturn]] void FailAt(const std::string& what) const { Fail(what, file_.Line()); }

    // A text field of the message or source: null is empty, anything but a
    // text is refused where the message (or source) ends.
    void TakeText(std::string* value, bool isNull, std::string& into, const char* key)
    {
        // Only the first bad field is remembered. Throwing waits for End because "number" may
        // still follow and set the line that the error names.
        if (value)
            into = std::move(*value);
        else if (isNull)
            into.clear();
        else if (!badKey_)
            badKey_ = key;
    }

    // A null `value` with `isNull` false stands for a boolean, number or binary. The cases without
    // a break end in a call that throws, so none falls through.
    bool Scalar(std::string* value, bool isNull)
    {
        if (frames_.empty())
            FailAt("keine Meldungsliste");
        Frame& frame = frames_.back();
        const std::string& key = frame.key;
        switch (frame.place) {
        case Place::Root:
            if (key == "sources")
                FailAt("„sources“ ist keine Liste");
            break;
        case Place::Sources:
            FailAt("ein Eintrag in „sources“ ist kein Objekt");
        case Place::Source:
            if (key == "messages")
                FailAt("„messages“ ist keine Liste");
            // A null leaves block_ as it stands: empty since the source opened, unless an earlier
            // "block" filled it.
            if (key == "block") {
                if (value)
                    block_ = std::move(*value);
                else if (!isNull)
                    badBlock_ = true;
            }
            break;
        case Place::Messages:
            FailAt("eine Meldung ist kein Objekt");
        case Place::Message:
            if (key == "number")
                TakeText(value, isNull, row_.number, "number");
            else if (key == "text")
                TakeText(value, isNull, row_.text, "text");
            else if (key == "class")
                TakeText(value, isNull, row_.alarmClass, "class");
            else if (key == "name")
                TakeText(value, isNull, row_.name, "name");
            break;
        case Place::Translations:
            if (!value && !isNull)
                Refuse("\"translations\": „" + key + "“ ist kein Text");
            // A null counts as an empty translation and still takes up its code, so the same
            // language again is refused.
            Translation(key, value ? std::move(*value) : std::string());
            break;
        case Place::Review:
            if (!value)
                Refuse("\"review\" nennt einen Wert, der kein Sprachcode ist");
            row_.review.push_back(std::move(*value));
            break;
        case Place::Skipped:
            break;
        }
        return true;
    }

    bool Start(bool object)
    {
        // Skipped levels count too: with 32 open, the next one is refused.
        if (frames_.size() >= kMaxJsonDepth)
            FailAt("JSON tiefer als " + IntToStr(static_cast<std::int64_t>(kMaxJsonDepth)) + " Ebenen verschachtelt");
        // Skipped is the default and passes down: in {"extra": {"messages": []}} the inner list is
        // ignored, because its parent frame is Skipped.
        Place place = Place::Skipped;
        if (frames_.empty()) {
            if (!object)
                FailAt("keine Meldungsliste");
            place = Place::Root;
        } else {
            const std::string& key = frames_.back().key;
            switch (frames_.back().place) {
            case Place::Root:
                if (key == "sources") {
                    if (object)
                        FailAt("„sources“ ist keine Liste");
                    sources_ = true;
                    place = Place::Sources;
                }
                break;
            case Place::Sources:
                if (!object)
                    FailAt("ein Eintrag in „sources“ ist kein Objekt");
                place = Place::Source;
                // Cleared for each source, so that one without a "block" does not inherit the name
                // of the source before it.
                block_.clear();
                badBlock_ = false;
                break;
            case Place::Source:
                if (key == "messages") {
                    if (object)
                        FailAt("„messages“ ist keine Liste");
                    place = Place::Messages;
                } else if (key == "block") {
                    badBlock_ = true;
                }
                break;
            case Place::Messages:
                if (!object)
                    FailAt("eine Meldung ist kein Objekt");
                place = Place::Message;
                row_ = TextRow{};
                messageLine_ = file_.Line();
                break;
            case Place::Message:
                // A "translations" that is a list, or a "review" that is an object, stays Skipped
                // like an unknown key. badKey_ gets literals, never a pointer into `key`, whose
                // frame is gone by the time End reads it.
                if (key == "translations" && object)
                    place = Place::Translations;
                else if (key == "review" && !object)
                    place = Place::Review;
                else if ((key == "number" || key == "text" || key == "class" || key == "name") && !badKey_)
                    badKey_ = key == "number" ? "number" : key == "text" ? "text" : key == "class" ? "class" : "name";
                break;
            case Place::Translations:
                Refuse("\"translations\": „" + key + "“ ist kein Text");
            case Place::Review:
                Refuse("\"review\" nennt einen Wert, der kein Sprachcode ist");
            case Place::Skipped:
                break;
            }
        }
        frames_.push_back({place, {}});
        return true;
    }

    bool End()
    {
        // Copied, since pop_back destroys the frame.
        const Place place = frames_.back().place;
        frames_.pop_back();
        if (place == Place::Message) {
            const std::int64_t row = messageLine_;
            if (badKey_)
                throw TableError(path_, row, "\"" + std::string(badKey_) + "\" ist kein Text");
            row_.row = row;
            if (TrimBlanks(row_.alarmClass).empty())
                row_.alarmClass.clear();
            // "en-us" reviews the translation "en-US".
            for (std::string& named : row_.review) {
                // This has to wait for the message's end, as "review" may stand before
                // "translations", and has to precede the erase below, which drops the chosen
                // language's code. A code that matches no translation stays as written.
                for (const auto& [c, text] : row_.translations) {
                    if (CaselessKey(c) == CaselessKey(named))
                        named = c;
                }
            }
            // The first message with translations fills the caller's list; after that it is no
            // longer empty and later messages add nothing. With "en-US" and "pl-PL" it becomes
            // kListLanguage, "en-US", "pl-PL". It runs before the erase, so the chosen language is
            // offered too.
            if (choice_.languages && choice_.languages->empty() && !row_.translations.empty()) {
                choice_.languages->push_back(kListLanguage);
                for (const auto& [code, text] : row_.translations)
                    choice_.languages->push_back(code);
            }
            // The language chosen reads its own text, as in a table.
            for (auto at = row_.translations.begin(); at != row_.translations.end(); ++at) {
                // An empty translation replaces the text as well. The erase invalidates `at`, so
                // the loop must stop there; codes are unique without regard to case, so no second
                // match is lost.
                if (CaselessKey(at->first) == CaselessKey(choice_.language)) {
                    row_.text = std::move(at->second);
                    row_.translations.erase(at);
                    break;
                }
            }
            pending_.push_back(std::move(row_));
            row_ = TextRow{};
            badKey_ = nullptr;
        } else if (place == Place::Source) {
            if (badBlock_)
                throw TableError(path_, file_.Line(), "\"block\" ist kein Text");
            // Take is asked once for each source, even one without messages. The rows of a source
            // it turns down are dropped by the clear below.
            if (blocks_.Take(block_)) {
                for (TextRow& r : pending_) {
                    r.block = block_;
                    sink_(std::move(r));
                }
            }
            pending_.clear();
        }
        return true;
    }

    // A translation's code as --languages takes it, each once: a language
    // twice would lose one of its texts.
    void Translation(const std::string& code, std::string text)
    {
        // Runs as each entry arrives, so the error names the line of "number" if that came first,
        // else the message's start.
        if (const auto fault = CodeFault(code))
            Refuse("\"translations\": " + *fault);
        for (const auto& [other, t] : row_.translations) {
            if (other == code)
                Refuse("\"translations\": die Sprache " + code + " steht zweimal");
            if (CaselessKey(other) == CaselessKey(code))
                Refuse("\"translations\": die Sprache " + code + " steht zweimal (auch „" + other + "“)");
        }
        // Keeps the document's order, in which End offers the languages.
        row_.translations.emplace_back(code, std::move(text));
    }

    // A message's value that the list cannot hold, at the message's line.
    [[noreturn]] void Refuse(const std::string& what) const
    {
        throw TableError(path_, messageLine_, what);
    }

    const std::string& path_;
    PulledFile& file_;
    const RowSink& sink_;
    const TextChoice& choice_;
    BlockChoice blocks_;
    // The innermost open object or list is last; empty only before the root opens and after it
    // closes.
    std::vector<Frame> frames_;
    bool sources_ = false;
    std::vector<TextRow> pending_;  // one source's
    TextRow row_;                   // the message being read
    std::int64_t messageLine_ = 1;  // the line of its "number", else of its start
    const char* badKey_ = nullptr;  // its first field that is no text
    std::string block_;             // the source's
    bool badBlock_ = false;         // its block is no text
};

}  // namespace

// Rows reach the sink source by source, so when a later source is faulty, those of earlier ones
// have already been delivered before the exception.
std::string FromJson(const std::string& path, const RowSink& sink, const TextChoice& choice)
{
    PulledFile file(path);
    JsonRows rows(path, file, sink, choice);
    // The default-constructed iterator marks the end. The result can be ignored, because the
    // handlers either return true or throw.
    nlohmann::json::sax_parse(PulledFile::Iterator(&file), PulledFile::Iterator(), &rows);
    return rows.Finish();
}

}  // namespace velmar
