#pragma once

#include <QProxyStyle>

namespace velmar {

// The program's style: the platform's own, except that the push button with
// the keyboard focus always wears a dotted frame inside its edge. Qt's
// styles show the focus only once the user has moved it by keyboard, and
// then in the same way as the default-button look, so the button that Enter
// would press right after the start looked like any other.
// A read-only text box (the green title boxes) shows only a thin cursor
// when it has the focus; it gets a frame two pixels wider than the base
// style's, and a dotted line in it while it has the focus.
class VisibleFocusStyle : public QProxyStyle {
    Q_OBJECT
public:
    using QProxyStyle::QProxyStyle;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
};

// Enables or disables `control`. When it had the focus and is disabled, the
// focus goes to `next`, the control the Enter rule leads to, not to
// whatever follows in the tab order (Qt's choice, often a read-only box).
void SetEnabledKeepingFocus(QWidget* control, bool enabled, QWidget* next);

}  // namespace velmar
