#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/text_reader.h"
#include "base/text_writer.h"
#include "engine/declaration_walk.h"

namespace velmar {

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

    // -2 when no conversion is open; else the number of messages written
    // before this step. The step that ends the conversion closes both files.
    std::int32_t ConvertStep();

    bool Converting() const noexcept { return converting_; }
    // The last line read inside the declaration (not the END_STRUCT line).
    const std::string& StatusLine() const noexcept { return statusLine_; }
    // The source read so far has LF-only line ends (it is one line).
    bool LfOnlyLineEnds() const noexcept { return sourceText_.LfOnlyLineEnds(); }

private:
    void Finish();
    std::int32_t Step();
    void WriteMessage(const WalkLine& message);

    TextReader sourceText_;
    TextWriter importText_;
    std::string recordLine_;
    std::string statusLine_;
    bool converting_ = false;
    DeclarationWalk walk_;
    std::int32_t messageCount_ = 0;
};

// The process-wide conversion that the windows drive.
Conversion& Engine();
std::int32_t OpenConversion(const std::string& awlName, const std::string& opName);
std::int32_t ConvertStep();
bool Converting();
const std::string& StatusLine();

}  // namespace velmar
