#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>

namespace velmar::testing {

// A fresh folder per test, removed afterwards.
class TempFolder {
public:
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "velmar-check-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // Writes `bytes` exactly as they stand and gives the file's path.
    std::string Write(const std::string& name, std::string_view bytes) const
    {
        const std::string path = Path(name);
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    std::string Path(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

inline std::string ReadBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A fault-message DB as exported: six header lines ("  STRUCT" is line 6),
// so the first declaration line is line 7; CR LF throughout.
inline std::string Block(std::initializer_list<std::string_view> declarations)
{
    std::string s = "DATA_BLOCK DB13\r\nTITLE = \r\nVERSION : 0.1\r\n\r\n\r\n  STRUCT\r\n";
    for (std::string_view line : declarations) {
        s.append(line).append("\r\n");
    }
    s += "  END_STRUCT ;\r\nBEGIN\r\n   Stoer_0009 := FALSE;\r\nEND_DATA_BLOCK\r\n";
    return s;
}

}  // namespace velmar::testing
