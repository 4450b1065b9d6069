#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace velmar {

// Rising line numbers as one bit per line from the first of them on: a
// few megabytes for tens of millions of lines, whatever their pattern.
class LineSet {
public:
    void Add(std::int64_t line);
    // Every line in rising order with its 0-based index among them.
    void ForEach(const std::function<void(std::int64_t line, std::int64_t index)>& visit) const;
    void Clear();

private:
    std::int64_t first_ = 0;  // 0: empty
    std::vector<std::uint64_t> bits_;
};

}  // namespace velmar
