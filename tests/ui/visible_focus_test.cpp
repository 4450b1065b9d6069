// The focused push button shows a frame in every window of the program, also
// when the focus was set by the program and not moved by keyboard.

#include <QAction>
#include <QImage>
#include <QLineEdit>
#include <QProxyStyle>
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

// Pixels in the text colour on the left edge of a read-only box, in the
// room its frame gives the focus mark; the box's background has none there.
int BoxFramePixels(QWidget* box)
{
    const QImage image = box->grab().toImage();
    const QColor ink = box->palette().color(QPalette::Text);
    const auto* style = qobject_cast<const QProxyStyle*>(box->style());
    const int base = style ? style->baseStyle()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, box) : 1;
    const int x = base * box->devicePixelRatio();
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

    // The green title boxes and the instructions show the focus by a dotted
    // frame, not just by a thin cursor.
    void readOnlyBoxes()
    {
        const struct {
            QWidget* window;
            const char* box;
            const char* other;
        } cases[] = {{Form1, "Memo1", "Button1"}, {Form2, "Memo2", "Button1"}, {Form2, "Memo1", "Button1"}};
        for (const auto& c : cases) {
            c.window->show();
            c.window->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(c.window));
            auto* box = Child<QWidget>(c.window, c.box);
            box->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY(box->hasFocus());
            QVERIFY2(BoxFramePixels(box) >= 3, c.box);
            Child<QWidget>(c.window, c.other)->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY(!box->hasFocus());
            QVERIFY2(BoxFramePixels(box) == 0, c.box);
        }
        Form2->hide();
    }

    // A focused button that is disabled hands the focus to where Enter then
    // leads, with the frame there: in the main window "AWL Name", in the
    // generator the name field that "DB anlegen" waits for.
    void disabledButtonHandsTheFocusOn()
    {
        AwlFileName = QStringLiteral("/x/a.awl");
        {
            TForm2 generator;
            generator.show();
            generator.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&generator));
            auto* anlegen = Child<QPushButton>(&generator, "BitBtn2");
            QTRY_VERIFY_WITH_TIMEOUT(anlegen->isEnabled(), 2000);
            anlegen->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY(anlegen->hasFocus());
            Child<QLineEdit>(&generator, "Edit2")->clear();  // emptied, as by the browse dialog
            QVERIFY(!anlegen->isEnabled());
            QTRY_COMPARE(QApplication::focusWidget(), Child<QWidget>(&generator, "Edit2"));
        }

        AwlFileName = QStringLiteral("/x/a.awl");
        OpFileName = QStringLiteral("/x/b.txt");
        Form1->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form1));
        auto* convert = Control<QPushButton>("Button3");
        QTRY_VERIFY_WITH_TIMEOUT(convert->isEnabled(), 2000);
        convert->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(convert->hasFocus());
        Control<QAction>("Schliessen1")->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!convert->isEnabled(), 2000);
        auto* awlName = Control<QPushButton>("Button1");
        QTRY_COMPARE(QApplication::focusWidget(), awlName);
        QVERIFY(awlName->isDefault());
        QVERIFY(FramePixels(awlName) >= 3);
    }
};

VELMAR_UI_TEST_MAIN(VisibleFocusTest)

#include "visible_focus_test.moc"
