#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "temp_dir.h"

namespace velmar::testing {

// A temporary folder per test, and RunCli with captured streams.
class CliTest : public ::testing::Test {
protected:
    struct Result {
        int code = -1;
        std::string out;
        std::string err;
    };

    void TearDown() override;

    // Which of RunCli's streams refuses every write, as on a full disk.
    enum class Failing { kNone, kOut, kErr };

    // Runs velmar-cli with `args` (without the program name).
    static Result Run(const std::vector<std::string>& args, Failing failing = Failing::kNone);
    // The same while the process's standard output (fd 1) is the file
    // `path`, created when missing (an existing one is not cut).
    static Result RunWithStdoutTo(const std::string& path, const std::vector<std::string>& args);

    // A path inside the temporary folder.
    std::string Path(const std::string& name) const;
    // Makes the temporary folder the current one until the test ends.
    void EnterFolder();

    // Lines of a stream text that ends in '\n'.
    static std::vector<std::string> Lines(const std::string& text);
    static std::string LastLine(const std::string& text);

    TempDir folder_;

private:
    std::filesystem::path formerFolder_;
};

}  // namespace velmar::testing
