// What only Windows has: names with '\' and ':', drive letters, the
// process's command line as one string, error codes from GetLastError, the
// read-only attribute and the sharing that the system enforces on open
// files. Built into the Windows tests only.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/command_line.h"
#include "base/file_names.h"
#include "base/io_error.h"
#include "engine/conversion.h"
#include "generator/fault_db.h"
#include "temp_dir.h"

namespace velmar {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;
using Params = std::vector<std::string>;

TEST(WindowsFileNames, BackslashAndColonDelimitTheName)
{
    struct Case {
        std::string path;
        std::string fileName;  // ExtractFileName
        std::string txt;       // WithTxtExtension
    };
    const Case cases[] = {
        {R"(C:\Projekt\DB13.AWL)", "DB13.AWL", R"(C:\Projekt\DB13.txt)"},
        {R"(C:\proj.v1\quelle)", "quelle", R"(C:\proj.v1\quelle.txt)"},
        {R"(C:\a.b\c.awl)", "c.awl", R"(C:\a.b\c.txt)"},
        {"C:DB13.AWL", "DB13.AWL", "C:DB13.txt"},
        {"C:quelle", "quelle", "C:quelle.txt"},
        {R"(C:\proj.v1\)", "", R"(C:\proj.v1\.txt)"},
        {R"(\\server\freigabe\DB1.awl)", "DB1.awl", R"(\\server\freigabe\DB1.txt)"},
        // '/' is an ordinary character of the name.
        {"C:/proj.v1/quelle", "/proj.v1/quelle", "C:/proj.txt"},
        {"a.b/c", "a.b/c", "a.txt"},
        {"a.b.c", "a.b.c", "a.b.txt"},
        {"DB13.", "DB13.", "DB13.txt"},
        {"\xC4nderung.awl", "\xC4nderung.awl", "\xC4nderung.txt"},  // cp1252
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExtractFileName(c.path), c.fileName) << c.path;
        EXPECT_EQ(WithTxtExtension(c.path), c.txt) << c.path;
    }
}

TEST(WindowsFileNames, ApplicationTitleLowersLettersOfCodePage1252)
{
    const std::pair<std::string, std::string> cases[] = {
        {R"(C:\Programme\Velmar\VELMAR.EXE)", "Velmar"},
        {R"(D:\Tools\TOOL.V2.EXE)", "Tool"},
        {"C:VELMAR-CLI.exe", "Velmar-cli"},
        {"C:\\x\\\xC4RGER\xD6\xDC\xDE\xD7.exe", "\xC4rger\xF6\xFC\xFE\xD7"},  // × stays
        {"C:\\x\\\x8A\x8C\x8E\x9F\xDF.exe", "\x8A\x9C\x9E\xFF\xDF"},
    };
    for (const auto& [path, title] : cases)
        EXPECT_EQ(ApplicationTitle(path), title) << path;
}

// The folder of the running test program, where the probe lies beside it.
std::string ProgramFolder()
{
    char path[MAX_PATH] = {};
    const DWORD n = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path, n);
    return folder.substr(0, folder.find_last_of("\\/") + 1);
}

// Starts the probe with `commandLine` as it stands and gives back what it
// found in the process's command line.
Params ParamsOfChild(const std::string& commandLine, const std::string& outFile)
{
    const std::string probe = ProgramFolder() + "command_line_probe.exe";
    ::DeleteFileA(outFile.c_str());
    ::SetEnvironmentVariableA("VELMAR_PROBE_OUT", outFile.c_str());
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    std::string writable = commandLine;  // CreateProcessA may write into it
    const BOOL started = ::CreateProcessA(probe.c_str(), writable.data(), nullptr, nullptr, FALSE, 0,
                                          nullptr, nullptr, &startup, &process);
    ::SetEnvironmentVariableA("VELMAR_PROBE_OUT", nullptr);
    EXPECT_TRUE(started) << probe << ": " << ::GetLastError();
    if (!started)
        return {};
    ::WaitForSingleObject(process.hProcess, 30000);
    DWORD exitCode = 1;
    ::GetExitCodeProcess(process.hProcess, &exitCode);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    EXPECT_EQ(exitCode, 0u) << commandLine;

    Params params;
    const std::string bytes = ReadBytes(outFile);
    for (std::size_t begin = 0; begin < bytes.size();) {
        const std::size_t end = bytes.find('\0', begin);
        params.push_back(bytes.substr(begin, end - begin));
        begin = end + 1;
    }
    return params;
}

// The real command line of a process, as the system hands it over.
TEST(WindowsCommandLine, ChildProcessSplitsItsOwnCommandLine)
{
    TempDir dir;
    const std::string out = dir.File("params.bin");
    const std::pair<std::string, Params> cases[] = {
        {"velmar a b", {"velmar", "a", "b"}},
        {R"("C:\Program Files\Velmar\velmar.exe" "D:\Projekt 1\DB13.AWL" D:\out.txt)",
         {R"(C:\Program Files\Velmar\velmar.exe)", R"(D:\Projekt 1\DB13.AWL)", R"(D:\out.txt)"}},
        {R"(velmar "" quelle.awl ziel.txt)", {"velmar", "quelle.awl", "ziel.txt"}},
        {R"(velmar a""b "x y"z)", {"velmar", "ab", "x yz"}},
        {"velmar\t quelle.awl  \t ziel.txt  ", {"velmar", "quelle.awl", "ziel.txt"}},
        // A backslash before a quote is an ordinary character here, unlike
        // in the C run-time's argv.
        {R"(velmar "C:\Daten\" ziel.txt)", {"velmar", R"(C:\Daten\)", "ziel.txt"}},
        {R"(velmar "offen bis zum Ende)", {"velmar", "offen bis zum Ende"}},
        {"velmar", {"velmar"}},
    };
    for (const auto& [line, params] : cases) {
        EXPECT_EQ(ParamsOfChild(line, out), params) << line;
        EXPECT_EQ(SplitCommandLine(line), params) << line;
    }
}

// Started in the ANSI code page (CreateProcessA), found in UTF-8 like every
// file name of the program.
TEST(WindowsCommandLine, BytesAboveAsciiArriveAsUtf8)
{
    if (::GetACP() != 1252)
        GTEST_SKIP() << "ANSI code page " << ::GetACP() << ", not 1252";
    TempDir dir;
    EXPECT_EQ(ParamsOfChild("velmar St\xF6rungen.awl \"\xC4nderung 1.txt\"", dir.File("params.bin")),
              (Params{"velmar", "St\xC3\xB6rungen.awl", "\xC3\x84nderung 1.txt"}));
}

TEST(WindowsIoError, GetLastErrorMapsToTheTableOrKeepsItsNumber)
{
    struct Case {
        DWORD error;
        int code;
        const char* text;
    };
    const Case cases[] = {
        {ERROR_FILE_NOT_FOUND, 2, "Datei nicht gefunden"},
        {ERROR_PATH_NOT_FOUND, 3, "Ungültiger Dateiname"},
        {ERROR_INVALID_NAME, 3, "Ungültiger Dateiname"},
        {ERROR_BAD_PATHNAME, 3, "Ungültiger Dateiname"},
        {ERROR_FILENAME_EXCED_RANGE, 3, "Ungültiger Dateiname"},
        {ERROR_INVALID_DRIVE, 3, "Ungültiger Dateiname"},
        {ERROR_TOO_MANY_OPEN_FILES, 4, "Zu viele geöffnete Dateien"},
        {ERROR_ACCESS_DENIED, 5, "Dateizugriff verweigert"},
        {ERROR_SHARING_VIOLATION, 5, "Dateizugriff verweigert"},
        {ERROR_LOCK_VIOLATION, 5, "Dateizugriff verweigert"},
        {ERROR_WRITE_PROTECT, 5, "Dateizugriff verweigert"},
        {ERROR_DISK_FULL, 101, "Zu wenig Speicherplatz"},
        {ERROR_HANDLE_DISK_FULL, 101, "Zu wenig Speicherplatz"},
        // No row of the table: the Windows code stays.
        {ERROR_INVALID_HANDLE, 6, "E/A-Fehler 6"},
        {ERROR_NOT_READY, 21, "E/A-Fehler 21"},
        {ERROR_CRC, 23, "E/A-Fehler 23"},
        {ERROR_WRITE_FAULT, 29, "E/A-Fehler 29"},
        {ERROR_NETNAME_DELETED, 64, "E/A-Fehler 64"},
    };
    for (const Case& c : cases) {
        const IoError e = IoError::FromNative(static_cast<int>(c.error));
        EXPECT_EQ(e.Code(), c.code) << c.error;
        EXPECT_STREQ(e.what(), c.text) << c.error;
    }
}

// Opens as another program would; INVALID_HANDLE_VALUE and its error when
// the system refuses.
struct OtherOpen {
    HANDLE handle = INVALID_HANDLE_VALUE;
    DWORD error = 0;
    OtherOpen(const std::string& path, DWORD access, DWORD share)
    {
        handle = ::CreateFileA(path.c_str(), access, share, nullptr, OPEN_EXISTING, 0, nullptr);
        error = handle == INVALID_HANDLE_VALUE ? ::GetLastError() : 0;
    }
    ~OtherOpen()
    {
        if (handle != INVALID_HANDLE_VALUE)
            ::CloseHandle(handle);
    }
    bool Opened() const { return handle != INVALID_HANDLE_VALUE; }
};

// Both open files of a conversion may be read but not written by others,
// and an attempt to write does not disturb the conversion.
TEST(WindowsSharing, OpenFilesMayBeReadButNotWrittenByOthers)
{
    TempDir dir;
    const std::string awl = dir.File("DB13.AWL");
    const std::string op = dir.File("DB13.txt");
    const std::string source = "STRUCT\r\n Stoer_0009 : BOOL ; //eins\r\n Stoer_0010 : BOOL ; //zwei\r\nEND_STRUCT\r\n";
    WriteBytes(awl, source);
    Conversion conversion;
    ASSERT_EQ(conversion.OpenConversion(awl, op), 0);
    ASSERT_EQ(conversion.ConvertStep(), 0);  // STRUCT
    ASSERT_EQ(conversion.ConvertStep(), 0);  // the first message
    // The import is written to a temporary file beside it until the end.
    std::string writing;
    for (const std::string& name : testing::Names(dir.Path())) {
        if (name.rfind(".DB13.txt.velmar-", 0) == 0)
            writing = dir.File(name);
    }
    ASSERT_FALSE(writing.empty());

    struct Case {
        const std::string* path;
        DWORD access;
        DWORD share;
        DWORD error;  // 0: opens
    };
    constexpr DWORD kAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    const Case cases[] = {
        {&awl, GENERIC_WRITE, kAll, ERROR_SHARING_VIOLATION},
        {&awl, GENERIC_READ | GENERIC_WRITE, kAll, ERROR_SHARING_VIOLATION},
        {&awl, GENERIC_READ, kAll, 0},
        {&awl, GENERIC_READ, FILE_SHARE_READ, 0},
        {&writing, GENERIC_WRITE, kAll, ERROR_SHARING_VIOLATION},
        {&writing, GENERIC_READ, kAll, 0},
        // Only a reader that lets the writer go on may open it.
        {&writing, GENERIC_READ, FILE_SHARE_READ, ERROR_SHARING_VIOLATION},
    };
    for (const Case& c : cases) {
        const OtherOpen other(*c.path, c.access, c.share);
        EXPECT_EQ(other.error, c.error) << *c.path << " access " << c.access << " share " << c.share;
    }
    // Nor can the open source be replaced, removed or chosen as another
    // conversion's import file.
    EXPECT_FALSE(::DeleteFileA(awl.c_str()));
    EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    Conversion second;
    EXPECT_EQ(second.OpenConversion(op, awl), -1);

    std::int32_t total = 0;
    while (conversion.Converting())
        total = conversion.ConvertStep();
    EXPECT_EQ(total, 2);
    EXPECT_EQ(ReadBytes(awl), source);
    EXPECT_EQ(ReadBytes(op), ":N: 0009\r\n:T: \"eins\"\r\n:N: 0010\r\n:T: \"zwei\"\r\n");
    // Closed: others may write both again.
    EXPECT_TRUE(OtherOpen(awl, GENERIC_WRITE, 0).Opened());
    EXPECT_TRUE(OtherOpen(op, GENERIC_WRITE, 0).Opened());
}

TEST(WindowsSharing, ASourceThatAnotherProgramWritesIsNotOpened)
{
    TempDir dir;
    const std::string awl = dir.File("DB13.AWL");
    WriteBytes(awl, "STRUCT\r\n");
    const OtherOpen writer(awl, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
    ASSERT_TRUE(writer.Opened());
    Conversion conversion;
    EXPECT_EQ(conversion.OpenConversion(awl, dir.File("DB13.txt")), -1);
    EXPECT_FALSE(testing::Exists(dir.File("DB13.txt")));
}

// Read-only is the attribute on Windows: neither a conversion nor the
// generator replaces such a file.
TEST(WindowsReadOnly, AttributeRefusesEveryWriter)
{
    TempDir dir;
    const std::string awl = dir.File("DB13.AWL");
    WriteBytes(awl, "STRUCT\r\n Stoer_0009 : BOOL ; //eins\r\n");
    const std::string kept = "schreibgesch\xFCtzt\r\n";
    const std::string readOnly = dir.File("ro.txt");
    WriteBytes(readOnly, kept);
    ASSERT_TRUE(::SetFileAttributesA(readOnly.c_str(), FILE_ATTRIBUTE_READONLY));

    Conversion conversion;
    EXPECT_EQ(conversion.OpenConversion(awl, readOnly), -1);
    EXPECT_EQ(WriteFaultDb(readOnly, "DB1", 16), 2);
    EXPECT_EQ(ReadBytes(readOnly), kept);
    EXPECT_TRUE(::GetFileAttributesA(readOnly.c_str()) & FILE_ATTRIBUTE_READONLY);

    // Without the attribute the same file is replaced.
    ASSERT_TRUE(::SetFileAttributesA(readOnly.c_str(), FILE_ATTRIBUTE_NORMAL));
    ASSERT_EQ(conversion.OpenConversion(awl, readOnly), 0);
    while (conversion.Converting())
        conversion.ConvertStep();
    EXPECT_EQ(ReadBytes(readOnly), ":N: 0009\r\n:T: \"eins\"\r\n");
}

// An existing import file keeps its former content, readable by others,
// until the conversion ends; then it is replaced whole (MoveFileEx) and no
// temporary file stays behind.
TEST(WindowsReplacement, FormerImportStaysUntilTheConversionEnds)
{
    TempDir dir;
    const std::string awl = dir.File("DB13.AWL");
    const std::string op = dir.File("DB13.txt");
    WriteBytes(awl, "STRUCT\r\n Stoer_0009 : BOOL ; //neu\r\nEND_STRUCT\r\n");
    WriteBytes(op, "alter Inhalt\r\n");
    Conversion conversion;
    ASSERT_EQ(conversion.OpenConversion(awl, op), 0);
    ASSERT_EQ(conversion.ConvertStep(), 0);
    ASSERT_EQ(conversion.ConvertStep(), 0);
    EXPECT_EQ(ReadBytes(op), "alter Inhalt\r\n");
    while (conversion.Converting())
        conversion.ConvertStep();
    EXPECT_EQ(ReadBytes(op), ":N: 0009\r\n:T: \"neu\"\r\n");
    EXPECT_EQ(testing::Names(dir.Path()), (std::vector<std::string>{"DB13.AWL", "DB13.txt"}));
}

// Restores the current folder when the test ends.
class CurrentFolder {
public:
    explicit CurrentFolder(const std::string& folder)
    {
        char old[MAX_PATH] = {};
        ::GetCurrentDirectoryA(MAX_PATH, old);
        former_ = old;
        EXPECT_TRUE(::SetCurrentDirectoryA(folder.c_str())) << folder;
    }
    ~CurrentFolder() { ::SetCurrentDirectoryA(former_.c_str()); }

private:
    std::string former_;
};

// Full names with a drive letter, names relative to the drive's current
// folder ("C:DB13.AWL"), and several spellings of one file.
TEST(WindowsDriveLetters, NamesWithADriveConvertAndTellOneFile)
{
    TempDir dir;
    char full[MAX_PATH] = {};
    ASSERT_GT(::GetFullPathNameA(dir.Path().c_str(), MAX_PATH, full, nullptr), 0u);
    const std::string folder = full;
    ASSERT_GE(folder.size(), 3u);
    ASSERT_EQ(folder[1], ':') << folder;
    const std::string drive = folder.substr(0, 2);
    WriteBytes(folder + "\\DB13.AWL", "STRUCT\r\n Stoer_0009 : BOOL ; //eins\r\nEND_STRUCT\r\n");
    const CurrentFolder inside(folder);

    const std::string driveRelative = drive + "DB13.AWL";
    EXPECT_TRUE(FileExists(driveRelative));
    EXPECT_TRUE(FileExists(folder + "\\DB13.AWL"));
    EXPECT_FALSE(FileExists(drive + "\\"));  // the root is a folder
    ASSERT_TRUE(FileIdOf(driveRelative).has_value());
    // Letter case, '/' and ".." spell the same file.
    const std::string spellings[] = {folder + "\\db13.awl", folder + "/DB13.AWL",
                                     folder + "\\.\\DB13.AWL", drive + ".\\DB13.AWL"};
    for (const std::string& spelling : spellings)
        EXPECT_EQ(FileIdOf(spelling), FileIdOf(driveRelative)) << spelling;

    // The import file named after the source, relative to the drive.
    Conversion conversion;
    ASSERT_EQ(conversion.OpenConversion(driveRelative, WithTxtExtension(driveRelative)), 0);
    while (conversion.Converting())
        conversion.ConvertStep();
    EXPECT_EQ(ReadBytes(folder + "\\DB13.txt"), ":N: 0009\r\n:T: \"eins\"\r\n");
    // Another spelling of the source is still the source.
    EXPECT_EQ(conversion.OpenConversion(driveRelative, folder + "\\db13.awl"), -1);
    // A drive that does not exist.
    EXPECT_EQ(WriteFaultDb("Q:\\gibt\\es\\nicht.awl", "DB1", 16), 2);
}

}  // namespace
}  // namespace velmar
