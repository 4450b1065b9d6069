// The focused push button shows a frame in every window of the program, also
// when the focus was set by the program and not moved by keyboard.

#include <QImage>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include "main_window_fixture.h"
#include "ui/Unit3.h"
#include "ui/genawl.h"
#include "ui/visible_focus.h"

using namespace velmar;

namespace {

// Pixels in the button's text colour on the left edge of the frame's place,
// where the face of an unfocused button has none.
int FramePixels(QPushButton* button)
{
    const QImage image = button->grab().toImage();
    const QColor ink = button->palette().color(QPalette::ButtonText);
    const int x = 3 * button->devicePixelRatio();
    int count = 0;
    for (int y = image.height() / 4; y < image.height() * 3 / 4; ++y)
        count += image.pixelColor(x, y) == ink;
    return count;
}

}  // namespace

class VisibleFocusTest : public QObject {
    Q_OBJECT

    // Focuses each button of `window` in turn: only the focused one shows
    // the frame.
    static void CheckButtons(QWidget* window, const QList<QPushButton*>& buttons)
    {
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        for (QPushButton* focused : buttons) {
            focused->setFocus(Qt::OtherFocusReason);
            QTRY_VERIFY(focused->hasFocus());
            for (QPushButton* button : buttons) {
                const int pixels = FramePixels(button);
                if (button == focused)
                    QVERIFY2(pixels >= 3, qPrintable(button->objectName()));
                else
                    QVERIFY2(pixels == 0, qPrintable(button->objectName()));
            }
        }
    }

private slots:
    void initTestCase()
    {
        QVERIFY(qobject_cast<VisibleFocusStyle*>(QApplication::style()));
        QVERIFY(StartWindows({QStringLiteral("/x/a.awl"), QStringLiteral("/x/b.txt")}));
    }

    void cleanupTestCase() { DestroyWindows(); }

    void mainWindowAtStart()
    {
        // The focus is on "Velmar Beenden" from the start, set by the program.
        auto* quit = Control<QPushButton>("BitBtn1");
        QTRY_VERIFY(quit->hasFocus());
        QVERIFY(FramePixels(quit) >= 3);
        QCOMPARE(FramePixels(Control<QPushButton>("Button1")), 0);
    }

    void mainWindow()
    {
        QTRY_VERIFY_WITH_TIMEOUT(Control<QPushButton>("Button3")->isEnabled(), 2000);
        CheckButtons(Form1, {Control<QPushButton>("Button1"), Control<QPushButton>("Button2"),
                             Control<QPushButton>("Button3"), Control<QPushButton>("BitBtn1")});
    }

    void generatorDialog()
    {
        CheckButtons(Form2, {Child<QPushButton>(Form2, "BitBtn2"), Child<QPushButton>(Form2, "BitBtn1"), Child<QPushButton>(Form2, "Button1")});
        Form2->hide();
    }

    void guideWindow()
    {
        Form3->show();
        Form3->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form3));
        Child<QPlainTextEdit>(Form3, "Memo1")->setFocus();
        QTRY_VERIFY(Child<QPlainTextEdit>(Form3, "Memo1")->hasFocus());
        QCOMPARE(FramePixels(Child<QPushButton>(Form3, "BitBtn1")), 0);
        // Enter presses the close button only while it has the focus, and
        // only then does it look like the default button.
        QVERIFY(!Child<QPushButton>(Form3, "BitBtn1")->isDefault());
        CheckButtons(Form3, {Child<QPushButton>(Form3, "BitBtn1")});
        QVERIFY(Child<QPushButton>(Form3, "BitBtn1")->isDefault());
        Form3->hide();
    }
};

VELMAR_UI_TEST_MAIN(VisibleFocusTest)

#include "visible_focus_test.moc"
