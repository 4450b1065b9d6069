#pragma once

#include <cstddef>
#include <cstdint>
#include <queue>
#include <string>
#include <vector>

#include "engine/diff_record.h"

namespace velmar {
class ScratchFile;
}

// Sorted runs of records and their merge.
namespace velmar::diff {

// A sorted run: where it stands in its scratch file, or, when everything
// fitted in memory, the records themselves.
struct Run {
    ScratchFile* file = nullptr;
    std::uint64_t begin = 0;
    std::uint64_t end = 0;
    const std::vector<Record>* held = nullptr;
};

// Reads a run record by record through a buffer of its own.
class RunReader {
public:
    explicit RunReader(const Run& run) : run_(run), at_(run.begin) {}

    // False at the run's end.
    bool Next(Record& r);

private:
    // At least `size` bytes from pos_ on in the buffer; false when the run
    // has fewer left.
    bool Ensure(std::size_t size);

    Run run_;
    std::uint64_t at_;
    std::string buf_;
    std::size_t pos_ = 0;
    std::size_t next_ = 0;  // in held records
};

// Hands out the records of several runs in order.
class Merge {
public:
    explicit Merge(const std::vector<Run>& runs)
    {
        readers_.reserve(runs.size());
        heads_.resize(runs.size());
        for (std::size_t i = 0; i < runs.size(); ++i) {
            readers_.emplace_back(runs[i]);
            if (readers_[i].Next(heads_[i]))
                queue_.push(i);
        }
    }

    const Record* Peek() const { return queue_.empty() ? nullptr : &heads_[queue_.top()]; }
    // Moves the smallest record into `r`; false when none is left.
    bool Next(Record& r);

private:
    struct Later {
        const std::vector<Record>* heads;
        bool operator()(std::size_t a, std::size_t b) const { return (*heads)[b] < (*heads)[a]; }
    };

    std::vector<RunReader> readers_;
    std::vector<Record> heads_;
    std::priority_queue<std::size_t, std::vector<std::size_t>, Later> queue_{Later{&heads_}};
};

}  // namespace velmar::diff
