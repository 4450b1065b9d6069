#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/text_reader.h"
#include "base/text_writer.h"
#include "engine/declaration_walk.h"

namespace velmar {

// Which check refused the last OpenConversion (beyond its plain -1).
enum class OpenRefusal {
    None,                 // the last OpenConversion succeeded (or none ran)
    SourceMissing,        // no file of that name
    SourceIsFolder,
    SourceUnreadable,     // exists but cannot be opened: nativeError says why
    ImportIsSource,       // the import file is the source, in any spelling
    ImportReadOnly,       // an existing import file without any write bit
    ImportIsFolder,
    ImportFolderMissing,  // the folder the import file should go to
    ImportNotCreatable,   // any other reason: nativeError says why
};

struct RefusalReason {
    OpenRefusal kind = OpenRefusal::None;
    int nativeError = 0;  // the system's error for the two kinds that carry one
};

// One German line (UTF-8, no full stop) that says why, with the system's
// reason where there is one; empty for OpenRefusal::None.
std::string RefusalText(const RefusalReason& reason);

// Tag for an import file that goes to standard output.
struct StandardOutput {};

// One conversion of an AWL source into a message import file, driven one
// source line per step. Errors of a step propagate as IoError; the files
// are then given up without writing anything more out, and Converting()
// turns false.
class Conversion {
public:
    // 0 when both files are open, -1 otherwise (missing source, a folder,
    // source unreadable, import file not creatable, read-only or the source
    // itself). Closes what an aborted earlier conversion left open.
    std::int32_t OpenConversion(const std::string& awlName, const std::string& opName);
    // The same with the import going to standard output, which stays open
    // (no temporary file). Refused when standard output is the source.
    std::int32_t OpenConversion(const std::string& awlName, StandardOutput);
    // Why the last OpenConversion returned -1.
    const RefusalReason& LastRefusal() const noexcept { return refusal_; }

    // A conversion that would write more messages than `limit` (at most
    // and by default INT32_MAX, so that counts never wrap) stops with the
    // IoError kTooManyMessagesCode; the old import file stays.
    void SetMessageLimit(std::int32_t limit) noexcept { messageLimit_ = limit; }

    // Bytes of a line held at once (by default TextReader::kBlockSize): a
    // longer line is read in pieces and, where it is a message, its number
    // and text read again from the source. Takes effect at the next Open.
    void SetPieceSize(std::size_t bytes) noexcept { pieceSize_ = std::max<std::size_t>(bytes, 16); }

    // -2 when no conversion is open; else the number of messages written
    // before this step. The step that ends the conversion closes both files.
    std::int32_t ConvertStep();
    // All steps to the end at once, as fast as the lines come; the number
    // of messages written, or -2 when no conversion is open.
    std::int32_t ConvertRest();

    bool Converting() const noexcept { return converting_; }
    // The last line read inside the declaration (not the END_STRUCT line);
    // of a line held in pieces, its first piece.
    const std::string& StatusLine() const;
    // The source read so far has LF-only line ends (it is one line).
    bool LfOnlyLineEnds() const noexcept { return sourceText_.LfOnlyLineEnds(); }

private:
    std::int32_t Open(const std::string& awlName, const std::string* opName);
    void Finish();
    std::int32_t Step();
    bool Line(std::string_view line, const ProbeHits& hits);
    void LongLine(std::string_view first);
    void StartMessage(std::string_view number);
    void KeepStatus() const;

    TextReader sourceText_;
    TextWriter importText_;
    // The status line is copied only when asked for or before the reader's
    // buffer moves; until then it is a view into that buffer.
    mutable std::string statusLine_;
    mutable bool statusPending_ = false;
    std::string_view statusView_;
    bool converting_ = false;
    bool entered_ = false;  // a line with "STRUCT" was read
    std::size_t pieceSize_ = TextReader::kBlockSize;
    std::vector<char> readBack_;  // a long line's bytes read again
    std::int32_t messageCount_ = 0;
    std::int32_t messageLimit_ = INT32_MAX;
    RefusalReason refusal_;
};

// The process-wide conversion that the windows drive.
Conversion& Engine();
std::int32_t OpenConversion(const std::string& awlName, const std::string& opName);
std::int32_t OpenConversion(const std::string& awlName, StandardOutput);
std::int32_t ConvertStep();
bool Converting();
const std::string& StatusLine();
const RefusalReason& LastRefusal();

}  // namespace velmar
