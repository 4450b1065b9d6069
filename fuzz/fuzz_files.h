// What the fuzz targets over real files share: failing loudly, a work
// folder of their own, and writing the source and reading the import file.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <fcntl.h>
#include <unistd.h>

namespace velmar_fuzz {

[[noreturn]] inline void Fail(const char* what)
{
    std::fprintf(stderr, "fuzz target: %s\n", what);
    std::abort();
}

inline void Expect(bool ok, const char* what)
{
    if (!ok)
        Fail(what);
}

inline const char* const kSourceName = "/source.awl";
inline const char* const kImportName = "/import.txt";
inline const char* const kSecondImportName = "/second.txt";

// One folder per process, so that parallel jobs do not meet; removed at a
// normal exit. In memory where there is /dev/shm: every conversion syncs its
// import file, which on a disk would make each run cost milliseconds.
inline const std::string& WorkDir()
{
    static const std::string dir = [] {
        const char* tmp = std::getenv("TMPDIR");
        const char* base = tmp && *tmp ? tmp : ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string pattern = std::string(base) + "/velmar-fuzz-XXXXXX";
        if (!::mkdtemp(pattern.data()))
            Fail("mkdtemp failed");
        return pattern;
    }();
    static const bool cleanup = std::atexit([] {
        ::unlink((WorkDir() + kSourceName).c_str());
        ::unlink((WorkDir() + kImportName).c_str());
        ::unlink((WorkDir() + kSecondImportName).c_str());
        ::rmdir(WorkDir().c_str());
    }) == 0;
    (void)cleanup;
    return dir;
}

inline void WriteFile(const std::string& path, std::string_view bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    Expect(fd >= 0, "cannot create the source");
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        Expect(n > 0, "cannot write the source");
        done += static_cast<std::size_t>(n);
    }
    Expect(::close(fd) == 0, "cannot close the source");
}

// Into a buffer kept between runs: large blocks are dear under ASan.
inline const std::string& ReadFile(const std::string& path)
{
    static std::string bytes;
    bytes.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    Expect(fd >= 0, "cannot open the import file");
    char block[16384];
    for (;;) {
        const ssize_t n = ::read(fd, block, sizeof block);
        Expect(n >= 0, "cannot read the import file");
        if (n == 0)
            break;
        bytes.append(block, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return bytes;
}

}  // namespace velmar_fuzz
