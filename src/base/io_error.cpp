#include "base/io_error.h"

#include <cerrno>

namespace velmar {

namespace {

// errno values whose meaning matches a row of the table. A name the file
// system cannot take (too long, a file used as a folder, a symlink loop, a
// byte sequence it rejects) counts as an invalid file name; a folder opened
// for writing is an access that is refused.
int TableCode(int err) noexcept
{
    switch (err) {
    case ENOENT:
        return 2;
    case ENAMETOOLONG:
    case ENOTDIR:
    case ELOOP:
    case EILSEQ:
        return 3;
    case EMFILE:
    case ENFILE:
        return 4;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return 5;
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return 101;
    default:
        return 0;
    }
}

std::string GenericText(int code)
{
    return "E/A-Fehler " + std::to_string(code);
}

}  // namespace

IoError::IoError(int code, const std::string& text) : std::runtime_error(text), code_(code) {}

IoError IoError::FromErrno(int err)
{
    const int code = TableCode(err);
    if (code == 0)
        return IoError(err, GenericText(err));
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
    default:
        return GenericText(code);
    }
}

std::string WithFullStop(std::string text)
{
    if (!text.empty() && static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.'))
        text.push_back('.');
    return text;
}

}  // namespace velmar
