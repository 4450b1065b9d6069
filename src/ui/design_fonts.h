#pragma once

class QWidget;

namespace velmar {

// The stored designs give each control's font as a character height in
// pixels (dynamic property "fontPixelSize", and "fontFixedPitch" for a
// fixed-pitch font). This applies them to `root` and every widget inside it,
// with a common sans-serif or monospace face in place of the original one.
void ApplyDesignFonts(QWidget* root);

}  // namespace velmar
