#pragma once

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>

namespace velmar::testing {

// A new, empty folder "<prefix>-XXXXXXXX" under the system's temporary
// folder; aborts when none can be made.
inline std::filesystem::path MakeTempFolder(std::string_view prefix)
{
    static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::random_device seed;
    std::mt19937 random(seed());
    std::uniform_int_distribution<int> pick(0, 35);
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name(prefix);
        name += '-';
        for (int i = 0; i < 8; ++i)
            name += kDigits[pick(random)];
        std::error_code error;
        if (std::filesystem::create_directory(base / name, error))
            return base / name;
    }
    std::abort();
}

// Takes every write permission away; on Windows that sets the read-only
// attribute.
inline bool MakeReadOnly(const std::filesystem::path& path)
{
    std::error_code error;
    std::filesystem::permissions(path,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                     std::filesystem::perms::others_read,
                                 error);
    return !error;
}

// Gives the owner the write permission back (before a folder is removed).
inline void MakeWritable(const std::filesystem::path& path)
{
    std::error_code error;
    std::filesystem::permissions(path, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add, error);
}

// Removes the folder with everything in it, read-only files too (which
// Windows would not delete).
inline void RemoveTempFolder(const std::filesystem::path& path)
{
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path, error))
        MakeWritable(entry.path());
    std::filesystem::remove_all(path, error);
}

}  // namespace velmar::testing
