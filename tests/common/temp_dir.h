#pragma once

// The tests' files, shared by every area's tests: a temporary folder of
// their own and whole files read and written.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "test_folders.h"

namespace velmar::testing {

inline void WriteBytes(const std::string& path, std::string_view bytes);

// A fresh folder in the temporary folder, removed with everything in it
// (read-only files too).
class TempDir {
public:
    TempDir() : path_(MakeTempFolder("velmar-test").string()) {}
    ~TempDir() { RemoveTempFolder(path_); }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string Path() const { return path_; }
    // With the platform's own delimiter, which the file-name rules see.
    std::string File(std::string_view name) const
    {
        return path_ + static_cast<char>(std::filesystem::path::preferred_separator) + std::string(name);
    }
    // Writes the file `name` in the folder and gives its path.
    std::string Write(std::string_view name, std::string_view bytes) const
    {
        const std::string path = File(name);
        WriteBytes(path, bytes);
        return path;
    }

private:
    std::string path_;
};

// Writes `bytes` exactly as they stand, replacing the file.
inline void WriteBytes(const std::string& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.good())
        ADD_FAILURE() << "cannot write " << path;
}

inline std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The names in a folder, sorted.
inline std::vector<std::string> Names(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

inline bool Exists(const std::string& path)
{
    std::error_code error;
    return std::filesystem::exists(path, error);
}

}  // namespace velmar::testing
