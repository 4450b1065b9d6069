/*
 * Provides the process services of the platform layer on Linux: program folder, shared libraries,
 * standard streams and interrupt handling. Two pairs of functions depend on each other: the
 * descriptor from SilenceStandardError goes back to RestoreStandardError, and
 * InstallInterruptHandlers stores the cleanup that OnInterrupt later runs.
 */
#include "base/platform.h"

#include <cerrno>
#include <csignal>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

namespace velmar::platform {

std::string ProgramFolder()
{
    std::string self;
    if (ResolveLinks("/proc/self/exe", self) != 0)
        return {};
    const auto slash = self.rfind('/');
    return slash == std::string::npos ? std::string() : self.substr(0, slash);
}

void* OpenLibrary(const std::string& path, std::string& reason)
{
    // RTLD_NOW binds every function at load, so a missing symbol fails here with a reason instead
    // of at its first call.
    void* library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* error = ::dlerror();
        reason = error ? error : path;
    }
    return library;
}

void* SymbolOf(void* library, const char* name)
{
    return ::dlsym(library, name);
}

Handle StandardHandle(int n) noexcept
{
    return n;
}

bool IsTerminal(Handle file) noexcept
{
    return ::isatty(static_cast<int>(file)) == 1;
}

int SilenceStandardError() noexcept
{
    // The duplicate keeps the old target open while descriptor 2 points to /dev/null; the caller
    // holds it until RestoreStandardError closes it.
    const int saved = ::dup(STDERR_FILENO);
    if (saved < 0)
        return -1;
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null < 0 || ::dup2(null, STDERR_FILENO) < 0) {
        if (null >= 0)
            ::close(null);
        ::close(saved);
        return -1;
    }
    ::close(null);
    return saved;
}

void RestoreStandardError(int saved) noexcept
{
    if (saved < 0)
        return;
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
}

namespace {

void (*g_cleanup)() noexcept = nullptr;

// The raised signal is blocked while the handler runs, so it stays pending and the default action
// ends the program on return.
extern "C" void OnInterrupt(int signal)
{
    const int saved = errno;
    if (g_cleanup)
        g_cleanup();
    // The default action ends the program with 128+N as a shell reports it.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
    errno = saved;
}

}  // namespace

std::vector<std::string> ProgramArguments(int argc, char** argv)
{
    return std::vector<std::string>(argv, argv + argc);
}

std::string ProcessCommandLine()
{
    return {};
}

void UseUtf8Console() {}

void InstallInterruptHandlers(void (*cleanup)() noexcept)
{
    ::signal(SIGXFSZ, SIG_IGN);  // the write then fails with EFBIG
    // Set before the handlers are in place, so the first signal already finds it.
    g_cleanup = cleanup;
    // SIGPIPE: standard output into a pipe whose reader ended (| head -1).
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
        struct sigaction old {};
        // A signal ignored by the caller (nohup, a background job) stays so.
        if (::sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN)
            continue;
        struct sigaction action {};
        action.sa_handler = OnInterrupt;
        sigemptyset(&action.sa_mask);
        // Blocking all four keeps a second one from breaking into a running cleanup.
        for (const int other : {SIGINT, SIGTERM, SIGHUP, SIGPIPE})
            sigaddset(&action.sa_mask, other);
        action.sa_flags = SA_RESTART;
        ::sigaction(signal, &action, nullptr);
    }
}

void RemoveInSignal(const char* path) noexcept
{
    ::unlink(path);
}

}  // namespace velmar::platform
