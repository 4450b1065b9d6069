#pragma once

#include <QString>

// Who made the program and where to find it. A distributor who ships a
// build of their own puts their name and address here; nothing else in the
// program names them.
inline constexpr char kProjectAuthors[] = "die Autoren von Velmar";
inline constexpr char kProjectWebAddress[] = "https://example.org/velmar";

// The text of "Über das Programm": four lines separated by CR LF, with no
// line end after the last.
QString AboutText();

// The text of "Über den Urheber".
QString AuthorText();
