#include "base/platform_win32.h"

namespace velmar::platform {

namespace {

// CreateFile refuses a folder with "access denied"; tell the two apart.
Error FolderOr(const std::string& path, Error error) noexcept
{
    if (error != ERROR_ACCESS_DENIED)
        return error;
    const DWORD attributes = ::GetFileAttributesW(Wide(path).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return static_cast<Error>(kDirectoryNotSupported);
    return error;
}

std::uint64_t Joined(DWORD high, DWORD low) noexcept
{
    return (static_cast<std::uint64_t>(high) << 32) | low;
}

// The text-file rule on sharing: while a file is open here, others may
// read it but not write it, whether it was opened for reading or writing.
constexpr DWORD kShareWhileOpen = FILE_SHARE_READ;

// Opens with that sharing; a folder is told apart from a refused access.
Error OpenShared(const std::string& path, DWORD access, DWORD disposition, DWORD flags, Handle& file)
{
    file = kNoHandle;
    const HANDLE native =
        ::CreateFileW(Wide(path).c_str(), access, kShareWhileOpen, nullptr, disposition, flags, nullptr);
    if (native == INVALID_HANDLE_VALUE)
        return FolderOr(path, LastError());
    file = Wrapped(native);
    return 0;
}

}  // namespace

Error InfoOf(Handle file, FileInfo& info)
{
    info = FileInfo{};
    const DWORD type = ::GetFileType(Native(file));
    if (type != FILE_TYPE_DISK) {
        // A console, the NUL device or a pipe: no identity on a volume.
        if (type == FILE_TYPE_UNKNOWN && ::GetLastError() != NO_ERROR)
            return LastError();
        info.fifo = type == FILE_TYPE_PIPE;
        info.anyWriteBit = true;
        return 0;
    }
    BY_HANDLE_FILE_INFORMATION data{};
    if (!::GetFileInformationByHandle(Native(file), &data))
        return LastError();
    info.folder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    info.regular = !info.folder;
    info.anyWriteBit = (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY) == 0;
    info.device = data.dwVolumeSerialNumber;
    info.inode = Joined(data.nFileIndexHigh, data.nFileIndexLow);
    info.size = Joined(data.nFileSizeHigh, data.nFileSizeLow);
    info.modified = static_cast<std::int64_t>(
        Joined(data.ftLastWriteTime.dwHighDateTime, data.ftLastWriteTime.dwLowDateTime));  // 100 ns
    info.links = data.nNumberOfLinks;
    return 0;
}

Error InfoOfPath(const std::string& path, FileInfo& info)
{
    // No access asked for, so no sharing rule can refuse it; the flag lets
    // a folder open too.
    const HANDLE file = ::CreateFileW(Wide(path).c_str(), 0,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return LastError();
    const Error error = InfoOf(Wrapped(file), info);
    ::CloseHandle(file);
    return error;
}

Error OpenForReading(const std::string& path, Handle& file)
{
    return OpenShared(path, GENERIC_READ, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, file);
}

Error OpenForWriting(const std::string& path, Handle& file, bool& created)
{
    // OPEN_ALWAYS keeps an existing file whole (it is cut only once the
    // caller has checked it) and tells by ERROR_ALREADY_EXISTS which it was.
    const Error error = OpenShared(path, GENERIC_WRITE, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, file);
    created = error == 0 && ::GetLastError() != ERROR_ALREADY_EXISTS;
    return error;
}

Error OpenExistingForWriting(const std::string& path, Handle& file)
{
    return OpenShared(path, GENERIC_WRITE, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, file);
}

Error Truncate(Handle file)
{
    LARGE_INTEGER start{};
    if (!::SetFilePointerEx(Native(file), start, nullptr, FILE_BEGIN) || !::SetEndOfFile(Native(file)))
        return LastError();
    return 0;
}

Error Seek(Handle file, std::uint64_t offset)
{
    LARGE_INTEGER at{};
    at.QuadPart = static_cast<LONGLONG>(offset);
    return ::SetFilePointerEx(Native(file), at, nullptr, FILE_BEGIN) ? 0 : LastError();
}

Error Read(Handle file, char* data, std::size_t size, std::size_t& got)
{
    got = 0;
    const DWORD ask = size > MAXDWORD ? MAXDWORD : static_cast<DWORD>(size);
    DWORD n = 0;
    if (!::ReadFile(Native(file), data, ask, &n, nullptr)) {
        const DWORD code = ::GetLastError();
        // The writing end of a pipe has closed: the end of the input.
        return code == ERROR_BROKEN_PIPE ? 0 : static_cast<Error>(code == 0 ? ERROR_GEN_FAILURE : code);
    }
    got = n;
    return 0;
}

Error Write(Handle file, const char* data, std::size_t size)
{
    while (size > 0) {
        const DWORD ask = size > MAXDWORD ? MAXDWORD : static_cast<DWORD>(size);
        DWORD n = 0;
        if (!::WriteFile(Native(file), data, ask, &n, nullptr))
            return LastError();
        if (n == 0)
            return ErrorOf(Condition::IoFailure);
        data += n;
        size -= n;
    }
    return 0;
}

Error Sync(Handle file)
{
    return ::FlushFileBuffers(Native(file)) ? 0 : LastError();
}

Error Close(Handle file)
{
    return ::CloseHandle(Native(file)) ? 0 : LastError();
}

void CloseQuietly(Handle file) noexcept
{
    if (file != kNoHandle)
        ::CloseHandle(Native(file));
}

Error CreateNew(const std::string& path, Handle& file)
{
    return OpenShared(path, GENERIC_WRITE, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, file);
}

Error CreateScratch(const std::string& path, Handle& file)
{
    return OpenShared(path, GENERIC_READ | GENERIC_WRITE, CREATE_NEW, FILE_ATTRIBUTE_TEMPORARY, file);
}

// A new file takes its rights from its folder, as the original did; only
// the read-only attribute is a right of the file itself, and a read-only
// original is never replaced.
Error CopyAccess(const FileInfo&, Handle)
{
    return 0;
}

// MOVEFILE_WRITE_THROUGH returns only once the rename is on the disk, so
// the folder needs no flush of its own.
Error Replace(const std::string& from, const std::string& to)
{
    return ::MoveFileExW(Wide(from).c_str(), Wide(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
               ? 0
               : LastError();
}

void SyncFolderOf(const std::string&) noexcept {}

Error Remove(const std::string& path)
{
    return ::DeleteFileW(Wide(path).c_str()) ? 0 : LastError();
}

// Symbolic links need rights that users rarely have on Windows, and
// MoveFileEx replaces a link itself; the name is taken as it stands.
Error ResolveLinks(const std::string& path, std::string& target)
{
    target = path;
    return 0;
}

}  // namespace velmar::platform
