/*
 * Converts names to paths and back, asks the platform about files and takes names apart. The
 * queries by path share one pattern: an empty path or a nonzero result from the platform call
 * counts as no file, and the FileInfo is read just after a zero result. The functions for
 * extensions, file names and titles work on the string alone and do not touch the disk.
 */
#include "base/file_names.h"

#include "base/platform.h"
#include "base/same_file.h"

namespace velmar {

bool IsPathDelimiter(char c) noexcept
{
#ifdef _WIN32
    return c == '\\' || c == ':';
#else
    return c == '/';
#endif
}

std::filesystem::path PathOf(const std::string& name)
{
    // Going through u8string makes the library take the bytes as UTF-8; a plain std::string would
    // be read in the platform's narrow encoding, which on Windows is a code page.
    return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

std::string NameOf(const std::filesystem::path& path)
{
    const std::u8string name = path.u8string();
    return std::string(name.begin(), name.end());
}

bool FileExists(const std::string& path)
{
    platform::FileInfo info;
    return !path.empty() && platform::InfoOfPath(path, info) == 0 && !info.folder;
}

bool IsRegularFile(const std::string& path)
{
    platform::FileInfo info;
    return !path.empty() && platform::InfoOfPath(path, info) == 0 && info.regular;
}

std::optional<FileId> FileIdOf(const std::string& path)
{
    platform::FileInfo info;
    if (path.empty() || platform::InfoOfPath(path, info) != 0)
        return std::nullopt;
    return IdOf(info);
}

bool IsStandardOutput(const std::string& path)
{
    platform::FileInfo out;
    if (platform::InfoOf(platform::StandardHandle(1), out) != 0)
        return false;
    return FileIdOf(path) == IdOf(out);
}

std::optional<FileId> StandardOutputId()
{
    platform::FileInfo info;
    if (platform::InfoOf(platform::StandardHandle(1), info) != 0)
        return std::nullopt;
    return IdOf(info);
}

bool IsFolder(const std::string& path)
{
    platform::FileInfo info;
    return !path.empty() && platform::InfoOfPath(path, info) == 0 && info.folder;
}

// Expects a path already found not to be a usable file: anything but a folder, even an existing
// file, is reported as not existing.
std::string MissingFileReason(std::string_view what, const std::string& path)
{
    const std::string named = std::string(what) + " " + path;
    return IsFolder(path) ? named + " ist ein Ordner, keine Datei" : named + " existiert nicht!";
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

// On Windows the path is in code page 1252, whose letters with accents
// have their lower-case forms too; on POSIX its bytes are UTF-8, so only
// ASCII letters change.
unsigned char LowerCase(unsigned char c) noexcept
{
    if (c >= 'A' && c <= 'Z')
        return static_cast<unsigned char>(c - 'A' + 'a');
#ifdef _WIN32
    // 0xD7 is left out because adding 0x20 would turn × into ÷ (0xF7). Ä, 0xC4, becomes 0xE4.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)  // À..Þ without ×
        return static_cast<unsigned char>(c + 0x20);
    switch (c) {
    case 0x8A:  // Š
    case 0x8C:  // Œ
    case 0x8E:  // Ž
        return static_cast<unsigned char>(c + 0x10);
    case 0x9F:  // Ÿ
        return 0xFF;
    default:
        break;
    }
#endif
    return c;
}

}  // namespace

std::string WithTxtExtension(const std::string& name)
{
    return WithExtension(name, ".txt");
}

std::string WithExtension(const std::string& name, std::string_view extension)
{
    // Stopping at a delimiter keeps a dot in a folder name from being cut: on POSIX "a.b/c" with
    // ".txt" gives "a.b/c.txt", while "x.tar.gz" loses just its last part and gives "x.tar.txt".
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
    // Cuts at the first dot, unlike WithExtension, so "Tool.1.exe" gives "Tool".
    if (const auto dot = title.find('.'); dot != std::string::npos)
        title.erase(dot);
    // Starting at 1 keeps the first character as it is: "TOOL" becomes "Tool". An empty title
    // skips the loop.
    for (std::size_t i = 1; i < title.size(); ++i)
        title[i] = static_cast<char>(LowerCase(static_cast<unsigned char>(title[i])));
    return title;
}

}  // namespace velmar
