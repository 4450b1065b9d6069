/*
 * Counts calls to Tick and shows the count on one line that is rewritten in place, until Stop,
 * which the destructor also calls, wipes it and silences later ticks.
 */
#include "cli/progress_line.h"

#include <string>

#include "base/numbers.h"
#include "base/platform.h"

namespace velmar {

bool ProgressWanted(bool asked)
{
    return asked && platform::IsTerminal(platform::StandardHandle(2));
}

ProgressLine::ProgressLine(std::ostream& err, bool shown, std::chrono::milliseconds after)
    : err_(err), shown_(shown), start_(Clock::now()), after_(after)
{
}

ProgressLine::~ProgressLine()
{
    Stop();
}

void ProgressLine::Stop()
{
    // Overwrites exactly as many columns as were last written; a second Stop finds width 0 and
    // prints nothing.
    if (width_ > 0)
        err_ << '\r' << std::string(width_, ' ') << '\r' << std::flush;
    width_ = 0;
    shown_ = false;
}

void ProgressLine::Tick()
{
    ++count_;
    // The clock only every 1024 rows: a tick stays cheap.
    if (!shown_ || (count_ & 1023) != 0)
        return;
    const Clock::time_point now = Clock::now();
    if (now - start_ < after_ || now - last_ < std::chrono::milliseconds(100))
        return;
    last_ = now;
    const std::string line = IntToStr(count_) + " Zeilen gelesen";
    // No blanks are needed behind the new text: the count only grows, so the line never gets
    // shorter.
    err_ << '\r' << line << std::flush;
    width_ = line.size();
}

}  // namespace velmar
