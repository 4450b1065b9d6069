#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace velmar {

// Something in a source that the conversion would copy into a wrong or
// broken import file.
struct CheckFinding {
    std::int64_t line = 0;  // 1-based, one per line as the conversion reads them
    std::string code;       // short and stable, e.g. "duplicate-number"
    std::string text;       // German, UTF-8
};

using FindingSink = std::function<void(const CheckFinding&)>;

// Checks a source fed line by line, with the conversion's line selection:
// lines before the first "STRUCT" line are skipped, the "END_STRUCT" line
// ends, every line with "//" in between is message k = 0, 1, ...
// Findings go to the sink in the order they are found; those that need the
// whole source (missing marks, UTF-8) come from Finish().
// Memory: one entry per distinct message number, nothing per line.
class SourceChecker {
public:
    explicit SourceChecker(FindingSink sink);

    // The next line, without its line end. False once the declaration has
    // ended: the conversion reads no further line.
    bool Feed(std::string_view line);
    // The end of the input.
    void Finish();

    std::int32_t Messages() const noexcept { return messages_; }

private:
    struct PositionalLine {
        std::int64_t line;
        std::int32_t k;
    };

    void CheckMessageLine(std::string_view line);
    void CheckNumberField(std::string_view line, std::size_t fieldPos, std::string_view field);
    void CheckText(std::string_view text);
    void NotePositional(std::int64_t line, std::int32_t k);
    void NoteNumber(const std::string& field);
    void ScanEncoding(std::string_view line);
    void Report(std::int64_t line, std::string_view code, std::string text);

    FindingSink sink_;
    std::int64_t lineNo_ = 0;
    std::int64_t structLine_ = 0;  // 0: no "STRUCT" line yet
    bool ended_ = false;
    std::int32_t messages_ = 0;
    std::unordered_map<std::string, std::int64_t> firstLineOf_;  // number field -> line

    // Lines without "Stoer_" are a fault only when some line carries it;
    // until one does, they wait here. Each of them also holds a distinct
    // number in firstLineOf_, so this never outgrows that map.
    bool anyNumberMark_ = false;
    std::vector<PositionalLine> positional_;

    // Encoding evidence over every byte read.
    bool byteOrderMark_ = false;
    bool invalidUtf8_ = false;
    std::int64_t firstSequenceLine_ = 0;
    std::string firstSequence_;
};

// The outcome of checking one source file.
struct SourceCheckCounts {
    bool exists = false;  // false: the name is no existing file; nothing was read
    std::int32_t messages = 0;
    std::int64_t findings = 0;
};

struct SourceCheck {
    bool exists = false;
    std::int32_t messages = 0;
    std::vector<CheckFinding> findings;
};

// Reads the source by the conversion's reading rules and hands each finding
// to the sink as soon as it is known. A name that is no existing file (a
// folder included) reads nothing and gives exists == false. Open and read
// errors throw IoError.
SourceCheckCounts CheckSource(const std::string& path, const FindingSink& sink);

// The same, collecting the findings.
SourceCheck CheckSource(const std::string& path);

}  // namespace velmar
