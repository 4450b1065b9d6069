#include "base/text_reader.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/io_error.h"

namespace velmar {

namespace {

constexpr std::size_t kBlock = TextReader::kBlockSize;
constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr char kEof = '\x1A';

}  // namespace

TextReader::~TextReader()
{
    Abandon();
}

int TextReader::Open(const std::string& path)
{
    Abandon();
    // Non-blocking only for the open itself: a FIFO without a writer must
    // not hang here.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return errno;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || ::fcntl(fd, F_SETFL, 0) != 0) {
        const int err = errno;
        ::close(fd);
        return err;
    }
    if (S_ISDIR(st.st_mode)) {
        ::close(fd);
        return EISDIR;
    }
    fd_ = fd;
    id_ = FileId{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
    if (buf_.size() != kBlock)
        std::vector<char>(kBlock).swap(buf_);  // also gives back what a long line took
    begin_ = end_ = 0;
    eof_ = pendingLf_ = false;
    return 0;
}

// Reads the next block behind the unread rest. A 0x1A in it is the end of
// the input: the bytes from it on are dropped and the file is not read
// again, so the lines never need to look for it.
bool TextReader::Fill()
{
    if (eof_)
        return false;
    // Keep the unread rest at the front; grow only when that rest leaves
    // less than a quarter block free, that is with the longest line.
    if (begin_ > 0) {
        std::memmove(buf_.data(), buf_.data() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    if (buf_.size() - end_ < kBlock / 4)
        buf_.resize(buf_.size() * 2);
    ssize_t n;
    do {
        n = ::read(fd_, buf_.data() + end_, buf_.size() - end_);
    } while (n < 0 && errno == EINTR);
    if (n < 0)
        throw IoError::FromErrno(errno);
    if (n == 0) {
        eof_ = true;
        return false;
    }
    char* fresh = buf_.data() + end_;
    if (const auto* stop = static_cast<const char*>(std::memchr(fresh, kEof, static_cast<std::size_t>(n)))) {
        n = stop - fresh;
        eof_ = true;
    }
    end_ += static_cast<std::size_t>(n);
    return n > 0;
}

bool TextReader::AtEnd()
{
    if (fd_ < 0)
        return true;
    if (begin_ == end_ && !Fill())
        return true;
    if (pendingLf_) {
        // The LF that belongs to a CR at the end of the previous block.
        pendingLf_ = false;
        if (buf_[begin_] == kLf && ++begin_ == end_ && !Fill())
            return true;
    }
    return false;
}

std::string_view TextReader::ReadLine()
{
    if (AtEnd())
        return {};
    std::size_t scan = begin_;  // the bytes before it hold no CR
    for (;;) {
        const char* base = buf_.data();
        if (const auto* cr = static_cast<const char*>(std::memchr(base + scan, kCr, end_ - scan))) {
            const auto stop = static_cast<std::size_t>(cr - base);
            const std::string_view line(base + begin_, stop - begin_);
            begin_ = stop + 1;
            if (begin_ < end_) {
                if (base[begin_] == kLf)
                    ++begin_;
            } else {
                pendingLf_ = true;
            }
            return line;
        }
        const std::size_t scanned = end_ - begin_;
        if (!Fill()) {
            // The last line, without a line end.
            const std::string_view line(buf_.data() + begin_, end_ - begin_);
            begin_ = end_;
            return line;
        }
        scan = begin_ + scanned;
    }
}

void TextReader::Close()
{
    if (fd_ < 0)
        return;
    const int fd = fd_;
    fd_ = -1;
    begin_ = end_ = 0;
    if (::close(fd) != 0 && errno != EINTR)
        throw IoError::FromErrno(errno);
}

void TextReader::Abandon() noexcept
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    begin_ = end_ = 0;
}

FileId TextReader::Identity() const
{
    return id_;
}

}  // namespace velmar
