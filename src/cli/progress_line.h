#pragma once

#include <chrono>
#include <cstdint>
#include <ostream>

namespace velmar {

// --progress: true when it was asked for and standard error is a terminal;
// into a file or pipe nothing extra is written.
bool ProgressWanted(bool asked);

// One line on standard error counting what was read ("\r1200000 Zeilen
// gelesen"), shown once the work has taken longer than `after`, rewritten at
// most every tenth of a second, and blanked at the end, so that the
// command's own lines stand as without it. Does nothing unless `shown`.
class ProgressLine {
public:
    ProgressLine(std::ostream& err, bool shown, std::chrono::milliseconds after = std::chrono::milliseconds(500));
    ~ProgressLine();
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    void Tick();
    // Blanks the line for good: the command's output begins.
    void Stop();

private:
    using Clock = std::chrono::steady_clock;

    std::ostream& err_;
    bool shown_;
    Clock::time_point start_;
    Clock::time_point last_{};
    std::chrono::milliseconds after_;
    std::int64_t count_ = 0;
    std::size_t width_ = 0;  // of the line written last
};

}  // namespace velmar
