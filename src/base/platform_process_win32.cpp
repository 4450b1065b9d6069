#include "base/platform_win32.h"

#include <shellapi.h>

#include <algorithm>
#include <cstdlib>
#include <cwchar>
#include <fcntl.h>
#include <io.h>
#include <iterator>
#include <vector>

namespace velmar::platform {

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
