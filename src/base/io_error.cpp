/*
 * Builds I/O errors with a code and a German text. FromNative translates a system error through
 * the platform layer and picks the text by the resulting code; a code without a text falls back to
 * a generic one with its number.
 */
#include "base/io_error.h"

#include "base/platform.h"

namespace velmar {

namespace {

std::string GenericText(int code)
{
    return "E/A-Fehler " + std::to_string(code);
}

}  // namespace

IoError::IoError(int code, const std::string& text) : std::runtime_error(text), code_(code) {}

IoError IoError::FromNative(int nativeError)
{
    // A native code without a row keeps its number, also where it equals a
    // row's code (errno 100 is not "past the end of the file").
    const int code = platform::IoErrorCode(nativeError);
    // 0 means that the native code has no row. Going through IoErrorText here would give errno 100
    // the end-of-file text.
    if (code == 0)
        return IoError(nativeError, GenericText(nativeError));
    return IoError(code, IoErrorText(code));
}

std::string IoErrorText(int code)
{
    switch (code) {
    case 2:
        return "Datei nicht gefunden";
    case 3:
        return "Ungültiger Dateiname";
    case 4:
        return "Zu viele geöffnete Dateien";
    case 5:
        return "Dateizugriff verweigert";
    case 100:
        return "Versuch hinter dem Dateiende zu lesen";
    case 101:
        return "Zu wenig Speicherplatz";
    case 106:
        return "Ungültige numerische Eingabe";
    case kSourceChangedCode:
        return "Quelldatei wurde während der Konvertierung geändert";
    case kTooManyMessagesCode:
        return "Zu viele Meldungen: mehr als 2147483647 passen nicht in die Importdatei";
    default:
        return GenericText(code);
    }
}

std::string WithFullStop(std::string text)
{
    // Compared as unsigned so that a text ending in a UTF-8 letter gets its stop. '!' and ')' sort
    // below '.' and get none, while '?' does.
    if (!text.empty() && static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.'))
        text.push_back('.');
    return text;
}

}  // namespace velmar
