#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "export/message_table.h"

namespace velmar {

// Collects small pieces and hands them to the sink in large blocks.
class BufferedSink {
public:
    static constexpr std::size_t kBlock = 256 * 1024;

    explicit BufferedSink(ByteSink sink) : sink_(std::move(sink)) { buffer_.reserve(kBlock + 4096); }

    std::string& Buffer() { return buffer_; }
    // Hands the buffer on once it is full.
    void Written()
    {
        if (buffer_.size() >= kBlock)
            Flush();
    }
    void Flush()
    {
        if (!buffer_.empty())
            sink_(buffer_);
        buffer_.clear();
    }

private:
    ByteSink sink_;
    std::string buffer_;
};

}  // namespace velmar
