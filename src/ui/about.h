#pragma once

#include <QString>

namespace velmar {

// Who made the program and how to reach them. The distributor sets them when
// building (CMake cache variables VELMAR_AUTHOR, VELMAR_ADDRESS, VELMAR_PHONE,
// VELMAR_WEB); nothing else in the program names them.
struct AuthorDetails {
    QString author;
    QString address;  // postal address
    QString phone;
    QString web;
};

// The details this build was configured with.
AuthorDetails BuiltInAuthorDetails();

// The text of "Über das Programm": four lines separated by CR LF, with no
// line end after the last.
QString AboutText();

// The text of "Über den Urheber": the program's name, then an empty line and
// one line for each detail that is set, in the order of AuthorDetails;
// separated by CR LF.
QString AuthorText(const AuthorDetails& details = BuiltInAuthorDetails());

}  // namespace velmar
