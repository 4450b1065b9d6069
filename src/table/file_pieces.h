#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "base/platform.h"

namespace velmar {

// How much of a file memory holds at a time while a table is read.
constexpr std::size_t kFilePiece = 256 * 1024;

// Pieces hold at least this much, so that the first one holds a byte-order
// mark whole.
constexpr std::size_t kSmallestPiece = 4;

// The file's bytes, one piece of at most `pieceSize` (at least
// kSmallestPiece) after the other (a small file in one), until `piece`
// returns false. Throws IoError.
void ForEachChunk(const std::string& path, const std::function<bool(std::string_view)>& piece,
                  std::size_t pieceSize = kFilePiece);

// A file pulled byte by byte, a piece at a time, for a parser that takes
// an iterator; without a leading byte-order mark; counts the lines (LF) it
// has handed out. Throws IoError.
class PulledFile {
public:
    explicit PulledFile(const std::string& path, std::size_t pieceSize = kFilePiece);
    ~PulledFile();
    PulledFile(const PulledFile&) = delete;
    PulledFile& operator=(const PulledFile&) = delete;

    bool AtEnd();
    char Current() const { return piece_[at_]; }
    void Advance()
    {
        line_ += piece_[at_] == '\n';
        ++at_;
    }
    std::int64_t Line() const noexcept { return line_; }

    class Iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = char;
        using difference_type = std::ptrdiff_t;
        using pointer = const char*;
        using reference = char;

        explicit Iterator(PulledFile* file = nullptr) : file_(file) {}
        char operator*() const { return file_->Current(); }
        Iterator& operator++()
        {
            file_->Advance();
            return *this;
        }
        bool operator==(const Iterator& other) const { return AtEnd() == other.AtEnd(); }
        bool operator!=(const Iterator& other) const { return !(*this == other); }

    private:
        bool AtEnd() const { return file_ == nullptr || file_->AtEnd(); }
        PulledFile* file_;
    };

private:
    void Fill();

    platform::Handle file_ = platform::kNoHandle;
    std::vector<char> piece_;
    std::size_t at_ = 0;
    std::size_t got_ = 0;
    std::int64_t line_ = 1;
};

}  // namespace velmar
