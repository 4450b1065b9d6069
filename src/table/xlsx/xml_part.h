#pragma once

// What every reader of an XML part shares: expat's names without their
// namespace, attributes, the parser, and a part fed to it a piece at a time
// under bounds on nesting and on what expat holds between two events.

#include <expat.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace velmar {

// The local part of a name from a namespace-aware parser ("uri\1local").
inline constexpr char kNsSeparator = '\x01';

std::string_view Local(const XML_Char* name);

// The attribute named `local` (in any namespace); nullptr when there is none.
const XML_Char* Attribute(const XML_Char** attrs, std::string_view local);

// A text from the file for a message, cut short after `most - 4` bytes.
std::string Quoted(std::string_view text, std::size_t most = 24);

// A whole decimal integer, nothing around it.
bool ToIndex(std::string_view text, std::int64_t& n);

struct XmlParserFree {
    void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};
using XmlParser = std::unique_ptr<XML_ParserStruct, XmlParserFree>;

// A namespace-aware parser (kNsSeparator); throws std::bad_alloc.
XmlParser NewNsParser();

// What every part's handlers share: the reason to stop, and the bounds on
// nesting and on what expat holds between two events (a start tag with its
// attributes, a comment), so that no part makes the reader's memory grow.
struct PartState {
    static constexpr int kMaxDepth = 100;

    XML_Parser parser = nullptr;
    std::string failed;
    std::int64_t failedLine = 0;  // the sheet's row the refusal names, where it names one
    bool done = false;            // the handlers have what they need; the rest is not read
    int depth = 0;
    XML_Index lastEvent = 0;

    // False when the handler should do nothing more.
    bool Enter();
    bool Leave();
    bool Text();
    void Stop(const std::string& why, std::int64_t line = 0);
    // Appends character data to a cell text, refusing one longer than a
    // cell holds (each character may come as "_xHHHH_") before it is all
    // in memory.
    void AppendCellText(std::string& to, const XML_Char* text, int len);
    static std::string TooLong();
};

// A parser for `state` (its user data), which refuses a document type: no
// part has one, and its entities could make much of little.
XmlParser PartParser(PartState& state);

// The bytes of one part, a piece at a time; the names are those of the file
// and of the part in it, for the refusals.
class PartSource {
public:
    PartSource(std::string path, std::string name) : path_(std::move(path)), name_(std::move(name)) {}
    virtual ~PartSource() = default;
    PartSource(const PartSource&) = delete;
    PartSource& operator=(const PartSource&) = delete;

    const std::string& Path() const { return path_; }
    const std::string& Name() const { return name_; }
    // Up to `size` bytes into `buffer`, 0 at the end. Throws TableError.
    virtual std::size_t Read(char* buffer, std::size_t size) = 0;
    // After the last byte: throws TableError when the part was not whole.
    virtual void Finish() {}
    // Refuses the file: TableError(path, line, why).
    [[noreturn]] void Fail(const std::string& why, std::int64_t line = 0) const;

private:
    std::string path_;
    std::string name_;
};

// A part given as text, handed out `chunk` bytes at a time.
class TextPart final : public PartSource {
public:
    // `text` outlives the part.
    TextPart(std::string path, std::string name, std::string_view text, std::size_t chunk = 64 * 1024)
        : PartSource(std::move(path), std::move(name)), text_(text), chunk_(chunk)
    {
    }
    std::size_t Read(char* buffer, std::size_t size) override;

private:
    std::string_view text_;
    std::size_t chunk_;
    std::size_t at_ = 0;
};

// Parses `source` with `parser`, whose user data is `state`; `between` runs
// outside the parser whenever a handler has suspended it
// (XML_StopParser(parser, XML_TRUE)) and after every piece, and may set the
// state's `done` to read no further. Throws TableError with the state's
// reason and the part's name.
void ParsePart(PartSource& source, XML_Parser parser, PartState& state, const std::function<void()>& between = {});

}  // namespace velmar
