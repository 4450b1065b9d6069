#include "cli_fixture.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "cli/cli.h"

namespace velmar::test {

void CliTest::SetUp()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "velmar-cli-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
}

void CliTest::TearDown()
{
    if (!formerFolder_.empty())
        std::filesystem::current_path(formerFolder_);
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

CliTest::Result CliTest::Run(const std::vector<std::string>& args)
{
    std::vector<const char*> argv{"velmar-cli"};
    for (const std::string& arg : args)
        argv.push_back(arg.c_str());
    argv.push_back(nullptr);
    std::ostringstream out;
    std::ostringstream err;
    Result result;
    result.code = RunCli(static_cast<int>(argv.size() - 1), argv.data(), out, err);
    result.out = out.str();
    result.err = err.str();
    return result;
}

std::string CliTest::Path(const std::string& name) const
{
    return (folder_ / name).string();
}

void CliTest::EnterFolder()
{
    formerFolder_ = std::filesystem::current_path();
    std::filesystem::current_path(folder_);
}

void CliTest::WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << bytes;
    ASSERT_TRUE(file.good()) << path;
}

std::string CliTest::ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

bool CliTest::Exists(const std::string& path)
{
    return std::filesystem::exists(path);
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

}  // namespace velmar::test
