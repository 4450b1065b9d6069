/*
 * Reads sorted runs back and merges them. RunReader takes records from memory or, through a
 * refilled buffer, from the file; Merge keeps one head per unfinished run and queues the run's
 * index by it.
 */
#include "engine/record_runs.h"

#include <algorithm>
#include <cstring>

#include "base/io_error.h"
#include "base/platform.h"
#include "base/scratch_file.h"

namespace velmar::diff {

namespace {

// Bytes read from a run at once while merging.
constexpr std::size_t kRunBuffer = 64 * 1024;

}  // namespace

bool RunReader::Next(Record& r)
{
    if (run_.held) {
        if (next_ == run_.held->size())
            return false;
        r = (*run_.held)[next_++];
        return true;
    }
    if (!Ensure(sizeof(std::uint32_t)))
        return false;
    std::uint32_t size = 0;
    std::memcpy(&size, buf_.data() + pos_, sizeof size);
    // The size counts its own four bytes, since pos_ has not moved past them. Ensure may shift the
    // buffer, so the address is taken anew afterwards.
    if (!Ensure(size))
        throw IoError::FromNative(platform::ErrorOf(platform::Condition::IoFailure));
    Decode(buf_.data() + pos_, r);
    pos_ += size;
    return true;
}

bool RunReader::Ensure(std::size_t size)
{
    if (buf_.size() - pos_ >= size)
        return true;
    buf_.erase(0, pos_);
    pos_ = 0;
    const std::size_t have = buf_.size();
    const std::uint64_t left = run_.end - at_;
    if (have + left < size)
        return false;
    const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(left, std::max(size - have, kRunBuffer)));
    buf_.resize(have + want);
    const std::size_t got = run_.file->ReadAt(at_, buf_.data() + have, want);
    buf_.resize(have + got);
    at_ += got;
    return got == want;
}

bool Merge::Next(Record& r)
{
    if (queue_.empty())
        return false;
    const std::size_t i = queue_.top();
    queue_.pop();
    // The index leaves the queue before its head changes, because the queue compares through
    // heads_ and would lose its order otherwise.
    r = std::move(heads_[i]);
    if (readers_[i].Next(heads_[i]))
        queue_.push(i);
    return true;
}

}  // namespace velmar::diff
