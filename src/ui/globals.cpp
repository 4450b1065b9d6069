/*
 * Defines the shared file names, empty at first, and null window pointers.
 */
#include "ui/globals.h"

namespace velmar {

QString AwlFileName;
QString OpFileName;

TForm1* Form1 = nullptr;
TForm2* Form2 = nullptr;
TForm3* Form3 = nullptr;

}  // namespace velmar
