#include "base/scratch_file.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <random>

#include "base/file_names.h"
#include "base/io_error.h"
#include "base/temporary_files.h"

namespace velmar {

ScratchFile::~ScratchFile()
{
    platform::CloseQuietly(writer_);
    platform::CloseQuietly(reader_);
    if (!path_.empty())
        platform::Remove(path_);
    ForgetTemporaryFile(slot_);
}

void ScratchFile::Create()
{
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    if (error)
        throw IoError::FromNative(platform::ErrorOf(platform::Condition::NotFound));
    std::random_device random;
    for (int attempt = 0;; ++attempt) {
        const std::string name =
            NameOf(folder / ("velmar-scratch-" + std::to_string(random()) + std::to_string(random()) + ".tmp"));
        const platform::Error err = platform::CreateNew(name, writer_);
        if (err == 0) {
            path_ = name;
            break;
        }
        if (!platform::Is(err, platform::Condition::AlreadyExists) || attempt == 100)
            throw IoError::FromNative(err);
    }
    slot_ = RegisterTemporaryFile(path_);
    if (const platform::Error err = platform::OpenForReading(path_, reader_))
        throw IoError::FromNative(err);
    buf_.reserve(kBufferSize);
}

void ScratchFile::Append(std::string_view bytes)
{
    if (writer_ == platform::kNoHandle)
        Create();
    size_ += bytes.size();
    if (buf_.size() + bytes.size() > kBufferSize)
        Flush();
    if (bytes.size() >= kBufferSize) {
        if (const platform::Error err = platform::Write(writer_, bytes.data(), bytes.size()))
            throw IoError::FromNative(err);
        written_ += bytes.size();
        return;
    }
    buf_.insert(buf_.end(), bytes.begin(), bytes.end());
}

void ScratchFile::Flush()
{
    if (buf_.empty())
        return;
    if (const platform::Error err = platform::Write(writer_, buf_.data(), buf_.size()))
        throw IoError::FromNative(err);
    written_ += buf_.size();
    buf_.clear();
}

std::size_t ScratchFile::ReadAt(std::uint64_t offset, char* into, std::size_t size)
{
    if (offset >= size_)
        return 0;
    size = static_cast<std::size_t>(std::min<std::uint64_t>(size, size_ - offset));
    Flush();
    if (const platform::Error err = platform::Seek(reader_, offset))
        throw IoError::FromNative(err);
    std::size_t done = 0;
    while (done < size) {
        std::size_t got = 0;
        if (const platform::Error err = platform::Read(reader_, into + done, size - done, got))
            throw IoError::FromNative(err);
        if (got == 0)
            break;
        done += got;
    }
    return done;
}

void ScratchFile::Clear()
{
    buf_.clear();
    size_ = written_ = 0;
    if (writer_ == platform::kNoHandle)
        return;
    if (const platform::Error err = platform::Truncate(writer_))
        throw IoError::FromNative(err);
    if (const platform::Error err = platform::Seek(writer_, 0))
        throw IoError::FromNative(err);
}

}  // namespace velmar
