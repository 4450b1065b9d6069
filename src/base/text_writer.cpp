#include "base/text_writer.h"

#include <cstring>

#include "base/io_error.h"

namespace velmar {

namespace {

using platform::Condition;

constexpr std::size_t kBuffer = TextWriter::kBufferSize;

// The reason to refuse an existing file, or 0.
platform::Error Refusal(const platform::FileInfo& info, const FileId* notSame)
{
    if (info.folder)
        return platform::ErrorOf(Condition::IsFolder);
    // Read-only is the absence of every write bit; root is refused as well.
    if (!info.anyWriteBit)
        return platform::ErrorOf(Condition::AccessDenied);
    if (notSame && notSame->device == info.device && notSame->inode == info.inode)
        return platform::ErrorOf(Condition::Busy);
    return 0;
}

void WriteAll(platform::Handle file, const char* data, std::size_t size)
{
    if (const platform::Error err = platform::Write(file, data, size))
        throw IoError::FromNative(err);
}

}  // namespace

TextWriter::~TextWriter()
{
    Abandon();
}

int TextWriter::Create(const std::string& path, const FileId* notSame)
{
    Abandon();
    bool created = false;
    platform::Handle file = platform::kNoHandle;
    if (const platform::Error err = platform::OpenForWriting(path, file, created))
        return err;
    platform::FileInfo info;
    platform::Error err = platform::InfoOf(file, info);
    if (err == 0 && !created)
        err = Refusal(info, notSame);
    if (err == 0 && !created && info.regular)
        err = platform::Truncate(file);
    if (err != 0) {
        platform::CloseQuietly(file);
        return err;
    }
    file_ = file;
    if (buf_.size() != kBuffer)
        buf_.resize(kBuffer);
    used_ = 0;
    return 0;
}

void TextWriter::WriteThrough(std::string_view text)
{
    if (!IsOpen())
        throw IoError::FromNative(platform::ErrorOf(Condition::BadHandle));
    Flush();
    if (text.size() >= buf_.size()) {
        WriteAll(file_, text.data(), text.size());  // larger than the buffer
        return;
    }
    std::memcpy(buf_.data(), text.data(), text.size());
    used_ = text.size();
}

void TextWriter::Flush()
{
    if (!IsOpen())
        throw IoError::FromNative(platform::ErrorOf(Condition::BadHandle));
    // A failed write-out drops the buffer, so that a later close does not
    // try the same bytes again.
    const std::size_t size = used_;
    used_ = 0;
    WriteAll(file_, buf_.data(), size);
}

void TextWriter::Close()
{
    if (!IsOpen())
        return;
    try {
        Flush();
    } catch (...) {
        Abandon();
        throw;
    }
    const platform::Handle file = file_;
    file_ = platform::kNoHandle;
    if (const platform::Error err = platform::Close(file))
        throw IoError::FromNative(err);
}

void TextWriter::Abandon() noexcept
{
    platform::CloseQuietly(file_);
    file_ = platform::kNoHandle;
    used_ = 0;
}

}  // namespace velmar
