#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The one place that talks to the operating system. Everything above
// src/base uses the text reader and writer, the file-name helpers and
// IoError instead. One implementation per platform, by area (errors,
// files, the process): platform_*_posix.cpp and platform_*_win32.cpp,
// chosen in src/base/CMakeLists.txt.
namespace velmar::platform {

// An open file: a descriptor on POSIX, a HANDLE on Windows.
using Handle = std::intptr_t;
inline constexpr Handle kNoHandle = -1;

// A native error code: errno on POSIX, GetLastError() on Windows. 0 is
// success. IoErrorCode() maps it onto the I/O error table.
using Error = int;

// Conditions the code above the platform needs to produce or recognise.
enum class Condition {
    NotFound,       // no such file or folder
    AccessDenied,   // also: a file without any write bit
    IsFolder,       // a folder where a file is needed
    Busy,           // the file is in use (the open source as import file)
    BadHandle,      // an operation on a closed file
    IoFailure,      // a device that gave up (a write that wrote nothing)
    AlreadyExists,  // exclusive creation found a file
};
Error ErrorOf(Condition condition) noexcept;
bool Is(Error error, Condition condition) noexcept;

// The I/O error table's code for a native error: 2 not found, 3 invalid
// name, 4 too many open files, 5 access denied, 101 no space; 0 when the
// table has no row for it (IoError then keeps the native number).
int IoErrorCode(Error error) noexcept;

struct FileInfo {
    bool folder = false;
    bool regular = false;      // a plain file (not a device, FIFO, socket)
    bool fifo = false;
    bool anyWriteBit = false;  // not read-only (no write bit at all = read-only)
    std::uint64_t device = 0;  // device and inode (volume serial and file index)
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modified = 0;  // modification time in ns, or the platform's finest unit
    std::uint64_t links = 1;    // hard links
    // Kept for CopyAccess: permission bits, owner and group (POSIX).
    std::uint32_t mode = 0;
    std::uint32_t owner = 0;
    std::uint32_t group = 0;
};
// Follows symbolic links.
Error InfoOfPath(const std::string& path, FileInfo& info);
Error InfoOf(Handle file, FileInfo& info);

// Opens for reading. A FIFO waits for its writer, as `cat` does; nothing
// else ever blocks. A folder opens (the caller refuses it after InfoOf).
Error OpenForReading(const std::string& path, Handle& file);
// Opens for writing: an existing file without cutting it (`created`
// false), else a new one (`created` true). Never blocks on a FIFO without a
// reader (that fails).
Error OpenForWriting(const std::string& path, Handle& file, bool& created);
// Opens an existing file for writing without cutting it; NotFound when
// there is none. Never blocks on a FIFO without a reader (that fails).
Error OpenExistingForWriting(const std::string& path, Handle& file);
// Cuts an open file to length 0.
Error Truncate(Handle file);

// Reads up to `size` bytes; `got` 0 at the end of the file.
Error Read(Handle file, char* data, std::size_t size, std::size_t& got);
// Sets the position of the next Read or Write, in bytes from the start.
Error Seek(Handle file, std::uint64_t offset);
// Writes all bytes or fails.
Error Write(Handle file, const char* data, std::size_t size);
// Flushes the file's data to the disk.
Error Sync(Handle file);
Error Close(Handle file);
void CloseQuietly(Handle file) noexcept;

// Creates a new file exclusively (fails with AlreadyExists when the name is
// taken), open for writing, with the default rights of a new file.
Error CreateNew(const std::string& path, Handle& file);
// The same for a scratch file of this process alone: open for reading and
// writing, readable by its owner only.
Error CreateScratch(const std::string& path, Handle& file);
// Gives `file` the permission bits, owner and group of `original`; fails
// where the process may not (another user's file, a group it is not in),
// so that the caller can write the original in place instead. A no-op
// where rights are inherited.
Error CopyAccess(const FileInfo& original, Handle file);
// Renames `from` over `to`, replacing `to` in one step.
Error Replace(const std::string& from, const std::string& to);
// Makes a finished Replace in the folder of `path` durable; best effort.
void SyncFolderOf(const std::string& path) noexcept;
Error Remove(const std::string& path);
// The name a chain of symbolic links ends in (the path itself when it is
// no link); the final file need not exist.
Error ResolveLinks(const std::string& path, std::string& target);

// The folder the running program's file lies in (symbolic links resolved);
// empty when the system does not say.
std::string ProgramFolder();

// Loads a library at run time and keeps it for the rest of the program;
// nullptr when it cannot, with the system's reason in `reason`.
void* OpenLibrary(const std::string& path, std::string& reason);
// The address of a function the library exports by its C name; nullptr
// when it has none.
void* SymbolOf(void* library, const char* name);

// The program's arguments, argv[0] first, with file names in UTF-8.
// Windows: read from the process's UTF-16 command line, so that no name
// outside the ANSI code page is lost, and patterns with * or ? expanded to
// the files they match (cmd.exe leaves that to the program). POSIX: argv.
std::vector<std::string> ProgramArguments(int argc, char** argv);
// The process's whole command line in UTF-8 (Windows only).
std::string ProcessCommandLine();
// Windows: a console shows what the program prints as UTF-8. POSIX: nothing.
void UseUtf8Console();

// Standard input, output and error (n = 0, 1, 2).
Handle StandardHandle(int n) noexcept;
// True when `file` is a terminal (a console on Windows), not a file or pipe.
bool IsTerminal(Handle file) noexcept;

// Sends the C run-time's standard error to the null device until
// RestoreStandardError(saved), for a library that prints its own English
// messages where the program reports in German. `saved` is -1 when
// nothing was changed.
int SilenceStandardError() noexcept;
void RestoreStandardError(int saved) noexcept;

// Installs handlers for the interrupting signals (POSIX: SIGINT, SIGTERM,
// SIGHUP, SIGPIPE; Windows: console control events). On such a signal `cleanup`
// runs, then the program ends as the signal's default action would (128+N).
// `cleanup` may call only RemoveInSignal and other async-signal-safe code.
// POSIX: SIGXFSZ is ignored as well, so that a write past the file-size
// limit (ulimit -f) fails with an I/O error instead of ending the program.
void InstallInterruptHandlers(void (*cleanup)() noexcept);
// Removes a file from inside a signal handler.
void RemoveInSignal(const char* path) noexcept;

}  // namespace velmar::platform
