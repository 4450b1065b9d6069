#pragma once

#include <QStringList>

namespace velmar {

// The process's command line as parameters; element 0 is the program, 1 the
// AWL source, 2 the import file: velmar::ProgramParameters over the
// arguments that Qt leaves after taking its own options.
QStringList ProgramCommandLine();

// Creates the main window (which takes parameters 1 and 2), then the DB
// generator dialog and the quick guide window, both hidden.
void CreateWindows(const QStringList& commandLine);

// Destroys the three windows and empties both file names.
void DestroyWindows();

// The whole run inside an existing application object: the windows, the
// message loop until the main window closes, and the clean-up.
int RunVelmar(const QStringList& commandLine);

}  // namespace velmar
