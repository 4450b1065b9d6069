#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "base/file_names.h"
#include "base/platform.h"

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
// Block reads into a buffer that grows with the longest line only.
class TextReader {
public:
    // Bytes asked for by one read; the buffer starts with this size.
    static constexpr std::size_t kBlockSize = 256 * 1024;

    TextReader() = default;
    ~TextReader();
    TextReader(const TextReader&) = delete;
    TextReader& operator=(const TextReader&) = delete;

    // The longest line ReadLine gives, in bytes without the line end; 0, the
    // default, for none. With a limit the buffer stays below about the
    // limit and a block. Kept over Open.
    void SetLineLimit(std::size_t bytes) noexcept { lineLimit_ = bytes; }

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
    void CheckLength(std::size_t length) const;

    platform::Handle file_ = platform::kNoHandle;
    FileId id_;
    std::string path_;
    platform::FileInfo opened_;  // as it was at Open
    std::vector<char> buf_;
    std::size_t begin_ = 0;  // first unread byte
    std::size_t end_ = 0;    // one past the last byte read
    std::size_t lineLimit_ = 0;  // 0: none
    std::int64_t lines_ = 0;     // lines given since Open
    bool eof_ = false;       // no bytes left behind end_ (end of file or 0x1A)
    bool pendingLf_ = false; // the last line ended in CR at the buffer's end
    bool sawCr_ = false;     // a line ended in CR
    bool sawLf_ = false;     // a line held a LF
};

}  // namespace velmar
