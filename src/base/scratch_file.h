#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/platform.h"

namespace velmar {

// A file in the temporary folder for bytes that must not stay in memory:
// appended to, then read back at any offset. Removed when the object goes,
// and by an interrupting signal. Failures throw IoError.
class ScratchFile {
public:
    // Bytes an append holds before it writes them out.
    static constexpr std::size_t kBufferSize = 64 * 1024;

    ScratchFile() = default;
    ~ScratchFile();
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    // Created on the first append.
    void Append(std::string_view bytes);
    // Bytes appended since the start or the last Clear.
    std::uint64_t Size() const noexcept { return size_; }
    // Up to `size` bytes from `offset` on; fewer at the end.
    std::size_t ReadAt(std::uint64_t offset, char* into, std::size_t size);
    // Empty again; the file stays for the next bytes.
    void Clear();

private:
    void Create();
    void Flush();
    void WriteAtEnd(const char* data, std::size_t size);

    platform::Handle file_ = platform::kNoHandle;
    std::string path_;
    int slot_ = -1;
    std::uint64_t size_ = 0;     // appended, the buffer included
    std::uint64_t written_ = 0;  // in the file
    std::vector<char> buf_;
};

}  // namespace velmar
