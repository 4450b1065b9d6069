#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/db_layout.h"
#include "engine/declaration_walk.h"
#include "engine/portal_file.h"
#include "check/line_set.h"
#include "check/number_registry.h"

namespace velmar {

// Something in a source that the conversion would copy into a wrong or
// broken import file.
struct CheckFinding {
    std::int64_t line = 0;  // 1-based, one per line as the conversion reads them
    std::string code;       // short and stable, e.g. "duplicate-number"
    std::string text;       // German, UTF-8
};

// Gets each finding as soon as it is known; the finding is only valid
// during the call.
using FindingSink = std::function<void(const CheckFinding&)>;

// Checks a source line by line as the declaration walk classifies it.
// Findings go to the sink in the order they are found; those that need the
// whole source (missing marks, line ends, UTF-8) come from Finish().
// Memory: the longest line (the reader's), the numbers that can collide
// (see NumberRegistry) and, while no line carries "Stoer_", one bit per
// line (see LineSet).
class SourceChecker {
public:
    explicit SourceChecker(FindingSink sink);

    void Feed(const WalkLine& line);
    // The end of the walk (end of input or the END_STRUCT line).
    void Finish();

    std::int64_t Messages() const noexcept { return messages_; }

private:
    void CheckMessageLine(const WalkLine& line);
    bool CheckNumberField(const WalkLine& line);
    void CheckPosition(const WalkLine& line, const BoolAddress& address);
    void CheckText(const WalkLine& line);
    void ReportPositional(std::int64_t line, std::int64_t k);
    void ScanEncoding(const WalkLine& line);
    void CountBareLineFeeds(std::string_view line);
    std::string& Begin(std::int64_t line, std::string_view code);
    void Report();

    FindingSink sink_;
    CheckFinding finding_;  // reused: no allocation per finding
    std::int64_t lines_ = 0;
    std::int64_t structLine_ = 0;  // 0: no "STRUCT" line yet
    bool ended_ = false;
    std::int64_t messages_ = 0;
    NumberRegistry numbers_;
    DbLayout layout_;  // the BOOLs' addresses, for their numbers

    // Lines without "Stoer_" are a fault only when some line carries it;
    // until one does, their lines wait here (their k are 0, 1, ...).
    bool anyNumberMark_ = false;
    LineSet positional_;

    std::int64_t bareLineFeeds_ = 0;
    std::int64_t lineFeedsInLine_ = 0;
    bool lastEndsInLineFeed_ = false;

    // Encoding evidence over every byte read.
    bool byteOrderMark_ = false;
    bool invalidUtf8_ = false;
    std::int64_t firstSequenceLine_ = 0;
    std::string firstSequence_;
};

// The outcome of checking one source file.
struct SourceCheckCounts {
    bool exists = false;  // false: the name is no existing file; nothing was read
    std::int64_t messages = 0;
    std::int64_t findings = 0;
};

struct SourceCheck {
    bool exists = false;
    std::int64_t messages = 0;
    std::vector<CheckFinding> findings;
};

// Reads the source by the conversion's reading rules and hands each finding
// to the sink as soon as it is known. A name that is no existing file (a
// folder included) reads nothing and gives exists == false. Open and read
// errors throw IoError.
// A portal block (engine/portal_file.h) is read as `portal` says and gets
// the findings of its walk (codes as PortalFinding names them) and
// "duplicate-number"; its read errors throw PortalSourceError.
SourceCheckCounts CheckSource(const std::string& path, const FindingSink& sink, const PortalReading& portal = {});

// The same, collecting the findings.
SourceCheck CheckSource(const std::string& path, const PortalReading& portal = {});

}  // namespace velmar
