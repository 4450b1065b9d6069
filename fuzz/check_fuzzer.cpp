// Arbitrary bytes as an AWL source, checked with CheckSource and converted
// through a real Conversion: the checker must count the messages the
// conversion writes and report exactly the number lines that repeat in the
// import file, whatever the input.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <fcntl.h>
#include <unistd.h>

#include "check/source_check.h"
#include "engine/conversion.h"

namespace {

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "check_fuzzer: %s\n", what);
    std::abort();
}

void Expect(bool ok, const char* what)
{
    if (!ok)
        Fail(what);
}

const char* const kSourceName = "/source.awl";
const char* const kImportName = "/import.txt";

// One folder per process, removed at a normal exit.
const std::string& WorkDir()
{
    static const std::string dir = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/velmar-fuzz-XXXXXX";
        if (!::mkdtemp(pattern.data()))
            Fail("mkdtemp failed");
        return pattern;
    }();
    static const bool cleanup = std::atexit([] {
        ::unlink((WorkDir() + kSourceName).c_str());
        ::unlink((WorkDir() + kImportName).c_str());
        ::rmdir(WorkDir().c_str());
    }) == 0;
    (void)cleanup;
    return dir;
}

void WriteFile(const std::string& path, std::string_view bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    Expect(fd >= 0, "cannot create the source");
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        Expect(n > 0, "cannot write the source");
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
}

std::string ReadFile(const std::string& path)
{
    std::string out;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    Expect(fd >= 0, "cannot open the import file");
    char buf[65536];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;)
        out.append(buf, static_cast<std::size_t>(n));
    ::close(fd);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string source = WorkDir() + kSourceName;
    const std::string import = WorkDir() + kImportName;
    WriteFile(source, std::string_view(reinterpret_cast<const char*>(data), size));

    std::int64_t duplicates = 0;
    std::int64_t findings = 0;
    const velmar::SourceCheckCounts counts =
        velmar::CheckSource(source, [&](const velmar::CheckFinding& f) {
            ++findings;
            duplicates += f.code == "duplicate-number";
            Expect(f.line >= 1, "finding before line 1");
            Expect(!f.code.empty() && !f.text.empty(), "finding without code or text");
            Expect(f.text.find('\n') == std::string::npos, "finding text over two lines");
        });
    Expect(counts.exists, "source not found");
    Expect(counts.findings == findings, "findings miscounted");

    velmar::Conversion conversion;
    Expect(conversion.OpenConversion(source, import) == 0, "conversion did not open");
    std::int32_t written = 0;
    while (conversion.Converting())
        written = conversion.ConvertStep();
    Expect(counts.messages == written, "checker and conversion count different messages");

    // Records alternate: ":N: field" and ":T: "text"", each ending in CR LF
    // (no record holds a CR of its own).
    const std::string records = ReadFile(import);
    std::set<std::string> seen;
    std::int64_t repeated = 0;
    bool numberLine = true;
    for (std::size_t pos = 0; pos < records.size();) {
        const std::size_t end = records.find("\r\n", pos);
        Expect(end != std::string::npos, "record without CR LF");
        if (numberLine) {
            Expect(records.compare(pos, 4, ":N: ") == 0, "number record expected");
            repeated += !seen.insert(records.substr(pos + 4, end - pos - 4)).second;
        }
        numberLine = !numberLine;
        pos = end + 2;
    }
    Expect(duplicates == repeated, "duplicate findings differ from repeated numbers");
    return 0;
}
