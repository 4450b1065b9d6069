#include "base/text_writer.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/io_error.h"

namespace velmar {

namespace {

constexpr std::size_t kBuffer = TextWriter::kBufferSize;

// Opens for writing without cutting anything yet; `created` tells whether
// the file is new. Non-blocking only for the open: a FIFO without a reader
// fails (ENXIO) instead of hanging.
int OpenForWriting(const std::string& path, bool& created)
{
    constexpr int kFlags = O_WRONLY | O_CLOEXEC | O_NONBLOCK;
    for (int attempt = 0; attempt < 3; ++attempt) {
        int fd = ::open(path.c_str(), kFlags | O_CREAT | O_EXCL, 0666);
        if (fd >= 0) {
            created = true;
            return fd;
        }
        if (errno != EEXIST)
            return -1;
        fd = ::open(path.c_str(), kFlags);
        if (fd >= 0 || errno != ENOENT) {
            created = false;
            return fd;
        }
        // Removed between the two calls: try again.
    }
    return -1;
}

// The reason to refuse an existing file, or 0.
int Refusal(const struct stat& st, const FileId* notSame)
{
    if (S_ISDIR(st.st_mode))
        return EISDIR;
    // Read-only is the absence of every write bit; root is refused as well.
    if ((st.st_mode & 0222) == 0)
        return EACCES;
    if (notSame && notSame->device == static_cast<std::uint64_t>(st.st_dev) &&
        notSame->inode == static_cast<std::uint64_t>(st.st_ino))
        return EBUSY;
    return 0;
}

// write(2) until everything is out: partial writes continue, EINTR retries.
void WriteAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw IoError::FromErrno(errno);
        }
        if (n == 0)
            throw IoError::FromErrno(EIO);
        data += n;
        size -= static_cast<std::size_t>(n);
    }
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
    const int fd = OpenForWriting(path, created);
    if (fd < 0)
        return errno;
    struct stat st {};
    int err = 0;
    if (::fstat(fd, &st) != 0)
        err = errno;
    else if (!created)
        err = Refusal(st, notSame);
    if (err == 0 && !created && S_ISREG(st.st_mode) && ::ftruncate(fd, 0) != 0)
        err = errno;
    if (err == 0 && ::fcntl(fd, F_SETFL, 0) != 0)
        err = errno;
    if (err != 0) {
        ::close(fd);
        return err;
    }
    fd_ = fd;
    if (buf_.size() != kBuffer)
        buf_.resize(kBuffer);
    used_ = 0;
    return 0;
}

void TextWriter::WriteThrough(std::string_view text)
{
    if (fd_ < 0)
        throw IoError::FromErrno(EBADF);
    Flush();
    if (text.size() >= buf_.size()) {
        WriteAll(fd_, text.data(), text.size());  // larger than the buffer
        return;
    }
    std::memcpy(buf_.data(), text.data(), text.size());
    used_ = text.size();
}

void TextWriter::Flush()
{
    if (fd_ < 0)
        throw IoError::FromErrno(EBADF);
    // A failed write-out drops the buffer, so that a later close does not
    // try the same bytes again.
    const std::size_t size = used_;
    used_ = 0;
    WriteAll(fd_, buf_.data(), size);
}

void TextWriter::Close()
{
    if (fd_ < 0)
        return;
    try {
        Flush();
    } catch (...) {
        Abandon();
        throw;
    }
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR)
        throw IoError::FromErrno(errno);
}

void TextWriter::Abandon() noexcept
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    used_ = 0;
}

}  // namespace velmar
