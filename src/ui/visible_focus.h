#pragma once

#include <QProxyStyle>

namespace velmar {

// The program's style: the platform's own, except that the push button with
// the keyboard focus always wears a dotted frame inside its edge. Qt's
// styles show the focus only once the user has moved it by keyboard, and
// then in the same way as the default-button look, so the button that Enter
// would press right after the start looked like any other.
class VisibleFocusStyle : public QProxyStyle {
    Q_OBJECT
public:
    using QProxyStyle::QProxyStyle;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
};

}  // namespace velmar
