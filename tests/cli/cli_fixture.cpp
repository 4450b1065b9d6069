/*
 * Calls the command line inside the test process and returns its exit code and both texts as
 * strings. Run can swap one stream for a failing one; RunWithStdoutTo wraps Run and points fd 1 at
 * a file meanwhile. Working directory and fd 1 belong to the whole process, so TearDown restores
 * the one and RunWithStdoutTo the other.
 */
#include "cli_fixture.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>

#include "cli/cli.h"

namespace velmar::testing {

void CliTest::TearDown()
{
    // Empty unless EnterFolder ran. TearDown comes before folder_ is destroyed, so the process has
    // left the folder by then.
    if (!formerFolder_.empty())
        std::filesystem::current_path(formerFolder_);
}

namespace {

// Takes nothing: every write fails.
class FullBuffer : public std::streambuf {
protected:
    int_type overflow(int_type) override { return traits_type::eof(); }
    std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

}  // namespace

CliTest::Result CliTest::Run(const std::vector<std::string>& args, Failing failing)
{
    std::vector<const char*> argv{"velmar-cli"};
    for (const std::string& arg : args)
        argv.push_back(arg.c_str());
    // As for main, argv[argc] is null; the count passed below leaves it out.
    argv.push_back(nullptr);
    std::ostringstream out;
    std::ostringstream err;
    FullBuffer full;
    std::ostream fullStream(&full);
    Result result;
    result.code = RunCli(static_cast<int>(argv.size() - 1), argv.data(),
                         failing == Failing::kOut ? fullStream : out,
                         failing == Failing::kErr ? fullStream : err);
    result.out = out.str();
    result.err = err.str();
    return result;
}

CliTest::Result CliTest::RunWithStdoutTo(const std::string& path,
                                         const std::vector<std::string>& args)
{
    // Text buffered earlier must still reach the old fd 1, not the file.
    std::fflush(stdout);
    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT, 0644);
    const int saved = ::dup(1);
    if (file < 0 || saved < 0 || ::dup2(file, 1) < 0)
        return {};
    ::close(file);
    Result result = Run(args);
    // Flushed before fd 1 is restored, or buffered output would miss the file.
    std::fflush(stdout);
    ::dup2(saved, 1);
    ::close(saved);
    return result;
}

std::string CliTest::Path(const std::string& name) const
{
    return folder_.File(name);
}

void CliTest::EnterFolder()
{
    formerFolder_ = std::filesystem::current_path();
    std::filesystem::current_path(folder_.Path());
}

std::vector<std::string> CliTest::Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string CliTest::LastLine(const std::string& text)
{
    const auto lines = Lines(text);
    return lines.empty() ? std::string() : lines.back();
}

}  // namespace velmar::testing
