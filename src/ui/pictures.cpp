#include "ui/pictures.h"

#include <QBitmap>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace velmar {

namespace {

constexpr int kSize = 18;

QPixmap Canvas()
{
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

}  // namespace

QIcon CloseDoorIcon()
{
    // Painted in 16 colours on olive, the picture's transparent colour, which
    // no part of the picture itself uses; olive pixels become transparent.
    const QColor olive(128, 128, 0);
    QImage image(kSize, kSize, QImage::Format_RGB32);
    image.fill(olive);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, false);
        // Frame of the doorway, the light behind it.
        p.setPen(QColor(0, 0, 0));
        p.setBrush(QColor(255, 255, 255));
        p.drawRect(5, 5, 10, 12);
        // The open door leaf, swung towards the viewer, with its handle.
        QPolygon leaf({QPoint(5, 5), QPoint(10, 7), QPoint(10, 17), QPoint(5, 17)});
        p.setBrush(QColor(0, 128, 128));
        p.drawPolygon(leaf);
        p.setPen(QColor(255, 255, 0));
        p.drawPoint(9, 12);
        // The green light above the door.
        p.setPen(QColor(0, 0, 0));
        p.setBrush(QColor(0, 255, 0));
        p.drawRect(7, 1, 6, 3);
    }
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setMask(pixmap.createMaskFromColor(olive, Qt::MaskInColor));
    return QIcon(pixmap);
}

QIcon CheckMarkIcon()
{
    QPixmap pixmap = Canvas();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath tick;
    tick.moveTo(2, 9);
    tick.lineTo(7, 15);
    tick.lineTo(16, 3);
    p.setPen(QPen(QColor(0, 128, 0), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(tick);
    return QIcon(pixmap);
}

}  // namespace velmar
