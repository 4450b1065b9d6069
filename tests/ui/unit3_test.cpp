// The quick guide window through its real widgets.

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QtTest>

#include "main_window_fixture.h"
#include "ui/Unit3.h"
#include "ui/application.h"
#include "ui/globals.h"

using namespace velmar;

namespace {

// The guide as it must read: each line's leading blanks counted apart from
// the rest of its text.
const struct {
    // Kept as a number so that the indentation can be counted: {3, "6.... fertig !"} stands for
    // three blanks and the text, and {1, ""} for a line of one blank, which differs from an empty
    // one.
    int blanks;
    // Decoded as UTF-8 by ExpectedGuide(), which the umlauts need.
    const char* rest;
} kGuide[] = {
    {0, "Und so gehts:"},
    {0, ""},
    {3, "1. Velmar V2.0 verarbeitet beliebige DB, d.h. der Name einer Variablen"},
    {5, "ist beliebig. In diesem Fall entscheidet die Zeilennummer über die"},
    {5, "Position der Meldung im OP."},
    {0, ""},
    {5, "Sie können jedoch auch das alte Verfahren verwenden, bei dem"},
    {5, "die Adressierung im Variablennamen kodiert ist:"},
    {5, "Falls Sie noch keinen DB haben, so wählen Sie im Hauptmenue Extras-->AWL-Quelle erzeugen. "},
    {5, "Importieren Sie den vorbereiteten Störmelde-DB in Ihr STEP7 Projekt."},
    {1, ""},
    {3, "2.Dokumentieren Sie Ihre Störmeldungen im DB, d.h. Geben Sie bei den Bits die Texte als Kommentar ein !"},
    {0, ""},
    {3, "3.Export des Störmelde-DB in eine AWL-Quelle:"},
    {9, "DB öffnen"},
    {9, "Datei -> Quelle generieren <name>"},
    {9, "DB als ASCII-Quelle exportieren:"},
    {9, "Gehen Sie in \"Quellen\"."},
    {9, "Maus auf <name> und rechte Maustaste -> Quelle exportieren"},
    {9, "Erzeugen Sie eine Datei vom Typ AWL"},
    {0, ""},
    {3, "4.VELMAR aufrufen und Datei übersetzen in <name>.txt"},
    {0, ""},
    {3, "5.Einfügen der Störmeldungen in Protool/Pro:"},
    {5, "Gehen Sie in Meldungen -> Störmeldungen"},
    {5, "danach :"},
    {5, "Bearbeiten -> Import-> (Auswahl von <name>.txt)"},
    {0, ""},
    {3, "6.... fertig !"},
    {0, ""},
    {0, ""},
    {0, "HINWEIS für Protool/Pro V6.0: "},
    {0, ""},
    {0, "Falls Sie Protool/Pro V6.0 benutzen, so müssen Sie zuerst den passenden"},
    {0, "Menüeintrag aktivieren. Setzen Sie dazu mit einem Editor in der Datei"},
    {0, "\"Protool.ini\" den Wert der Variablen \"OldMessageImportExport\" auf 1."},
    {0, "Beim nächsten Start von Protool/Pro V6.0 ist der Menüeintrag verfügbar."},
    {0, "Sie können dann Velmar wie gewohnt verwenden."},
};

QStringList ExpectedGuide()
{
    QStringList lines;
    for (const auto& line : kGuide)
        lines << QString(line.blanks, QLatin1Char(' ')) + QString::fromUtf8(line.rest);
    return lines;
}

// Goes through the application's top-level widgets, hidden ones included, so a second guide window
// is counted even if it was never shown.
int Form3Count()
{
    int count = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        count += qobject_cast<TForm3*>(w) != nullptr;
    return count;
}

// The focus chain is a ring that also holds widgets Tab passes over, so those without the TabFocus
// bit are skipped. Hidden or disabled widgets are not skipped, and at least one widget in the ring
// must accept Tab or the loop never ends.
QWidget* NextTabStop(QWidget* w)
{
    do
        w = w->nextInFocusChain();
    while (!(w->focusPolicy() & Qt::TabFocus));
    return w;
}

// What "Kurzanleitung" does: show the one window and bring it to the front.
bool ShowGuide()
{
    Form3->show();
    Form3->raise();
    Form3->activateWindow();
    // Focus and key checks need the active window, so callers wrap this result in QVERIFY, which
    // leaves the test when activation times out.
    return QTest::qWaitForWindowActive(Form3);
}

}  // namespace

// All tests share the one Form3 that main() creates, so size, focus and text carry over from one
// to the next. Qt Test runs the slots in the order they are declared: the checks of text and
// layout come before the first showing, and the focus check is itself the first to show the
// window.
class Unit3Test : public QObject {
    Q_OBJECT

private slots:
    // Runs after each test, also a failed one, so that the next starts with a hidden window.
    void cleanup() { Form3->hide(); }

    void guideLinesExactly()
    {
        QCOMPARE(std::size(kGuide), std::size_t{38});
        const QStringList shown = Child<QPlainTextEdit>(Form3, "Memo1")->toPlainText().split(QLatin1Char('\n'));
        const QStringList expected = ExpectedGuide();
        // Must come before the loop, which indexes both lists with the same i.
        QCOMPARE(shown.size(), expected.size());
        for (int i = 0; i < expected.size(); ++i)
            QVERIFY2(shown[i] == expected[i], qPrintable(QStringLiteral("line %1: [%2]").arg(i + 1).arg(shown[i])));
    }

    void designedLayout()
    {
        QCOMPARE(Form3->windowTitle(), QStringLiteral("Velmar (C)"));
        // No test before this one shows the window, so this is the position set at construction,
        // not one chosen by a window manager.
        QCOMPARE(Form3->pos(), QPoint(192, 107));
        QVERIFY(Form3->isWindow());
        auto* heading = Form3->findChild<QLabel*>(QStringLiteral("Label1"));
        QVERIFY(heading);
        QCOMPARE(heading->text(), QStringLiteral("Kurzanleitung"));
        QCOMPARE(heading->pos(), QPoint(16, 16));
        QCOMPARE(heading->font().pixelSize(), 24);
        QCOMPARE(Child<QPlainTextEdit>(Form3, "Memo1")->geometry(), QRect(16, 56, 537, 385));
        QCOMPARE(Child<QPushButton>(Form3, "BitBtn1")->geometry(), QRect(16, 456, 137, 33));
        QCOMPARE(Child<QPushButton>(Form3, "BitBtn1")->text(), QString::fromUtf8("S&chließen"));
        QVERIFY(!Child<QPushButton>(Form3, "BitBtn1")->icon().isNull());
        QVERIFY(!Child<QPushButton>(Form3, "BitBtn1")->isDefault());
        QCOMPARE(NextTabStop(Child<QPlainTextEdit>(Form3, "Memo1")), Child<QPushButton>(Form3, "BitBtn1"));
    }

    void firstShowingFocusesTheTextBox()
    {
        // The test sets no focus itself. A later showing would prove less, since a window
        // remembers its last focus widget while hidden.
        QVERIFY(ShowGuide());
        QCOMPARE(QApplication::focusWidget(), Child<QPlainTextEdit>(Form3, "Memo1"));
    }

    void textBoxNoWrapBothScrollBarsReadOnly()
    {
        QVERIFY(ShowGuide());
        QPlainTextEdit* memo = Child<QPlainTextEdit>(Form3, "Memo1");
        QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::NoWrap);
        QVERIFY(memo->horizontalScrollBar()->isVisible());
        QVERIFY(memo->verticalScrollBar()->isVisible());
        // The longest line is wider than the box: reached by scrolling, not wrapped.
        QVERIFY(memo->horizontalScrollBar()->maximum() > 0);
        QCOMPARE(memo->document()->blockCount(), 38);
        // Blocks are the text's own lines, while lineCount() counts laid-out lines; a wrapped
        // block would push it above 38.
        QCOMPARE(memo->document()->lineCount(), 38);

        const QString before = memo->toPlainText();
        memo->setFocus();
        QTest::keyClicks(memo, QStringLiteral("abc"));
        QTest::keyClick(memo, Qt::Key_Delete);
        QTest::keyClick(memo, Qt::Key_Return);
        QCOMPARE(memo->toPlainText(), before);

        // Read-only must still allow selecting and copying, so the clipboard has to receive the
        // whole text.
        QTest::keySequence(memo, QKeySequence::SelectAll);
        QTest::keySequence(memo, QKeySequence::Copy);
        QCOMPARE(QApplication::clipboard()->text(), before);
    }

    void oneWindowHoweverOftenShown()
    {
        TForm3* before = Form3;
        QVERIFY(ShowGuide());
        QVERIFY(ShowGuide());
        QCOMPARE(Form3, before);
        // The pointer comparison shows that Form3 was not replaced, the count that no other guide
        // window was created beside it.
        QCOMPARE(Form3Count(), 1);
        QVERIFY(Form3->isVisible());
    }

    void escLeavesItOpen()
    {
        QVERIFY(ShowGuide());
        for (QWidget* focus : {static_cast<QWidget*>(Child<QPlainTextEdit>(Form3, "Memo1")), static_cast<QWidget*>(Child<QPushButton>(Form3, "BitBtn1"))}) {
            focus->setFocus();
            // A key that a widget ignores travels up to its parents, so this also reaches whatever
            // the window itself does on Esc.
            QTest::keyClick(focus, Qt::Key_Escape);
            QVERIFY(Form3->isVisible());
        }
        // Enter presses the close button only while it has the focus.
        Child<QPlainTextEdit>(Form3, "Memo1")->setFocus();
        QTest::keyClick(Child<QPlainTextEdit>(Form3, "Memo1"), Qt::Key_Return);
        QVERIFY(Form3->isVisible());
    }

    void closingOnlyHides()
    {
        // Becomes null if the window is deleted, which tells hiding apart from destruction.
        QPointer<TForm3> guide = Form3;
        const std::function<void()> ways[] = {
            [] { QTest::mouseClick(Child<QPushButton>(Form3, "BitBtn1"), Qt::LeftButton); },
            [] { QTest::keyClick(Child<QPlainTextEdit>(Form3, "Memo1"), Qt::Key_C, Qt::AltModifier); },
            [] {
                // The loop below puts the focus in the text box before each way, and Enter works
                // the button only when the button has the focus.
                Child<QPushButton>(Form3, "BitBtn1")->setFocus();
                QTest::keyClick(Child<QPushButton>(Form3, "BitBtn1"), Qt::Key_Return);
            },
            [] { Form3->close(); },  // the close box and Alt+F4
        };
        int way = 0;
        for (const auto& close : ways) {
            QVERIFY(ShowGuide());
            Child<QPlainTextEdit>(Form3, "Memo1")->setFocus();
            close();
            QVERIFY(guide);
            // Alt+C clicks a little later.
            QTRY_VERIFY2(Form3->isHidden(), qPrintable(QString::number(way++)));
        }
        QVERIFY(ShowGuide());
        QCOMPARE(Child<QPlainTextEdit>(Form3, "Memo1")->toPlainText().split(QLatin1Char('\n')), ExpectedGuide());
    }

    void smallWindowScrollsItsContents()
    {
        QVERIFY(ShowGuide());
        auto* scroll = Form3->findChild<QScrollArea*>();
        QVERIFY(scroll);
        QVERIFY(!scroll->verticalScrollBar()->isVisible());
        // Smaller than the contents both ways: the text box reaches x = 16 + 537 = 553 and the
        // button y = 456 + 33 = 489.
        Form3->resize(300, 200);
        QTRY_VERIFY(scroll->verticalScrollBar()->isVisible());
        QVERIFY(scroll->horizontalScrollBar()->isVisible());
        // The controls keep their places.
        QCOMPARE(Child<QPushButton>(Form3, "BitBtn1")->geometry(), QRect(16, 456, 137, 33));
        // The window is shared with the following tests, so it gets back a size that holds all the
        // controls.
        Form3->resize(579, 508);
    }

    void openGuideDoesNotKeepTheProgramAlive()
    {
        // A stand-in main window; closing it must end the loop although the
        // guide is still open.
        QWidget main;
        main.show();
        QVERIFY(ShowGuide());
        // Set after ShowGuide(), which runs events while it waits: an earlier timer could fire
        // there and close the window before exec() has started.
        QTimer::singleShot(0, &main, &QWidget::close);
        QTimer giveUp;
        giveUp.setSingleShot(true);
        // If the guide keeps the loop running, exec() returns 7 after five seconds and the
        // comparison fails instead of the test hanging.
        QObject::connect(&giveUp, &QTimer::timeout, [] { QApplication::exit(7); });
        giveUp.start(5000);
        QCOMPARE(QApplication::exec(), 0);
    }
};

int main(int argc, char** argv)
{
    VelmarApplication app(argc, argv);
    // Widgets need an existing application object, so the window is created after app.
    Form3 = new TForm3;
    Unit3Test test;
    const int result = QTest::qExec(&test, argc, argv);
    // Deleted before app goes out of scope, because a widget must not outlive the application; the
    // result is kept in a variable for that reason.
    delete Form3;
    Form3 = nullptr;
    return result;
}

#include "unit3_test.moc"
