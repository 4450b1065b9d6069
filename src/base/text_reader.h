#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "base/file_names.h"
#include "base/platform.h"
#include "base/probe_scan.h"
#include "base/scratch_file.h"

namespace velmar {

// A line longer than the reader's limit; the text names the line
// ("Zeile 7: Zeile länger als 1 MiB"), not the file.
class LineTooLongError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads an 8-bit text file line by line, byte for byte:
//  - CR ends a line; a LF right behind it belongs to the line end;
//  - a LF without CR before it is an ordinary character;
//  - 0x1A ends the input, and nothing behind it is ever read;
//  - the last line needs no line end; lines have no length limit unless
//    one is set.
// Block reads into a buffer that grows with the longest line only, or,
// with a piece size, stays at that size and hands out longer lines piece
// by piece.
class TextReader {
public:
    // Bytes asked for by one read; the buffer starts with this size.
    static constexpr std::size_t kBlockSize = 1024 * 1024;

    TextReader() = default;
    ~TextReader();
    TextReader(const TextReader&) = delete;
    TextReader& operator=(const TextReader&) = delete;

    // The longest line ReadLine gives, in bytes without the line end; 0, the
    // default, for none. With a limit the buffer stays below about the
    // limit and a block. Kept over Open.
    void SetLineLimit(std::size_t bytes) noexcept { lineLimit_ = bytes; }

    // With `bytes` > 0 the buffer holds that many bytes and never grows: a
    // line that does not fit comes in pieces (ReadLine gives the first,
    // ReadPiece the others while LineGoesOn()), and ReadBack gives its bytes
    // again. 0, the default: whole lines. Takes effect at Open.
    void SetPieceSize(std::size_t bytes) noexcept { pieceSize_ = bytes; }

    // Up to three bytes (never CR) whose positions ReadLine records in
    // Hits(), found in the same pass as the line's end; empty for none.
    // Kept over Open.
    void SetProbes(std::string_view bytes) noexcept;
    const ProbeHits& Hits() const noexcept { return hits_; }

    // Runs before the buffer's bytes move or go, so that a caller can keep
    // what a view of an earlier line shows.
    void SetBeforeRefill(std::function<void()> hook) { beforeRefill_ = std::move(hook); }

    // Opens for reading; 0 or the native error code. A folder fails
    // (platform::Condition::IsFolder).
    int Open(const std::string& path);

    // True when the next byte is 0x1A or no bytes are left. Throws IoError.
    bool AtEnd();

    // The next line without its line end; the view stays valid until the
    // next call on this reader. Call only when !AtEnd(). Throws IoError, and
    // LineTooLongError as soon as the line grows past the limit; the reader
    // cannot go on behind it.
    std::string_view ReadLine();

    // With probes set: the lines that lie whole in the buffer, one after
    // the other, each with its hits, to `visit(line, hits)`, until it
    // returns false or the next line is not whole there; nothing is read.
    // The reader then stands behind the last line given, as after
    // ReadLine. The lines left go through ReadLine as ever.
    template <typename Visit>
    void ReadBuffered(Visit&& visit);

    // True when the last ReadLine or ReadPiece gave a piece that its line
    // goes on behind.
    bool LineGoesOn() const noexcept { return goesOn_; }
    // The next piece of the line; the last one may be empty.
    std::string_view ReadPiece();
    // `size` bytes of the line that ReadLine gave last, from `offset` in it
    // on, read again from the file (a file that cannot be read twice keeps
    // its long lines in a scratch file); the count read, less only when the
    // file was cut meanwhile. Throws IoError.
    std::size_t ReadBack(std::uint64_t offset, char* into, std::size_t size);
    // Whether the lines read from now on may be read back; without, a long
    // line of a file that is read once is not kept anywhere. On by default.
    void SetReadBack(bool wanted) noexcept { readBack_ = wanted; }

    // Throws IoError when closing fails; the reader is closed either way.
    void Close();
    // Closes without reporting anything (after an aborted run).
    void Abandon() noexcept;

    // Device and inode of the open file.
    FileId Identity() const;

    // The lines read so far hold a LF but no line ended in CR: a source
    // saved with LF-only line ends, read as one line. Kept after the close.
    bool LfOnlyLineEnds() const noexcept { return sawLf_ && !sawCr_; }

    // False when the file opened has changed since Open: its size or
    // modification time, or its name now names another file or none. Only
    // for regular files; others are never "changed".
    bool Unchanged() const;

private:
    bool IsOpen() const noexcept { return file_ != platform::kNoHandle; }
    bool Fill();  // false at end of file
    std::string_view Scan(std::size_t scan);
    std::string_view Piece(std::size_t from, std::size_t length, bool ends);
    void CheckLength(std::size_t length) const;

    platform::Handle file_ = platform::kNoHandle;
    FileId id_;
    std::string path_;
    platform::FileInfo opened_;  // as it was at Open
    std::vector<char> buf_;
    std::size_t begin_ = 0;  // first unread byte
    std::size_t end_ = 0;    // one past the last byte read
    std::size_t lineLimit_ = 0;  // 0: none
    std::size_t pieceSize_ = 0;  // 0: whole lines
    std::uint64_t bufferAt_ = 0; // file offset of buf_[0]
    std::uint64_t lineAt_ = 0;   // file offset of the current line's first byte
    bool goesOn_ = false;        // the last piece given is not the line's end
    bool longLine_ = false;      // the current line came in pieces
    char probes_[3] = {'\r', '\r', '\r'};
    bool probing_ = false;
    bool readBack_ = true;
    ProbeHits hits_;
    std::function<void()> beforeRefill_;
    std::unique_ptr<ScratchFile> spill_;  // long lines of a file that is read once
    std::int64_t lines_ = 0;     // lines given since Open
    bool eof_ = false;       // no bytes left behind end_ (end of file or 0x1A)
    bool pendingLf_ = false; // the last line ended in CR at the buffer's end
    bool sawCr_ = false;     // a line ended in CR
    bool sawLf_ = false;     // a line held a LF
};

template <typename Visit>
void TextReader::ReadBuffered(Visit&& visit)
{
    if (!probing_ || pendingLf_)
        return;
    // A copy that `visit` cannot change, so that the scan's set-up stays
    // out of the loop.
    const char probes[3] = {probes_[0], probes_[1], probes_[2]};
    while (begin_ < end_) {
        hits_.count = 0;
        hits_.more = false;
        const char* base = buf_.data();
        const char* cr = ScanProbes(base + begin_, base + end_, base + begin_, probes, hits_);
        if (!cr)
            return;  // for ReadLine
        const auto stop = static_cast<std::size_t>(cr - base);
        if (lineLimit_ != 0 && stop - begin_ > lineLimit_)
            return;
        const std::string_view line(base + begin_, stop - begin_);
        lineAt_ = bufferAt_ + begin_;
        longLine_ = goesOn_ = false;
        sawCr_ = true;
        ++lines_;
        begin_ = stop + 1;
        if (begin_ < end_) {
            if (base[begin_] == '\n')
                ++begin_;
        } else {
            pendingLf_ = true;
        }
        if (!visit(line, static_cast<const ProbeHits&>(hits_)) || pendingLf_)
            return;
    }
}

}  // namespace velmar
