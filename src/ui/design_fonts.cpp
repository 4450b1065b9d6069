/*
 * Turns font properties stored on widgets into real fonts, starting at a root widget and going on
 * through its descendants at any depth.
 */
#include "ui/design_fonts.h"

#include <QFont>
#include <QStringList>
#include <QVariant>
#include <QWidget>

namespace velmar {

namespace {

QFont DesignFont(int pixelSize, bool fixedPitch)
{
    QFont font;
    if (fixedPitch) {
        font.setFamilies({QStringLiteral("Liberation Mono"), QStringLiteral("Courier New"),
                          QStringLiteral("DejaVu Sans Mono")});
        font.setStyleHint(QFont::TypeWriter);
        font.setFixedPitch(true);
    } else {
        font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                          QStringLiteral("DejaVu Sans")});
        font.setStyleHint(QFont::SansSerif);
    }
    font.setPixelSize(pixelSize);
    return font;
}

void ApplyDesignFont(QWidget* widget)
{
    const QVariant size = widget->property("fontPixelSize");
    // A widget without a stored size keeps its font; a missing "fontFixedPitch" reads as false and
    // gives the sans-serif face.
    if (!size.isValid())
        return;
    widget->setFont(DesignFont(size.toInt(), widget->property("fontFixedPitch").toBool()));
}

}  // namespace

void ApplyDesignFonts(QWidget* root)
{
    // findChildren() leaves out the widget it is called on, so the root needs its own call.
    ApplyDesignFont(root);
    for (QWidget* child : root->findChildren<QWidget*>())
        ApplyDesignFont(child);
}

}  // namespace velmar
