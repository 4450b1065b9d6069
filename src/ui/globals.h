#pragma once

#include <QString>

namespace velmar {

class TForm1;
class TForm2;
class TForm3;

// The two file names; empty means no file chosen. Written by the main window
// and the DB generator dialog, read by the conversion command.
extern QString AwlFileName;
extern QString OpFileName;

// The one instance of each window, from start-up to the end.
extern TForm1* Form1;
extern TForm2* Form2;
extern TForm3* Form3;

}  // namespace velmar
