/*
 * Keeps bytes in a temporary file behind a write buffer. Append creates the file on first use and
 * collects small pieces; ReadAt flushes them before it reads through the same handle. size_ counts
 * everything appended and written_ only what has reached the file, with the buffered bytes making
 * up the difference.
 */
#include "base/scratch_file.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <random>

#include "base/file_names.h"
#include "base/io_error.h"
#include "base/temporary_files.h"

namespace velmar {

namespace {

// The error with the scratch file's name, so that it is not taken for one
// of the files being read.
[[noreturn]] void Fail(const std::string& path, platform::Error err)
{
    const IoError e = IoError::FromNative(err);
    throw IoError(e.Code(), "Temporäre Datei " + path + ": " + e.what());
}

}  // namespace

// Forgetting the slot comes last, so an interrupt before that still finds the file registered.
ScratchFile::~ScratchFile()
{
    platform::CloseQuietly(file_);
    if (!path_.empty())
        platform::Remove(path_);
    ForgetTemporaryFile(slot_);
}

void ScratchFile::Create()
{
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    if (error)
        throw IoError(IoError::FromNative(platform::ErrorOf(platform::Condition::NotFound)).Code(),
                      "Der temporäre Ordner fehlt oder ist kein Ordner");
    std::random_device random;
    // Only a name already taken leads to another try, up to 101 names in all; any other error ends
    // at once.
    for (int attempt = 0;; ++attempt) {
        const std::string name =
            NameOf(folder / ("velmar-scratch-" + std::to_string(random()) + std::to_string(random()) + ".tmp"));
        const platform::Error err = platform::CreateScratch(name, file_);
        if (err == 0) {
            path_ = name;
            break;
        }
        if (!platform::Is(err, platform::Condition::AlreadyExists) || attempt == 100)
            Fail(name, err);
    }
    slot_ = RegisterTemporaryFile(path_);
    buf_.reserve(kBufferSize);
}

void ScratchFile::Append(std::string_view bytes)
{
    if (file_ == platform::kNoHandle)
        Create();
    // With 60 KiB held, 10 KiB more would pass 64 KiB, so the held bytes go out first.
    if (buf_.size() + bytes.size() > kBufferSize)
        Flush();
    size_ += bytes.size();
    // The buffer is empty by now, so writing past it keeps the order.
    if (bytes.size() >= kBufferSize) {
        WriteAtEnd(bytes.data(), bytes.size());
        return;
    }
    buf_.insert(buf_.end(), bytes.begin(), bytes.end());
}

// One handle reads and writes: each write goes behind what is written.
void ScratchFile::WriteAtEnd(const char* data, std::size_t size)
{
    // ReadAt moves the shared position, so it is set anew.
    if (const platform::Error err = platform::Seek(file_, written_))
        Fail(path_, err);
    if (const platform::Error err = platform::Write(file_, data, size))
        Fail(path_, err);
    written_ += size;
}

void ScratchFile::Flush()
{
    if (buf_.empty())
        return;
    WriteAtEnd(buf_.data(), buf_.size());
    buf_.clear();
}

std::size_t ScratchFile::ReadAt(std::uint64_t offset, char* into, std::size_t size)
{
    // Also covers a file never created, and keeps the subtraction below from wrapping.
    if (offset >= size_)
        return 0;
    // With 100 bytes stored, 20 asked for at offset 90 become 10.
    size = static_cast<std::size_t>(std::min<std::uint64_t>(size, size_ - offset));
    Flush();
    if (const platform::Error err = platform::Seek(file_, offset))
        Fail(path_, err);
    std::size_t done = 0;
    while (done < size) {
        std::size_t got = 0;
        if (const platform::Error err = platform::Read(file_, into + done, size - done, got))
            Fail(path_, err);
        if (got == 0)
            break;
        done += got;
    }
    return done;
}

void ScratchFile::Clear()
{
    buf_.clear();
    // The next write starts at offset 0 again.
    size_ = written_ = 0;
    if (file_ == platform::kNoHandle)
        return;
    if (const platform::Error err = platform::Truncate(file_))
        Fail(path_, err);
}

}  // namespace velmar
