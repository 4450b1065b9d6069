/*
 * Gives the code that drives libxlsxwriter its German messages, its column widths and a guard that
 * keeps standard error silent while it lives. The guard keeps what the platform returned on
 * silencing and hands it back on destruction, so its scope has to enclose the library calls. The
 * text and width functions keep no state.
 */
#include "export/xlsx_library.h"

#include <algorithm>

#include "base/io_error.h"
#include "base/numbers.h"
#include "base/platform.h"
#include "table/spreadsheet_limits.h"

namespace velmar {

QuietLibrary::QuietLibrary() : saved_(platform::SilenceStandardError()) {}

QuietLibrary::~QuietLibrary()
{
    platform::RestoreStandardError(saved_);
}

std::string ErrorText(lxw_error error, int systemError)
{
    std::string text;
    switch (error) {
    case LXW_ERROR_MEMORY_MALLOC_FAILED:
        // Returns at once, so no system reason is appended.
        return "zu wenig Arbeitsspeicher";
    case LXW_ERROR_CREATING_XLSX_FILE:
        text = "die Datei lässt sich nicht anlegen";
        break;
    case LXW_ERROR_CREATING_TMPFILE:
        text = "eine temporäre Datei lässt sich nicht anlegen";
        break;
    case LXW_ERROR_READING_TMPFILE:
        text = "eine temporäre Datei lässt sich nicht lesen";
        break;
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_PARAMETER_ERROR:
    case LXW_ERROR_ZIP_BAD_ZIP_FILE:
    case LXW_ERROR_ZIP_INTERNAL_ERROR:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
        text = "das Packen der Arbeitsmappe ist fehlgeschlagen";
        break;
    default:
        text = "Fehler " + IntToStr(static_cast<int>(error)) + " der Bibliothek libxlsxwriter";
        break;
    }
    if (systemError != 0)
        text += " (" + std::string(IoError::FromNative(systemError).what()) + ")";
    return text;
}

std::size_t Characters(std::string_view utf8) noexcept
{
    // Counts the bytes that do not continue a character: "Größe" has 7 bytes and gives 5.
    return static_cast<std::size_t>(std::count_if(
        utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

double ColumnWidth(std::size_t characters) noexcept
{
    // 8 characters give 10, 250 give 102.
    return static_cast<double>(std::min(characters, kMaxWidth) + 2);
}

std::string CellTooLong()
{
    return "Text länger als " + IntToStr(static_cast<std::int64_t>(kMaxCellCharacters)) +
           " Zeichen, mehr fasst eine Zelle nicht";
}

}  // namespace velmar
