#include "base/file_names.h"

#include "base/platform.h"

namespace velmar {

bool IsPathDelimiter(char c) noexcept
{
#ifdef _WIN32
    return c == '\\' || c == ':';
#else
    return c == '/';
#endif
}

bool FileExists(const std::string& path)
{
    platform::FileInfo info;
    return !path.empty() && platform::InfoOfPath(path, info) == 0 && !info.folder;
}

std::optional<FileId> FileIdOf(const std::string& path)
{
    platform::FileInfo info;
    if (path.empty() || platform::InfoOfPath(path, info) != 0)
        return std::nullopt;
    return FileId{info.device, info.inode};
}

bool IsStandardOutput(const std::string& path)
{
    platform::FileInfo out;
    if (platform::InfoOf(platform::StandardHandle(1), out) != 0)
        return false;
    return FileIdOf(path) == FileId{out.device, out.inode};
}

std::optional<FileId> StandardOutputId()
{
    platform::FileInfo info;
    if (platform::InfoOf(platform::StandardHandle(1), info) != 0)
        return std::nullopt;
    return FileId{info.device, info.inode};
}

bool IsFolder(const std::string& path)
{
    platform::FileInfo info;
    return !path.empty() && platform::InfoOfPath(path, info) == 0 && info.folder;
}

namespace {

// Position of the last delimiter, or npos.
std::size_t LastDelimiter(const std::string& path)
{
    for (std::size_t i = path.size(); i > 0; --i) {
        if (IsPathDelimiter(path[i - 1]))
            return i - 1;
    }
    return std::string::npos;
}

}  // namespace

std::string WithTxtExtension(const std::string& name)
{
    return WithExtension(name, ".txt");
}

std::string WithExtension(const std::string& name, std::string_view extension)
{
    for (std::size_t i = name.size(); i > 0; --i) {
        const char c = name[i - 1];
        if (c == '.')
            return name.substr(0, i - 1).append(extension);
        if (IsPathDelimiter(c))
            break;
    }
    return std::string(name).append(extension);
}

std::string ExtractFileName(const std::string& path)
{
    const std::size_t delimiter = LastDelimiter(path);
    return delimiter == std::string::npos ? path : path.substr(delimiter + 1);
}

std::string ApplicationTitle(const std::string& programPath)
{
    std::string title = ExtractFileName(programPath);
    if (const auto dot = title.find('.'); dot != std::string::npos)
        title.erase(dot);
    // ASCII letters only: on POSIX the path's bytes are UTF-8.
    for (std::size_t i = 1; i < title.size(); ++i) {
        if (title[i] >= 'A' && title[i] <= 'Z')
            title[i] = static_cast<char>(title[i] - 'A' + 'a');
    }
    return title;
}

}  // namespace velmar
