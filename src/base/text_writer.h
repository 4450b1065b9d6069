#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "base/file_names.h"
#include "base/platform.h"

namespace velmar {

// Writes 8-bit text lines, each ended by CR LF, through a buffer. Every
// write-out and the close are checked; failures throw IoError.
class TextWriter {
public:
    // Bytes held before they are written out.
    static constexpr std::size_t kBufferSize = 256 * 1024;

    TextWriter() = default;
    ~TextWriter();
    TextWriter(const TextWriter&) = delete;
    TextWriter& operator=(const TextWriter&) = delete;

    // Creates the file, replacing an existing one; 0 or a native error
    // code. Refused, with the file left untouched: an existing file without
    // any write permission bit (AccessDenied, also for root), a folder
    // (IsFolder), and the file `notSame` when given (same device and inode:
    // Busy).
    int Create(const std::string& path, const FileId* notSame = nullptr);
    bool IsOpen() const noexcept { return file_ != platform::kNoHandle; }

    void WriteLine(std::string_view text)   // text, then CR LF
    {
        Write(text);
        Write("\r\n");
    }
    void Write(std::string_view text)       // text alone
    {
        if (IsOpen() && text.size() <= buf_.size() - used_) {
            std::memcpy(buf_.data() + used_, text.data(), text.size());
            used_ += text.size();
        } else {
            WriteThrough(text);
        }
    }

    // Writes out the buffer and closes; throws IoError. The file is closed
    // even when that throws.
    void Close();
    // Closes without writing out or reporting anything.
    void Abandon() noexcept;

private:
    void Flush();
    void WriteThrough(std::string_view text);  // the buffer is full or closed

    platform::Handle file_ = platform::kNoHandle;
    std::vector<char> buf_;
    std::size_t used_ = 0;  // bytes of buf_ not yet written out
};

}  // namespace velmar
