/*
 * Carries out file operations through POSIX calls; functions that return an Error give 0 or an
 * errno value. The opening functions set the handle to kNoHandle first, so after a failure
 * CloseQuietly has nothing to close. Those that may meet an existing FIFO or device open it
 * non-blocking and then switch the descriptor back through Blocking. For a durable replacement,
 * Sync the new file before Replace and call SyncFolderOf after it.
 */
#include "base/platform.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmar::platform {

namespace {

int Fd(Handle file) noexcept
{
    return static_cast<int>(file);
}

void Fill(const struct stat& st, FileInfo& info)
{
    info.folder = S_ISDIR(st.st_mode);
    info.regular = S_ISREG(st.st_mode);
    info.fifo = S_ISFIFO(st.st_mode);
    // One write bit for owner, group or others is enough: 0464 counts as writable, 0444 as
    // read-only. Whether this process may write is a different question.
    info.anyWriteBit = (st.st_mode & 0222) != 0;
    info.device = static_cast<std::uint64_t>(st.st_dev);
    info.inode = static_cast<std::uint64_t>(st.st_ino);
    info.size = static_cast<std::uint64_t>(st.st_size);
    // The cast comes before the multiplication, so that the product is formed in 64 bits even
    // where time_t is narrower.
    info.modified = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    info.links = static_cast<std::uint64_t>(st.st_nlink);
    // Keeps the set-id and sticky bits with the permissions but drops the file type, so that
    // CopyAccess can hand the value to fchmod.
    info.mode = static_cast<std::uint32_t>(st.st_mode & 07777);
    info.owner = static_cast<std::uint32_t>(st.st_uid);
    info.group = static_cast<std::uint32_t>(st.st_gid);
}

// Ends the non-blocking mode that only the open needed.
Error Blocking(int fd)
{
    // F_SETFL leaves the access mode alone and close-on-exec is a descriptor flag, so writing 0
    // clears O_NONBLOCK without losing either.
    return ::fcntl(fd, F_SETFL, 0) == 0 ? 0 : errno;
}

}  // namespace

Error InfoOfPath(const std::string& path, FileInfo& info)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return errno;
    Fill(st, info);
    return 0;
}

Error InfoOf(Handle file, FileInfo& info)
{
    struct stat st {};
    if (::fstat(Fd(file), &st) != 0)
        return errno;
    Fill(st, info);
    return 0;
}

Error OpenForReading(const std::string& path, Handle& file)
{
    file = kNoHandle;
    // Non-blocking first: a device or anything else that could hang in
    // open must not. A FIFO then waits for its writer in a blocking open,
    // as `cat` does; read without one, it would give an empty input.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return errno;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISFIFO(st.st_mode)) {
        const int waited = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        // Saved at once, because the close that follows may change errno.
        const int err = errno;
        ::close(fd);
        if (waited < 0)
            return err;
        // This descriptor was opened without O_NONBLOCK and needs no call to Blocking.
        fd = waited;
    } else if (const Error err = Blocking(fd)) {
        ::close(fd);
        return err;
    }
    file = fd;
    return 0;
}

Error OpenForWriting(const std::string& path, Handle& file, bool& created)
{
    file = kNoHandle;
    // Non-blocking only for the open: a FIFO without a reader fails (ENXIO)
    // instead of hanging.
    constexpr int kFlags = O_WRONLY | O_CLOEXEC | O_NONBLOCK;
    for (int attempt = 0; attempt < 3; ++attempt) {
        // O_EXCL is what tells a new file from an existing one; O_CREAT alone would open either
        // without saying which. The price is a gap between the two opens, which the loop covers.
        int fd = ::open(path.c_str(), kFlags | O_CREAT | O_EXCL, 0666);
        if (fd >= 0) {
            created = true;
        } else {
            if (errno != EEXIST)
                return errno;
            fd = ::open(path.c_str(), kFlags);
            if (fd < 0 && errno == ENOENT)
                continue;  // removed between the two calls: try again
            if (fd < 0)
                return errno;
            created = false;
        }
        if (const Error err = Blocking(fd)) {
            ::close(fd);
            return err;
        }
        file = fd;
        return 0;
    }
    // Reached when the name was taken for the exclusive open but missing for the plain one three
    // times over. A symbolic link to a missing file does this on every attempt.
    return ENOENT;
}

Error OpenExistingForWriting(const std::string& path, Handle& file)
{
    file = kNoHandle;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return errno;
    if (const Error err = Blocking(fd)) {
        ::close(fd);
        return err;
    }
    file = fd;
    return 0;
}

Error Truncate(Handle file)
{
    // ftruncate does not move the file position. After earlier reads or writes, Seek to 0 as well,
    // or the next Write leaves a gap of zero bytes in front of its data.
    return ::ftruncate(Fd(file), 0) == 0 ? 0 : errno;
}

Error Read(Handle file, char* data, std::size_t size, std::size_t& got)
{
    got = 0;
    ssize_t n;
    do {
        // Repeated only when a signal came before any byte was read. A short read is passed on as
        // it is, so fewer bytes than asked for do not mean the end of the file; only 0 does.
        n = ::read(Fd(file), data, size);
    } while (n < 0 && errno == EINTR);
    if (n < 0)
        return errno;
    got = static_cast<std::size_t>(n);
    return 0;
}

// write(2) until everything is out: partial writes continue, EINTR retries.
Error Write(Handle file, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(Fd(file), data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        // Without this a call that takes nothing would repeat forever. EIO is also what ErrorOf
        // gives for IoFailure.
        if (n == 0)
            return EIO;
        // If 4 of 10 bytes were taken, the next call starts at byte 4 with 6 left.
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return 0;
}

Error Seek(Handle file, std::uint64_t offset)
{
    return ::lseek(Fd(file), static_cast<off_t>(offset), SEEK_SET) < 0 ? errno : 0;
}

Error Sync(Handle file)
{
    return ::fsync(Fd(file)) == 0 ? 0 : errno;
}

Error Close(Handle file)
{
    // After EINTR the descriptor is gone on Linux: nothing to report.
    if (::close(Fd(file)) != 0 && errno != EINTR)
        return errno;
    return 0;
}

void CloseQuietly(Handle file) noexcept
{
    if (file != kNoHandle)
        ::close(Fd(file));
}

Error CreateNew(const std::string& path, Handle& file)
{
    file = kNoHandle;
    // The umask still narrows 0666. O_EXCL also refuses a name held by a symbolic link, even one
    // whose target is missing.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno;
    file = fd;
    return 0;
}

Error CreateScratch(const std::string& path, Handle& file)
{
    file = kNoHandle;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno;
    file = fd;
    return 0;
}

Error CopyAccess(const FileInfo& original, Handle file)
{
    struct stat st {};
    if (::fstat(Fd(file), &st) != 0)
        return errno;
    if (st.st_uid != original.owner || st.st_gid != original.group) {
        // Owner and group first: chown may clear set-id bits, which the
        // chmod then sets again. Only root may give a file away; another
        // user may set a group of its own and otherwise fails here.
        if (::geteuid() == 0) {
            if (::fchown(Fd(file), original.owner, original.group) != 0)
                return errno;
        } else if (st.st_uid != original.owner) {
            return EPERM;
        } else if (::fchown(Fd(file), static_cast<uid_t>(-1), original.group) != 0) {
            return errno;
        }
    }
    // Unlike the mode given to open, this one is not narrowed by the umask, so 0664 arrives whole.
    return ::fchmod(Fd(file), static_cast<mode_t>(original.mode)) == 0 ? 0 : errno;
}

Error Replace(const std::string& from, const std::string& to)
{
    // rename works only within one file system, so the new file has to be created on the one that
    // holds the target.
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

void SyncFolderOf(const std::string& path) noexcept
{
    const std::size_t slash = path.rfind('/');
    // "out/a.txt" gives "out", "/a.txt" gives "/", and a bare "a.txt" gives the current folder.
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

Error Remove(const std::string& path)
{
    return ::unlink(path.c_str()) == 0 ? 0 : errno;
}

Error ResolveLinks(const std::string& path, std::string& target)
{
    target = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        // lstat looks at the link itself, not its target. A name that does not exist ends the
        // chain with success too, so a link to a file still to be created resolves to that file's
        // name.
        if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return 0;
        std::string link(PATH_MAX, '\0');
        const ssize_t n = ::readlink(target.c_str(), link.data(), link.size());
        if (n < 0)
            return errno;
        // readlink writes no terminator and returns the length, so the buffer is cut to it.
        link.resize(static_cast<std::size_t>(n));
        // A relative link counts from the folder the link lies in: "dir/a" pointing to "../b"
        // becomes "dir/../b", which is left unshortened for the system to follow.
        if (link.empty() || link.front() != '/') {
            const std::size_t slash = target.rfind('/');
            link = (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) + link;
        }
        target = link;
    }
    // Forty links without an end are taken for a loop; IoErrorCode reports that as an invalid
    // name, 3.
    return ELOOP;
}

}  // namespace velmar::platform
