#pragma once

#include <QIcon>

namespace velmar {

// Button pictures, drawn here at 18 x 18 pixels; Qt derives the grey look of
// a disabled button from them.
QIcon CloseDoorIcon();  // an open door under a green light
QIcon CheckMarkIcon();  // a green check mark

}  // namespace velmar
