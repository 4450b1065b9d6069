#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace velmar {

// A file name (UTF-8 on every system) as a std::filesystem path and back;
// std::string would take the ANSI code page on Windows.
std::filesystem::path PathOf(const std::string& name);
std::string NameOf(const std::filesystem::path& path);

// Path delimiters of the platform: '/' on POSIX, '\' and ':' on Windows.
bool IsPathDelimiter(char c) noexcept;

// True only for an existing file; a folder or a missing name gives false.
bool FileExists(const std::string& path);
// True only for an existing plain file: no folder, device, FIFO or socket.
bool IsRegularFile(const std::string& path);

// Identity of a file on disk, to tell two spellings of one file.
struct FileId {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const FileId&) const = default;
};
std::optional<FileId> FileIdOf(const std::string& path);
// The file behind standard output, when it has one.
std::optional<FileId> StandardOutputId();

// True for an existing folder.
bool IsFolder(const std::string& path);

// Why `path`, which FileExists refuses, cannot be read as `what` ("Tabelle",
// "Vorlage"): "Tabelle X ist ein Ordner, keine Datei" or "Tabelle X
// existiert nicht!".
std::string MissingFileReason(std::string_view what, const std::string& path);

// True when `path` names the file that standard output is open on (also
// "/dev/stdout", or the file that output was redirected to).
bool IsStandardOutput(const std::string& path);

// The name with its extension changed to ".txt": the part from the last '.'
// behind the last delimiter is replaced; without such a dot ".txt" is
// appended. A dot in a folder name is never an extension.
std::string WithTxtExtension(const std::string& name);
// The same rule for another extension (with its dot, e.g. ".csv").
std::string WithExtension(const std::string& name, std::string_view extension);

// The part behind the last delimiter.
std::string ExtractFileName(const std::string& path);

// The program file's name without folder and without everything from its
// first '.', every letter after the first in lower case ("TOOL.V2.EXE" gives
// "Tool").
std::string ApplicationTitle(const std::string& programPath);

}  // namespace velmar
