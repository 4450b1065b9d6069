#pragma once

#include <stdexcept>
#include <string>

namespace velmar {

std::string IoErrorText(int code);

// A failed read, write, end-of-input test or close. Code and text follow the
// run-time library's table; a native error code (errno, GetLastError) whose
// meaning has no row there keeps its own number and reads "E/A-Fehler N".
class IoError : public std::runtime_error {
public:
    IoError(int code, const std::string& text);

    // Maps a native error code (platform::IoErrorCode): not found 2, bad
    // name 3, too many open files 4, access denied / read-only file system
    // 5, no space or quota 101.
    static IoError FromNative(int nativeError);
    // One of the program's own codes with its text.
    static IoError Own(int code) { return IoError(code, IoErrorText(code)); }

    int Code() const noexcept { return code_; }

private:
    int code_;
};

// What the user is told when memory runs out (std::bad_alloc), UTF-8 and
// without allocating.
inline constexpr const char kOutOfMemoryText[] =
    "Zu wenig Arbeitsspeicher: eine Zeile der Quelle ist zu lang oder endet nie";

// Codes of the program's own I/O errors, outside the table and outside
// the native codes the platforms give.
inline constexpr int kSourceChangedCode = 150;   // "Quelldatei wurde während der Konvertierung geändert"
inline constexpr int kTooManyMessagesCode = 151; // "Zu viele Meldungen ..."

// The table's text for a code (UTF-8), "E/A-Fehler N" for any other.
std::string IoErrorText(int code);

// The error box's rule: a "." is appended when the last character is
// greater than "." in character code order.
std::string WithFullStop(std::string text);

}  // namespace velmar
