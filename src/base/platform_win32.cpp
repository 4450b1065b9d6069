#include "base/platform.h"

#include <windows.h>

#include <shellapi.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cwchar>
#include <fcntl.h>
#include <io.h>

namespace velmar::platform {

namespace {

// Not every mingw-w64 header names it.
constexpr DWORD kDirectoryNotSupported = 336;  // ERROR_DIRECTORY_NOT_SUPPORTED

HANDLE Native(Handle file) noexcept
{
    return reinterpret_cast<HANDLE>(file);
}

Handle Wrapped(HANDLE native) noexcept
{
    return reinterpret_cast<Handle>(native);
}

// The error of a failed call, never 0.
Error LastError() noexcept
{
    const DWORD code = ::GetLastError();
    return code == 0 ? static_cast<Error>(ERROR_GEN_FAILURE) : static_cast<Error>(code);
}

// File names are UTF-8 here as on Linux; the system takes UTF-16, so that
// a name outside the ANSI code page is found as it is. A name that is no
// UTF-8 gives an empty string, which every call refuses.
std::wstring Wide(const std::string& utf8)
{
    if (utf8.empty())
        return {};
    const int size = static_cast<int>(utf8.size());
    const int n = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, nullptr, 0);
    if (n <= 0)
        return {};
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, wide.data(), n);
    return wide;
}

std::string Utf8(const wchar_t* wide, std::size_t length)
{
    if (length == 0)
        return {};
    const int size = static_cast<int>(length);
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, wide, size, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide, size, utf8.data(), n, nullptr, nullptr);
    return utf8;
}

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

Error ErrorOf(Condition condition) noexcept
{
    switch (condition) {
    case Condition::NotFound:
        return ERROR_FILE_NOT_FOUND;
    case Condition::AccessDenied:
        return ERROR_ACCESS_DENIED;
    case Condition::IsFolder:
        return static_cast<Error>(kDirectoryNotSupported);
    case Condition::Busy:
        return ERROR_SHARING_VIOLATION;
    case Condition::BadHandle:
        return ERROR_INVALID_HANDLE;
    case Condition::IoFailure:
        return ERROR_WRITE_FAULT;
    case Condition::AlreadyExists:
        return ERROR_FILE_EXISTS;
    }
    return ERROR_GEN_FAILURE;
}

bool Is(Error error, Condition condition) noexcept
{
    if (error == 0)
        return false;
    if (condition == Condition::NotFound && error == ERROR_PATH_NOT_FOUND)
        return true;
    if (condition == Condition::AlreadyExists && error == ERROR_ALREADY_EXISTS)
        return true;
    return error == ErrorOf(condition);
}

// GetLastError codes whose meaning has a row in the table. A file that
// another process holds (sharing or lock violation) is an access refused.
int IoErrorCode(Error error) noexcept
{
    switch (static_cast<DWORD>(error)) {
    case ERROR_FILE_NOT_FOUND:
        return 2;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_INVALID_DRIVE:
        return 3;
    case ERROR_TOO_MANY_OPEN_FILES:
        return 4;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
    case kDirectoryNotSupported:
        return 5;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return 101;
    default:
        return 0;
    }
}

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

std::string ProgramFolder()
{
    std::wstring self(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size()));
        if (n == 0)
            return {};
        if (n < self.size()) {
            self.resize(n);
            break;
        }
        self.resize(self.size() * 2);
    }
    const auto slash = self.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::string() : Utf8(self.data(), slash);
}

void* OpenLibrary(const std::string& path, std::string& reason)
{
    HMODULE library = ::LoadLibraryW(Wide(path).c_str());
    if (!library)
        reason = path + ": Windows-Fehler " + std::to_string(::GetLastError());
    return reinterpret_cast<void*>(library);
}

void* SymbolOf(void* library, const char* name)
{
    return reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(library), name));
}

Handle StandardHandle(int n) noexcept
{
    static constexpr DWORD kWhich[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
    if (n < 0 || n > 2)
        return kNoHandle;
    return Wrapped(::GetStdHandle(kWhich[n]));
}

bool IsTerminal(Handle file) noexcept
{
    DWORD mode = 0;
    return ::GetFileType(Native(file)) == FILE_TYPE_CHAR && ::GetConsoleMode(Native(file), &mode);
}

int SilenceStandardError() noexcept
{
    const int saved = ::_dup(2);
    if (saved < 0)
        return -1;
    const int null = ::_open("NUL", _O_WRONLY);
    if (null < 0 || ::_dup2(null, 2) < 0) {
        if (null >= 0)
            ::_close(null);
        ::_close(saved);
        return -1;
    }
    ::_close(null);
    return saved;
}

void RestoreStandardError(int saved) noexcept
{
    if (saved < 0)
        return;
    ::_dup2(saved, 2);
    ::_close(saved);
}

namespace {

void (*g_cleanup)() noexcept = nullptr;

// Runs on a thread of its own that the system starts for the event.
BOOL WINAPI OnConsoleEvent(DWORD event)
{
    if (g_cleanup)
        g_cleanup();
    // Ctrl+C ends with 128+2 as the POSIX build does for SIGINT; closing
    // the console, logging off and shutting down with 128+15.
    ::ExitProcess(event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? 130 : 143);
}

}  // namespace

void InstallInterruptHandlers(void (*cleanup)() noexcept)
{
    g_cleanup = cleanup;
    ::SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

void RemoveInSignal(const char* path) noexcept
{
    // On the event's own thread, without the heap another thread may hold.
    static wchar_t wide[32768];
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, path, -1, wide, static_cast<int>(std::size(wide)));
    if (n > 0)
        ::DeleteFileW(wide);
}

namespace {

UINT g_consoleCodePage = 0;

void RestoreConsole()
{
    ::SetConsoleOutputCP(g_consoleCodePage);
}

bool HasWildcard(const std::wstring& argument)
{
    return argument.find_first_of(L"*?") != std::wstring::npos;
}

// The files a pattern names, sorted, as a shell would give them; none when
// nothing matches. Only the last part of the name may hold wildcards.
std::vector<std::string> Matches(const std::wstring& pattern)
{
    const auto slash = pattern.find_last_of(L"\\/:");
    const std::wstring folder = slash == std::wstring::npos ? std::wstring() : pattern.substr(0, slash + 1);
    std::vector<std::string> names;
    WIN32_FIND_DATAW found;
    const HANDLE search = ::FindFirstFileW(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            continue;
        const std::wstring name = folder + found.cFileName;
        names.push_back(Utf8(name.data(), name.size()));
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

std::vector<std::string> ProgramArguments(int, char**)
{
    int count = 0;
    LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    for (int i = 0; i < count; ++i) {
        const std::wstring argument = wide[i];
        // cmd.exe leaves *.AWL to the program; an option is never a pattern.
        if (i > 0 && argument.rfind(L"-", 0) != 0 && HasWildcard(argument)) {
            const std::vector<std::string> names = Matches(argument);
            if (!names.empty()) {
                arguments.insert(arguments.end(), names.begin(), names.end());
                continue;
            }
        }
        arguments.push_back(Utf8(argument.data(), argument.size()));
    }
    ::LocalFree(wide);
    return arguments;
}

std::string ProcessCommandLine()
{
    const wchar_t* line = ::GetCommandLineW();
    return Utf8(line, std::wcslen(line));
}

void UseUtf8Console()
{
    // What the program prints is UTF-8; a console is told so, and gets its
    // own code page back at the end.
    const UINT current = ::GetConsoleOutputCP();
    if (current == 0 || current == CP_UTF8)
        return;
    g_consoleCodePage = current;
    ::SetConsoleOutputCP(CP_UTF8);
    std::atexit(RestoreConsole);
}

}  // namespace velmar::platform
