/*
 * Fixes how native error numbers become an IoError with a code and a German text, and how such a
 * text is closed with a full stop. FromNative folds several errno values into one table code,
 * IoErrorText gives the text for a code, and WithFullStop looks at nothing but the end of the
 * string it gets.
 */
#include "base/io_error.h"

#include <cerrno>
#include <gtest/gtest.h>

namespace velmar {
namespace {

#ifndef _WIN32  // errno codes; the GetLastError table is in windows_test.cpp
TEST(IoError, ErrnoMapsToTheTableOrKeepsItsNumber)
{
    struct Case {
        int err;
        int code;
        const char* text;
    };
    // On Linux EIO and EACCES both end up with Code() 5 and differ only in their text. The last
    // rows spell the numbers out, so they need a platform where EBUSY is 16, EXDEV 18 and EINVAL
    // 22.
    const Case cases[] = {
        {ENOENT, 2, "Datei nicht gefunden"},
        {ENAMETOOLONG, 3, "Ungültiger Dateiname"},
        {ENOTDIR, 3, "Ungültiger Dateiname"},
        {ELOOP, 3, "Ungültiger Dateiname"},
        {EMFILE, 4, "Zu viele geöffnete Dateien"},
        {ENFILE, 4, "Zu viele geöffnete Dateien"},
        {EACCES, 5, "Dateizugriff verweigert"},
        {EPERM, 5, "Dateizugriff verweigert"},
        {EROFS, 5, "Dateizugriff verweigert"},
        {EISDIR, 5, "Dateizugriff verweigert"},
        {ENOSPC, 101, "Zu wenig Speicherplatz"},
        {EDQUOT, 101, "Zu wenig Speicherplatz"},
        // No row of the table: the number stays, also where it equals a
        // table code (EIO is 5 on Linux).
        {EIO, EIO, "E/A-Fehler 5"},
        {EBUSY, EBUSY, "E/A-Fehler 16"},
        {EXDEV, EXDEV, "E/A-Fehler 18"},
        {EINVAL, EINVAL, "E/A-Fehler 22"},
    };
    for (const auto& c : cases) {
        const IoError e = IoError::FromNative(c.err);
        EXPECT_EQ(e.Code(), c.code) << c.err;
        EXPECT_STREQ(e.what(), c.text) << c.err;
    }
}
#endif

TEST(IoError, TableTexts)
{
    EXPECT_EQ(IoErrorText(100), "Versuch hinter dem Dateiende zu lesen");
    EXPECT_EQ(IoErrorText(106), "Ungültige numerische Eingabe");
    EXPECT_EQ(IoErrorText(101), "Zu wenig Speicherplatz");
    // Codes without a text of their own fall back to the prefix and the signed number, so no code
    // gives an empty text here.
    EXPECT_EQ(IoErrorText(7), "E/A-Fehler 7");
    EXPECT_EQ(IoErrorText(-1), "E/A-Fehler -1");
}

TEST(IoError, FullStopOnlyBehindCharactersAboveTheDot)
{
    struct Case {
        std::string in;
        std::string out;
    };
    // The last byte decides, and it has to be compared as unsigned: "ü" ends in 0xBC, which as a
    // signed char would be negative and so below '.' (0x2E). An empty string has no last byte and
    // stays empty.
    const Case cases[] = {
        {"Zu wenig Speicherplatz", "Zu wenig Speicherplatz."},
        {"E/A-Fehler 5", "E/A-Fehler 5."},
        {"schon.", "schon."},
        {"Achtung!", "Achtung!"},   // '!' is below '.'
        {"a-", "a-"},               // '-' is below '.'
        {"a/", "a/."},              // '/' is above '.'
        {"'abc' ist kein gültiger Integerwert", "'abc' ist kein gültiger Integerwert."},
        {"Größe ü", "Größe ü."},    // last byte of a UTF-8 sequence, above 0x7F
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WithFullStop(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace velmar
