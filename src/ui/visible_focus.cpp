/*
 * Draws the program's own focus look on push buttons and read-only text boxes and hands the rest
 * to the base style. For a text box two overrides must agree: pixelMetric reports a wider frame,
 * so the box leaves room for it, and drawPrimitive paints that room. Both ask IsReadOnlyTextBox,
 * so a box that fails the test keeps the base width and the base frame. SetEnabledKeepingFocus
 * stands apart from the style and moves the focus itself.
 */
#include "ui/visible_focus.h"

#include <QPainter>
#include <QPen>
#include <QPlainTextEdit>
#include <QStyleOptionButton>
#include <QTextEdit>

namespace velmar {

namespace {

constexpr int kBoxFocusFrame = 2;

bool IsReadOnlyTextBox(const QWidget* widget)
{
    if (const auto* edit = qobject_cast<const QTextEdit*>(widget))
        return edit->isReadOnly() && edit->focusPolicy() != Qt::NoFocus;
    if (const auto* edit = qobject_cast<const QPlainTextEdit*>(widget))
        return edit->isReadOnly() && edit->focusPolicy() != Qt::NoFocus;
    // A null widget ends here too, because qobject_cast of null gives null; after a true result
    // the widget can be dereferenced.
    return false;
}

}  // namespace

void VisibleFocusStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                    const QWidget* widget) const
{
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
    if (element != CE_PushButton || !button || !(button->state & State_HasFocus)) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    // The base style draws the button without a focus look of its own, so
    // that no style shows two.
    QStyleOptionButton plain = *button;
    plain.state &= ~State_HasFocus;
    QProxyStyle::drawControl(element, &plain, painter, widget);

    constexpr int kInset = 3;
    painter->save();
    painter->setPen(QPen(button->palette.color(QPalette::ButtonText), 1, Qt::DotLine));
    painter->setBrush(Qt::NoBrush);
    painter->setRenderHint(QPainter::Antialiasing, false);
    // A one-pixel pen draws the right and bottom lines one pixel beyond the rectangle, hence the
    // extra 1: on an 80 x 24 button the frame runs from 3 to 76 across and 3 to 20 down.
    painter->drawRect(button->rect.adjusted(kInset, kInset, -kInset - 1, -kInset - 1));
    painter->restore();
}

int VisibleFocusStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    const int base = QProxyStyle::pixelMetric(metric, option, widget);
    return metric == PM_DefaultFrameWidth && IsReadOnlyTextBox(widget) ? base + kBoxFocusFrame : base;
}

void VisibleFocusStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                      const QWidget* widget) const
{
    if (element != PE_Frame || !IsReadOnlyTextBox(widget)) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    // The base frame outside, the box's own background in the room added.
    const int inset = kBoxFocusFrame;
    QStyleOption outer = *option;
    QProxyStyle::drawPrimitive(element, &outer, painter, widget);
    // The qualified call bypasses the override above and gives the width without the addition.
    // With a base width of 1, the room starts 1 pixel inside the edge and the ring ends at 3, the
    // width pixelMetric reports.
    const int baseWidth = QProxyStyle::pixelMetric(PM_DefaultFrameWidth, option, widget);
    const QRect room = option->rect.adjusted(baseWidth, baseWidth, -baseWidth, -baseWidth);
    painter->save();
    painter->setPen(Qt::NoPen);
    painter->setBrush(widget->palette().brush(QPalette::Base));
    painter->setRenderHint(QPainter::Antialiasing, false);
    QRegion ring(room);
    ring -= QRegion(room.adjusted(inset, inset, -inset, -inset));
    painter->setClipRegion(ring);
    painter->drawRect(room);
    if (widget->hasFocus()) {
        painter->setPen(QPen(widget->palette().color(QPalette::Text), 1, Qt::DotLine));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(room.adjusted(0, 0, -1, -1));
    }
    painter->restore();
}

void SetEnabledKeepingFocus(QWidget* control, bool enabled, QWidget* next)
{
    // Asked before setEnabled, because disabling the focused widget makes Qt move the focus on.
    // The window's focusWidget also answers while the window is inactive, when hasFocus would be
    // false.
    const bool hadFocus = control->window()->focusWidget() == control;
    control->setEnabled(enabled);
    if (!enabled && hadFocus && next && next->isEnabled())
        next->setFocus(Qt::OtherFocusReason);
}

}  // namespace velmar
