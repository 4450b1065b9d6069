// The button pictures as pixels: the close picture in 16 colours with olive
// as its transparent colour.

#include <QImage>
#include <QSet>
#include <QtTest>

#include "ui/pictures.h"

using namespace velmar;

// Renders the close icon into an 18 by 18 image and checks it pixel by pixel. Each pixel must be
// fully transparent or fully opaque, and an opaque one must have a colour of the 16-colour palette
// other than olive. Fixed sample points and a minimum count of opaque pixels then make sure that a
// blank or shifted picture cannot pass.
class PicturesTest : public QObject {
    Q_OBJECT

private slots:
    void closePictureIsTransparentWhereOliveAndNowhereElse()
    {
        const QImage image = CloseDoorIcon().pixmap(18, 18).toImage().convertToFormat(QImage::Format_ARGB32);
        // QIcon may return a pixmap smaller than the size asked for, while the loops below read
        // coordinates up to 17 in both directions.
        QCOMPARE(image.size(), QSize(18, 18));
        // The 16 colours of the classic palette.
        const QSet<QRgb> palette = {
            qRgb(0, 0, 0),     qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
            qRgb(0, 0, 128),   qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
            qRgb(128, 128, 128), qRgb(255, 0, 0), qRgb(0, 255, 0),   qRgb(255, 255, 0),
            qRgb(0, 0, 255),   qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255),
        };
        int opaque = 0;
        for (int y = 0; y < 18; ++y) {
            for (int x = 0; x < 18; ++x) {
                const QRgb pixel = image.pixel(x, y);
                const int alpha = qAlpha(pixel);
                QVERIFY2(alpha == 0 || alpha == 255, qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
                if (alpha == 0)
                    continue;
                ++opaque;
                const QRgb colour = qRgb(qRed(pixel), qGreen(pixel), qBlue(pixel));
                // Olive is itself in the palette, so the palette check below would let it through.
                QVERIFY2(colour != qRgb(128, 128, 0), qPrintable(QStringLiteral("olive at %1,%2").arg(x).arg(y)));
                QVERIFY2(palette.contains(colour), qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
            }
        }
        // Around the door it is see-through; the door, its leaf and the light are not.
        for (const QPoint& clear : {QPoint(0, 0), QPoint(17, 0), QPoint(0, 17), QPoint(17, 17), QPoint(2, 10)})
            QCOMPARE(qAlpha(image.pixel(clear)), 0);
        for (const QPoint& solid : {QPoint(7, 12), QPoint(12, 10), QPoint(10, 2)})
            QCOMPARE(qAlpha(image.pixel(solid)), 255);
        // 18 * 18 / 4 is 81, so at least 82 pixels must be opaque.
        QVERIFY(opaque > 18 * 18 / 4);
    }
};

QTEST_MAIN(PicturesTest)

#include "pictures_test.moc"
