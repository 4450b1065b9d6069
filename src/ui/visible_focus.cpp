#include "ui/visible_focus.h"

#include <QPainter>
#include <QPen>
#include <QStyleOptionButton>

namespace velmar {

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
    painter->drawRect(button->rect.adjusted(kInset, kInset, -kInset - 1, -kInset - 1));
    painter->restore();
}

}  // namespace velmar
