// The DB generator dialog through its real widgets, with real files and the
// program's own top-level error handling.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

#include <functional>
#include <memory>

#include "engine/conversion.h"
#include "main_window_fixture.h"
#include "ui/file_open_dialog.h"
#include "ui/genawl.h"
#include "ui/message_boxes.h"

using namespace velmar;

namespace {

using Box = SeenBox;

// Runs `action`, answering the message boxes it opens, in turn, with the
// given button texts ("Esc" for the Escape key); a box beyond them gets Esc.
// Returns the boxes seen, so an unexpected box fails the test instead of
// hanging it.
QList<Box> Answering(const QStringList& answers, const std::function<void()>& action)
{
    // One handler per answer, in the order given, so the position of a text in `answers` decides
    // which box it closes: with {"Ja", "OK"} the first box gets "Ja" and the second "OK".
    QList<ModalHandler> handlers;
    for (const QString& answer : answers)
        handlers << Press(answer);
    // The answerer has to stand before action() runs: a modal box keeps action() from returning
    // until something closes it, so nothing after that call could answer it. The boxes are read
    // while the answerer still lives.
    ModalAnswerer answerer(handlers);
    action();
    return answerer.Boxes();
}

// The numbers of the fields of a generated block of `count` fields.
QStringList FieldNumbers(int count)
{
    QStringList numbers;
    // Flipping bit 3 swaps the two halves of each group of sixteen, so the upper eight numbers
    // come first. k = 0 gives 9, k = 7 gives 16, k = 8 gives 1, k = 15 gives 8, and k = 16 starts
    // the next group with 25. A count that is no multiple of 16 therefore leaves gaps: three
    // fields are 0009, 0010 and 0011, without 0001.
    for (int k = 0; k < count; ++k)
        numbers << QStringLiteral("%1").arg((k ^ 8) + 1, 4, 10, QLatin1Char('0'));
    return numbers;
}

// The whole file a generated block must have, written out here on its own.
QByteArray ExpectedBlock(const QByteArray& blockName, int count)
{
    // Compared byte for byte, so the blank behind "TITLE =", the two empty lines and the CR LF
    // line ends count too. With a count of 0 both loops add nothing, and the frame of the block
    // stands alone.
    QByteArray text = "DATA_BLOCK " + blockName + "\r\nTITLE = \r\nVERSION : 0.1\r\n\r\n\r\n  STRUCT\r\n";
    const QStringList numbers = FieldNumbers(count);
    // The number goes into the field's name and again into its comment. For 0009 the line is "
    // Stoer_0009 : BOOL ; //res 0009"; the text behind the slashes is what the conversion later
    // turns into the message.
    for (const QString& n : numbers)
        text += "   Stoer_" + n.toLatin1() + " : BOOL ; //res " + n.toLatin1() + "\r\n";
    text += "  END_STRUCT ;\r\nBEGIN\r\n";
    // The start values repeat the declarations' order, 0009 first, not the numeric one.
    for (const QString& n : numbers)
        text += "   Stoer_" + n.toLatin1() + " := FALSE;\r\n";
    return text + "END_DATA_BLOCK\r\n";
}

// Starts with a blank because the tests put it straight behind the file name.
const QString kExists = QString::fromUtf8(" existiert schon, Überschreiben ?");

}  // namespace

// Drives the one Form2 made in initTestCase() through key presses and clicks, and judges it by the
// boxes seen, the global AwlFileName and the bytes on disk. Since Form2 and AwlFileName outlive a
// test, init() puts them back before each row; tests about the state at creation build their own
// TForm2 instead. The usual course is to set AwlFileName, show the dialog, fill in the length and
// press Enter there.
class GenawlTest : public QObject {
    Q_OBJECT

private:
    // Held by pointer so that init() can replace it: the assignment destroys the previous folder
    // together with the files a test left in it.
    std::unique_ptr<QTemporaryDir> dir_;

    // Needs the folder from init(). Qt Test calls a _data function before init(), so the tables
    // here hold bare names and texts, and the test bodies build the full paths.
    QString Path(const QString& name) const { return NativePath(dir_->filePath(name)); }

    // Set AwlFileName before calling this, as showing the dialog copies it into Edit2. The wait
    // for activation matters for the tests that follow with focus changes and key presses; false
    // means the window system never made the dialog active.
    static bool ShowForm2()
    {
        Form2->show();
        Form2->activateWindow();
        return QTest::qWaitForWindowActive(Form2);
    }

    // Enter in the length field: "DB anlegen" unless it is disabled.
    static QList<Box> EnterInLength(const QStringList& answers)
    {
        // What Enter does depends on where the focus is: on another button it presses that button,
        // in the text boxes it does nothing here. The length field is a place from which it
        // reaches "DB anlegen".
        Child<QLineEdit>(Form2, "Edit1")->setFocus();
        return Answering(answers, [] { QTest::keyClick(Child<QLineEdit>(Form2, "Edit1"), Qt::Key_Return); });
    }

private slots:
    // The windows as the program creates them: Form1, then Form2 and Form3.
    void initTestCase() { QVERIFY(StartWindows({})); }
    // Runs once after the last test, since the windows are shared by the tests and are not rebuilt
    // between them.
    void cleanupTestCase() { DestroyWindows(); }

    // Runs before each row of a table as well as before each plain test, so no row sees the files,
    // the length or the block name of the one before.
    void init()
    {
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
        // Hidden first, so that the next ShowForm2() is a real showing and fetches the name anew.
        // That is also why Edit2 needs no reset here, unlike Edit1 and Edit3.
        Form2->hide();
        AwlFileName.clear();
        Child<QLineEdit>(Form2, "Edit1")->setText(QStringLiteral("16"));
        Child<QLineEdit>(Form2, "Edit3")->setText(QStringLiteral("DBxx"));
    }

    // A failing QVERIFY or QCOMPARE leaves the test function at once, past any closing code of its
    // own; cleanup() still runs then and takes the dialog off the screen.
    void cleanup() { Form2->hide(); }

    void designedLayoutAndTexts()
    {
        // A dialog of its own, because init() has already written into the fields of Form2 and
        // would hide what the constructor puts there. It is never shown, so the positions are
        // those of construction.
        TForm2 fresh;
        QCOMPARE(fresh.windowTitle(), QStringLiteral("Velmar (C)"));
        QCOMPARE(fresh.pos(), QPoint(220, 183));
        const struct {
            const char* name;
            QRect geometry;
        } controls[] = {
            {"Memo2", {16, 8, 337, 33}},   {"Memo1", {16, 48, 337, 121}},
            {"Edit3", {80, 184, 113, 21}}, {"Edit1", {80, 216, 113, 21}},
            {"Edit2", {80, 248, 161, 21}}, {"Button1", {272, 248, 89, 25}},
            {"BitBtn2", {8, 280, 113, 25}}, {"BitBtn1", {240, 280, 121, 25}},
        };
        for (const auto& control : controls) {
            auto* widget = fresh.findChild<QWidget*>(QLatin1String(control.name));
            QVERIFY2(widget, control.name);
            QCOMPARE(widget->geometry(), control.geometry);
            // A designed position alone would not tell whether the window is large enough for it.
            QVERIFY(fresh.rect().contains(widget->geometry()));
        }
        // Labels are sized to their text; the trailing blanks are part of it.
        const struct {
            const char* name;
            QPoint pos;
            QString text;
        } labels[] = {
            {"Label3", {16, 184}, QStringLiteral("DB-Name:")},
            {"Label1", {16, 216}, QString::fromUtf8("DB-Länge: ")},
            {"Label2", {16, 248}, QStringLiteral("Dateiname: ")},
        };
        // Only position and text are compared, as the width of a label changes with the font of
        // the machine.
        for (const auto& label : labels) {
            auto* widget = fresh.findChild<QLabel*>(QLatin1String(label.name));
            QVERIFY2(widget, label.name);
            QCOMPARE(widget->pos(), label.pos);
            QCOMPARE(widget->text(), label.text);
        }

        const QStringList instructions = {
            QString::fromUtf8("Hier wird ein neuer (leerer) Störmelde-DB im AWL Format erzeugt."),
            QString::fromUtf8("Leer bedeutet, dass die Kommentarfelder mit einem Standardstring "),
            QString::fromUtf8("vorbelegt sind."),
            QString::fromUtf8("Bitte geben Sie den Name des DB (z.B. DB13), die Länge und den "),
            QString::fromUtf8("Dateinamen für die Ausgabe an."),
            QString::fromUtf8("Geben sie die Länge in Worten ein."),
            QString::fromUtf8("Richten Sie sich nach der Anzahl der Meldungen, die Ihr "),
            QString::fromUtf8("OP verarbeiten kann."),
        };
        auto* memo1 = fresh.findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
        auto* memo2 = fresh.findChild<QTextEdit*>(QStringLiteral("Memo2"));
        QVERIFY(memo1 && memo2);
        // Compared line by line with the blanks at the line ends, so the split must give exactly
        // these eight entries.
        QCOMPARE(memo1->toPlainText().split(QLatin1Char('\n')), instructions);
        QCOMPARE(memo2->toPlainText(), QString::fromUtf8("Velmar 2.0 Störmelde-DB Generator"));
        QVERIFY(memo1->isReadOnly() && memo2->isReadOnly());
        QCOMPARE(memo2->palette().color(QPalette::Base), QColor(10, 213, 4));
        QCOMPARE(fresh.palette().color(QPalette::Window), QColor(172, 210, 213));

        QCOMPARE(Child<QLineEdit>(&fresh, "Edit3")->text(), QStringLiteral("DBxx"));
        QVERIFY(Child<QLineEdit>(&fresh, "Edit2")->text().isEmpty());
        QCOMPARE(Child<QPushButton>(&fresh, "BitBtn2")->text(), QStringLiteral("DB anlegen"));
        QCOMPARE(Child<QPushButton>(&fresh, "BitBtn2")->toolTip(), QString::fromUtf8("Datei anlegen mit dieser Länge"));
        QCOMPARE(Child<QPushButton>(&fresh, "BitBtn1")->text(), QString::fromUtf8("S&chließen"));
        QCOMPARE(Child<QPushButton>(&fresh, "BitBtn1")->toolTip(), QString::fromUtf8("Fenster schließen"));
        QCOMPARE(Child<QPushButton>(&fresh, "Button1")->text(), QStringLiteral("Durchsuchen..."));
        // Disabled at creation: no button looks as if Enter pressed it.
        QVERIFY(!Child<QPushButton>(&fresh, "BitBtn2")->isDefault());
        QVERIFY(!Child<QPushButton>(&fresh, "BitBtn2")->icon().isNull() && !Child<QPushButton>(&fresh, "BitBtn1")->icon().isNull());

        // Tab order: the focus chain from BitBtn2 on, without the text boxes' parts.
        QStringList chain;
        // The focus chain is a ring without an end, so the walk stops by count. Widgets with
        // another parent, such as the inner parts of the text boxes, are passed over; if a control
        // were missing from the ring, BitBtn2 would turn up a second time and the comparison would
        // fail.
        for (QWidget* w = Child<QPushButton>(&fresh, "BitBtn2"); chain.size() < 8; w = w->nextInFocusChain()) {
            if (w->parentWidget() == Child<QWidget>(&fresh, "ClientArea"))
                chain << w->objectName();
        }
        QCOMPARE(chain, QStringList({"BitBtn2", "Memo1", "Edit1", "BitBtn1", "Edit2", "Button1",
                                     "Memo2", "Edit3"}));
        // Memo1 stands second in the chain, yet Tab passes it by. This is why the first focus goes
        // to Edit1, not Memo1, when "DB anlegen" is disabled.
        QVERIFY(!(memo1->focusPolicy() & Qt::TabFocus));
    }

    void textsFitTheirBoxesWithoutScrolling()
    {
        // Whatever face stands in for the designed one.
        QVERIFY(ShowForm2());
        auto* memo1 = Form2->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
        auto* memo2 = Form2->findChild<QTextEdit*>(QStringLiteral("Memo2"));
        QVERIFY(memo1 && memo2);
        // A maximum of 0 means there is nothing to scroll to, so the text fits its box. Retried,
        // since the layout may settle only after the window is shown.
        QTRY_COMPARE(memo1->verticalScrollBar()->maximum(), 0);
        QTRY_COMPARE(memo2->verticalScrollBar()->maximum(), 0);
        // The first paragraph of the document; a title too wide for the box would wrap and give a
        // line count of 2.
        QCOMPARE(memo2->document()->begin().layout()->lineCount(), 1);  // the title on one line
    }

    // Made small, the dialog stops where it would start to cut its
    // controls; made smaller all the same (a window manager may ignore the
    // minimum), it scrolls to them like the quick guide.
    void madeSmallItKeepsEveryControlReachable()
    {
        // Its own dialog, because the test removes the minimum size further down, which would
        // otherwise stay with Form2 for the tests that follow.
        TForm2 fresh;
        fresh.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fresh));
        const QSize designed = fresh.size();
        fresh.resize(150, 100);
        // Qt holds a resize to the window's minimum size, so asking for 150 x 100 gives back the
        // designed size only if that is the minimum.
        QCOMPARE(fresh.size(), designed);
        auto* page = Child<QWidget>(&fresh, "ClientArea");
        QVERIFY(page);
        // Controls lie on the page inside the scroll area, so their corners are mapped to the
        // window before they are compared with its rectangle. Direct children are enough: the
        // inner parts of a text box lie within it.
        for (QWidget* control : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            QVERIFY2(fresh.rect().contains(QRect(control->mapTo(&fresh, QPoint()), control->size())),
                     qPrintable(control->objectName()));
        auto* scroll = Child<QScrollArea>(&fresh, "ScrollBox");
        QVERIFY(scroll);
        QVERIFY(!scroll->horizontalScrollBar()->isVisible() && !scroll->verticalScrollBar()->isVisible());

        // Stands in for the window manager that ignores the minimum: without this the next resize
        // would be held to the designed size again and no scroll bar would appear.
        fresh.setMinimumSize(0, 0);
        fresh.resize(150, 100);
        QTRY_VERIFY(scroll->horizontalScrollBar()->isVisible() && scroll->verticalScrollBar()->isVisible());
        // The furthest scroll position plus the visible width is the width of the page. With 130
        // pixels visible, the maximum has to be the designed width less 130; a smaller one would
        // leave the right edge out of reach. The next line asks the same of the height.
        QCOMPARE(scroll->horizontalScrollBar()->maximum() + scroll->viewport()->width(), designed.width());
        QCOMPARE(scroll->verticalScrollBar()->maximum() + scroll->viewport()->height(), designed.height());
    }

    void firstFocusIsTheFirstEnabledTabStop_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("focus");
        // "DB anlegen" comes first in tab order but is disabled without a name.
        QTest::newRow("no name") << QString() << QStringLiteral("Edit1");
        // No such file is needed: a name that is not empty is enough to enable the button.
        QTest::newRow("a name") << QStringLiteral("x.awl") << QStringLiteral("BitBtn2");
    }

    void firstFocusIsTheFirstEnabledTabStop()
    {
        QFETCH(QString, name);
        QFETCH(QString, focus);
        // Set before the dialog is shown, because the button must already be enabled when the
        // first focus is given out; a timer tick up to a second later would find the focus in
        // Edit1.
        AwlFileName = name;
        TForm2 fresh;
        fresh.show();
        fresh.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&fresh));
        // There may be no focus widget at all, and the next line dereferences it.
        QVERIFY(QApplication::focusWidget());
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    }

    void anlegenDisabledUntilTheTimerFindsAName()
    {
        // The name is there before the dialog is built, and the button still starts disabled:
        // construction does not look at it.
        AwlFileName = Path(QStringLiteral("neu.awl"));
        TForm2 fresh;
        QVERIFY(!Child<QPushButton>(&fresh, "BitBtn2")->isEnabled());
        // The timer runs while the dialog is hidden, once a second.
        QTRY_VERIFY(Child<QPushButton>(&fresh, "BitBtn2")->isEnabled());
        // AwlFileName is a plain global and tells nobody of a change. With the dialog hidden, the
        // timer is what finds it empty; the retry's default limit of five seconds leaves room for
        // several ticks.
        AwlFileName.clear();
        QTRY_VERIFY(!Child<QPushButton>(&fresh, "BitBtn2")->isEnabled());
        QVERIFY(fresh.isHidden());
    }

    void fieldIsAwlFileNameBothWays()
    {
        const QString name = Path(QStringLiteral("quelle.awl"));
        AwlFileName = name;
        QVERIFY(ShowForm2());
        QCOMPARE(Child<QLineEdit>(Form2, "Edit2")->text(), name);
        // Checked without a retry: the showing itself enables the button, not the next tick of the
        // timer.
        QVERIFY(Child<QPushButton>(Form2, "BitBtn2")->isEnabled());

        // Every keystroke goes straight into AwlFileName.
        QTest::keyClicks(Child<QLineEdit>(Form2, "Edit2"), QStringLiteral("x"));
        // Also without a retry, so the field's own change has to write the name, before any timer
        // could run.
        QCOMPARE(AwlFileName, name + QLatin1Char('x'));

        // Emptying the field empties the name and disables "DB anlegen" at once.
        Child<QLineEdit>(Form2, "Edit2")->selectAll();
        QTest::keyClick(Child<QLineEdit>(Form2, "Edit2"), Qt::Key_Backspace);
        QVERIFY(AwlFileName.isEmpty());
        QVERIFY(!Child<QPushButton>(Form2, "BitBtn2")->isEnabled());
        // Enter then presses nothing.
        QVERIFY(EnterInLength({}).isEmpty());
        // Together with the empty list of boxes this shows that the key press started no
        // generation at all, not one that failed quietly.
        QVERIFY(QDir(dir_->path()).isEmpty());
        QVERIFY(Form2->isVisible());

        QTest::keyClicks(Child<QLineEdit>(Form2, "Edit2"), QStringLiteral("a"));
        QCOMPARE(AwlFileName, QStringLiteral("a"));
        // One letter typed into the empty field enables the button again at once, just as emptying
        // it disabled it.
        QVERIFY(Child<QPushButton>(Form2, "BitBtn2")->isEnabled());

        // A name typed here stays the conversion source after closing.
        Child<QLineEdit>(Form2, "Edit2")->setText(name);
        // Escape closes the dialog but takes nothing back: the typed name stays in AwlFileName.
        QTest::keyClick(Child<QLineEdit>(Form2, "Edit2"), Qt::Key_Escape);
        QVERIFY(Form2->isHidden());
        QCOMPARE(AwlFileName, name);

        // The next showing takes the current name.
        AwlFileName = Path(QStringLiteral("andere.awl"));
        // The name was changed while the dialog was hidden, with `name` still in its field, so the
        // field has to be filled on each showing and not just on the first.
        QVERIFY(ShowForm2());
        QCOMPARE(Child<QLineEdit>(Form2, "Edit2")->text(), AwlFileName);
    }

    void menuShowsItModallyAndTheMainWindowFollows()
    {
        const QString name = Path(QStringLiteral("neu.awl"));
        auto* quelle = Control<QLabel>("quelle");
        QVERIFY(quelle);
        bool modal = false;
        bool followed = false;
        QList<Box> inner;
        // Runs inside trigger(), which does not return while the modal dialog is open. The results
        // are kept in variables and checked afterwards: a failing check in here would leave just
        // the lambda, with the dialog still open.
        ModalAnswerer outer({[&](QWidget* shown) {
            modal = shown == Form2 && Form2->isModal();
            QTest::keyClicks(Child<QLineEdit>(Form2, "Edit2"), name);
            // The main window's timer goes on while the dialog is open.
            followed = QTest::qWaitFor([&] { return quelle->text() == name; });
            Child<QLineEdit>(Form2, "Edit1")->setText(QStringLiteral("3"));
            // A second answerer inside the first one's handler: the box opens on top of the dialog
            // while the outer handler is still at work, so it needs an answer from here. The
            // length 3 set above gives the fields 0009, 0010 and 0011.
            inner = Answering({QStringLiteral("OK")}, [] { QTest::keyClick(Child<QLineEdit>(Form2, "Edit1"), Qt::Key_Return); });
            // Needed for trigger() to return, as creating the file leaves the dialog open.
            QTest::keyClick(Child<QLineEdit>(Form2, "Edit1"), Qt::Key_Escape);
        }});
        Control<QAction>("AWLQuelleerzeugen1")->trigger();

        QVERIFY(modal);
        QVERIFY(followed);
        QCOMPARE(inner.size(), 1);
        QCOMPARE(inner[0].text, name + QStringLiteral("  Datei wurde erzeugt"));
        QVERIFY(Form2->isHidden());
        // The new block is the main window's conversion source.
        QCOMPARE(AwlFileName, name);
        QCOMPARE(ReadAll(name), ExpectedBlock("DBxx", 3));
    }

    void browseRunsTheMainWindowsDialog()
    {
        const QString chosen = Path(QStringLiteral("gewaehlt.awl"));
        // Differs from the chosen name, so that a browse that changed nothing would be noticed.
        AwlFileName = Path(QStringLiteral("vorher.awl"));
        QVERIFY(ShowForm2());
        QWidget* ran = nullptr;
        {
            // TypeFileName(chosen) yields a handler, which is called at once with the dialog; the
            // lambda around it is there to note which dialog ran.
            ModalAnswerer answerer({[&](QWidget* dialog) {
                ran = dialog;
                TypeFileName(chosen)(dialog);
            }});
            QTest::mouseClick(Child<QPushButton>(Form2, "Button1"), Qt::LeftButton);
        }
        // The very same object, not merely a similar dialog. Sharing it is what lets the main
        // window offer a name that was chosen here.
        QCOMPARE(ran, static_cast<QWidget*>(Form1->OpenDialog1()->DialogIfBuilt()));
        QCOMPARE(AwlFileName, chosen);
        QCOMPARE(Child<QLineEdit>(Form2, "Edit2")->text(), chosen);

        // Cancelling changes nothing; the dialog offered the last name.
        QString offered;
        {
            // This handler notes the name on offer and then cancels, so what follows must still
            // show the choice made before.
            ModalAnswerer answerer({LookAndCancel([&](QFileDialog* dialog) { offered = FileNameField(dialog); })});
            QTest::mouseClick(Child<QPushButton>(Form2, "Button1"), Qt::LeftButton);
            QCOMPARE(answerer.Count(), 1);
        }
        // The field may hold the bare file name or the whole path, and the end of the path matches
        // both. The test for an empty text is needed because any string ends with an empty one.
        QVERIFY2(chosen.endsWith(offered) && !offered.isEmpty(), qPrintable(offered));
        QCOMPARE(AwlFileName, chosen);
        QCOMPARE(Child<QLineEdit>(Form2, "Edit2")->text(), chosen);

        // "AWL-Quelle angeben" in the main window offers it as well.
        Form2->hide();
        {
            ModalAnswerer answerer({LookAndCancel([&](QFileDialog* dialog) { offered = FileNameField(dialog); })});
            Control<QAction>("Oeffnen1")->trigger();
        }
        QVERIFY2(chosen.endsWith(offered) && !offered.isEmpty(), qPrintable(offered));
    }

    void overwriteQuestion_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("written");
        QTest::newRow("Ja") << QStringLiteral("Ja") << true;
        QTest::newRow("Nein") << QStringLiteral("Nein") << false;
        QTest::newRow("Esc") << QStringLiteral("Esc") << false;
    }

    void overwriteQuestion()
    {
        QFETCH(QString, answer);
        QFETCH(bool, written);
        const QString name = Path(QStringLiteral("da.awl"));
        QVERIFY(WriteAll(name, "alter Inhalt\r\n"));
        AwlFileName = name;
        QVERIFY(ShowForm2());
        Child<QLineEdit>(Form2, "Edit1")->setText(QStringLiteral("2"));

        // The "OK" is for the message after writing. After "Nein" or Esc no second box comes and
        // the answer stays unused; the count of boxes below tells the two cases apart.
        const QList<Box> boxes = EnterInLength({answer, QStringLiteral("OK")});
        QVERIFY(!boxes.isEmpty());
        QCOMPARE(boxes[0].name, QStringLiteral("MessageDlg"));
        QCOMPARE(boxes[0].title, QString::fromUtf8("Bestätigung"));
        // The question shows the name as it stands in AwlFileName, with its full path.
        QCOMPARE(boxes[0].text, name + kExists);
        if (written) {
            QCOMPARE(boxes.size(), 2);
            QCOMPARE(boxes[1].name, QStringLiteral("ShowMessage"));
            QCOMPARE(boxes[1].text, name + QStringLiteral("  Datei wurde erzeugt"));
            QCOMPARE(ReadAll(name), ExpectedBlock("DBxx", 2));
        } else {
            QCOMPARE(boxes.size(), 1);
            // Being asked must not touch the file: it may be emptied only after a "Ja".
            QCOMPARE(ReadAll(name), QByteArray("alter Inhalt\r\n"));
        }
        QVERIFY(Form2->isVisible());
        QCOMPARE(AwlFileName, name);
    }

    // Enter on "DB anlegen", Enter on the question (its default "Ja"): the
    // source's messages are kept beside it, over an older backup; a file
    // without messages is replaced without one.
    void enterEnterKeepsTheReplacedMessages_data()
    {
        // `before` is the old content of the file, `kept` whether it has to end up in the backup.
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<bool>("kept");
        QTest::newRow("messages") << Cp1252Lines({QStringLiteral("DATA_BLOCK DB 13"), QStringLiteral("  STRUCT"),
                                                  QString::fromUtf8("   Stoer_0001 : BOOL ; //Motor Störung"),
                                                  QStringLiteral("   Stoer_0002 : BOOL ; //Luft fehlt"),
                                                  QStringLiteral("  END_STRUCT ;")})
                                  << true;
        QTest::newRow("no messages") << QByteArray("alter Inhalt\r\n") << false;
    }

    void enterEnterKeepsTheReplacedMessages()
    {
        QFETCH(QByteArray, before);
        QFETCH(bool, kept);
        const QString name = Path(QStringLiteral("DB13.AWL"));
        // The ending is added to the whole name, so DB13.AWL gives DB13.AWL.bak and not DB13.bak.
        const QString backup = name + QStringLiteral(".bak");
        QVERIFY(WriteAll(name, before));
        // An older backup is there in both rows. It must give way when messages are saved, and
        // must survive when there are none, or a worthless file would push out a useful copy.
        QVERIFY(WriteAll(backup, "ältere Sicherung\r\n"));
        auto* status = Control<QLabel>("Label1");
        // A known text beforehand, so that a status line left alone can be told from one that was
        // written.
        status->setText(QStringLiteral("vorher"));
        AwlFileName = name;
        QVERIFY(ShowForm2());
        Child<QPushButton>(Form2, "BitBtn2")->setFocus();
        QList<Box> seen;
        {
            // Return is sent to the box itself instead of pressing a button by its text, so the
            // default button decides. Were "Nein" the default, the second box would never come.
            ModalAnswerer answerer({[](QWidget* box) { QTest::keyClick(box, Qt::Key_Return); },
                                    [](QWidget* box) { QTest::keyClick(box, Qt::Key_Return); }});
            QTest::keyClick(Child<QPushButton>(Form2, "BitBtn2"), Qt::Key_Return);
            seen = answerer.Boxes();
        }
        QCOMPARE(seen.size(), 2);
        QCOMPARE(seen[0].text, name + kExists);
        QCOMPARE(seen[1].text, name + QStringLiteral("  Datei wurde erzeugt"));
        // The length is the 16 from init(): 0009 to 0016, then 0001 to 0008.
        QCOMPARE(ReadAll(name), ExpectedBlock("DBxx", 16));
        if (kept) {
            // Byte for byte the old file, with its code page 1252 umlauts, not a text read and
            // written again.
            QCOMPARE(ReadAll(backup), before);
            QCOMPARE(status->text(), QStringLiteral("vorherige Fassung in DB13.AWL.bak"));
        } else {
            QCOMPARE(ReadAll(backup), QByteArray("ältere Sicherung\r\n"));
            QCOMPARE(status->text(), QStringLiteral("vorher"));
        }
    }

    void lengthTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("fields");  // -1: refused
        // Blanks are taken in front of the number but refused behind it. "$20" and "0x20" are both
        // hexadecimal, 2 * 16 + 0 = 32.
        QTest::newRow("blank first") << QStringLiteral(" 32") << 32;
        QTest::newRow("dollar hex") << QStringLiteral("$20") << 32;
        QTest::newRow("0x hex") << QStringLiteral("0x20") << 32;
        QTest::newRow("plus") << QStringLiteral("+3") << 3;
        QTest::newRow("not a multiple of 16") << QStringLiteral("20") << 20;
        QTest::newRow("zero") << QStringLiteral("0") << 0;
        // Not refused: a negative length is a valid integer and gives a block without fields, the
        // same file as for 0.
        QTest::newRow("negative") << QStringLiteral("-5") << 0;
        QTest::newRow("blank behind") << QStringLiteral("32 ") << -1;
        QTest::newRow("letters") << QStringLiteral("abc") << -1;
        QTest::newRow("empty") << QString() << -1;
        QTest::newRow("sign only") << QStringLiteral("-") << -1;
    }

    void lengthTexts()
    {
        QFETCH(QString, text);
        QFETCH(int, fields);
        const QString name = Path(QStringLiteral("neu.awl"));
        AwlFileName = name;
        QVERIFY(ShowForm2());
        Child<QLineEdit>(Form2, "Edit1")->setText(text);

        // One answer does for both outcomes, as neu.awl does not exist yet and no overwrite
        // question comes first.
        const QList<Box> boxes = EnterInLength({QStringLiteral("OK")});
        QCOMPARE(boxes.size(), 1);
        if (fields >= 0) {
            QCOMPARE(boxes[0].name, QStringLiteral("ShowMessage"));
            QCOMPARE(boxes[0].text, name + QStringLiteral("  Datei wurde erzeugt"));
            QCOMPARE(ReadAll(name), ExpectedBlock("DBxx", fields));
        } else {
            // The top-level error box, with its full stop; nothing written.
            QCOMPARE(boxes[0].name, QStringLiteral("ErrorBox"));
            // The text is quoted just as typed, with its blank in '32 ' and as '' for an empty
            // field.
            QCOMPARE(boxes[0].text,
                     QStringLiteral("'%1' ist kein gültiger Integerwert.").arg(text));
            // The length must be read before the file is created, or a refused one would leave an
            // empty file behind.
            QVERIFY(!QFile::exists(name));
        }
        QVERIFY(Form2->isVisible());
        // The field keeps what was typed, so "$20" does not turn into "32" and a refused text can
        // be corrected.
        QCOMPARE(Child<QLineEdit>(Form2, "Edit1")->text(), text);
    }

    // Pins the order of steps: first the question, then the reading of the length, and the file
    // opened for writing last. Opening it any earlier would empty it although nothing can be
    // generated.
    void invalidLengthAfterYesLeavesTheFile()
    {
        const QString name = Path(QStringLiteral("da.awl"));
        QVERIFY(WriteAll(name, "bleibt\r\n"));
        AwlFileName = name;
        QVERIFY(ShowForm2());
        Child<QLineEdit>(Form2, "Edit1")->setText(QStringLiteral("abc"));

        const QList<Box> boxes = EnterInLength({QStringLiteral("Ja"), QStringLiteral("OK")});
        QCOMPARE(boxes.size(), 2);
        QCOMPARE(boxes[0].text, name + kExists);
        QCOMPARE(boxes[1].name, QStringLiteral("ErrorBox"));
        QCOMPARE(boxes[1].text, QString::fromUtf8("'abc' ist kein gültiger Integerwert."));
        QCOMPARE(ReadAll(name), QByteArray("bleibt\r\n"));
    }

    void folderAsFileName()
    {
        // The path is not empty, so "DB anlegen" is enabled and the failure comes from creating
        // the file, not from the name.
        AwlFileName = NativePath(dir_->path());
        QVERIFY(ShowForm2());
        // A folder is no existing file: no question, the creation fails.
        const QList<Box> boxes = EnterInLength({QStringLiteral("OK")});
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].name, QStringLiteral("ShowMessage"));
        QCOMPARE(boxes[0].text, QStringLiteral("Fehler : Kann Datei nicht erzeugen"));
        QVERIFY(QFileInfo(dir_->path()).isDir());
    }

    void failedWrite()
    {
        // Every write to this device fails for want of space.
#ifdef Q_OS_WIN
        QSKIP("Windows has no device that is always full");
#endif
        // A device that can be opened but takes no data, so creating succeeds and writing fails.
        // That makes it the counterpart of the folder above, with a message of its own.
        const QString full = QStringLiteral("/dev/full");
        VELMAR_SKIP_WITHOUT(QFileInfo::exists(full), "/dev/full");
        AwlFileName = full;
        QVERIFY(ShowForm2());
        // The device exists, so the overwrite question comes before the error.
        const QList<Box> boxes = EnterInLength({QStringLiteral("Ja"), QStringLiteral("OK")});
        QCOMPARE(boxes.size(), 2);
        QCOMPARE(boxes[0].text, full + kExists);
        QCOMPARE(boxes[1].name, QStringLiteral("ShowMessage"));
        QCOMPARE(boxes[1].text, QStringLiteral("Fehler : Schreiben fehlgeschlagen"));
        QCOMPARE(AwlFileName, full);
    }

    void blockNameInCodePage1252_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("firstLine");
        // The literal is split after \xC4 because a hex escape takes in as many hex digits as
        // follow; in one piece the 1 and 3 would become part of it.
        QTest::newRow("umlaut") << QString::fromUtf8("DB Ä13") << QByteArray("DATA_BLOCK DB \xC4" "13\r\n");
        QTest::newRow("empty") << QString() << QByteArray("DATA_BLOCK \r\n");
        // A character the code page lacks becomes a question mark, and the block is still written
        // without a further box.
        QTest::newRow("not in 1252") << QString::fromUtf8("DB\u4e00") << QByteArray("DATA_BLOCK DB?\r\n");
    }

    void blockNameInCodePage1252()
    {
        QFETCH(QString, typed);
        QFETCH(QByteArray, firstLine);
        const QString name = Path(QStringLiteral("name.awl"));
        AwlFileName = name;
        QVERIFY(ShowForm2());
        Child<QLineEdit>(Form2, "Edit1")->setText(QStringLiteral("1"));
        Child<QLineEdit>(Form2, "Edit3")->setText(typed);
        QCOMPARE(EnterInLength({QStringLiteral("OK")}).size(), 1);
        // The block name appears in the first line alone, so the rest of the file is left to the
        // other tests.
        QVERIFY(ReadAll(name).startsWith(firstLine));
        // The replacement happens on the way to the file; the field still shows the character that
        // was typed.
        QCOMPARE(Child<QLineEdit>(Form2, "Edit3")->text(), typed);
    }

    void generatedBlockConvertsToOneMessagePerField()
    {
        const QString awl = Path(QStringLiteral("DB13.awl"));
        const QString txt = Path(QStringLiteral("DB13.txt"));
        AwlFileName = awl;
        QVERIFY(ShowForm2());
        Child<QLineEdit>(Form2, "Edit3")->setText(QStringLiteral("DB13"));
        Child<QLineEdit>(Form2, "Edit1")->setText(QStringLiteral("20"));
        QCOMPARE(EnterInLength({QStringLiteral("OK")}).size(), 1);

        velmar::Conversion conversion;
        // A result of 0 means both files were opened.
        QCOMPARE(conversion.OpenConversion(NativeName(AwlFileName), NativeName(txt)), 0);
        std::int32_t count = 0;
        // The conversion goes in steps until Converting() turns false. `count` keeps the result of
        // the last step, which has to be the total number of messages.
        while (conversion.Converting())
            count = conversion.ConvertStep();
        QCOMPARE(count, 20);

        QByteArray expected;
        // Messages come in the order of the fields in the block, not sorted. For twenty fields
        // they run 0009 to 0016, 0001 to 0008, then 0025 to 0028; the first gives :N: 0009 and :T:
        // "res 0009".
        for (const QString& n : FieldNumbers(20))
            expected += ":N: " + n.toLatin1() + "\r\n:T: \"res " + n.toLatin1() + "\"\r\n";
        // Read while `conversion` still exists, so the output must be complete on disk as soon as
        // Converting() is false, not just when the object goes.
        QCOMPARE(ReadAll(txt), expected);
    }

    void reopeningKeepsNameAndLength()
    {
        AwlFileName = Path(QStringLiteral("eins.awl"));
        QVERIFY(ShowForm2());
        Child<QLineEdit>(Form2, "Edit3")->setText(QStringLiteral("DB77"));
        Child<QLineEdit>(Form2, "Edit1")->setText(QStringLiteral("$30"));
        // Alt+C is the mnemonic in "S&chließen". Qt clicks the button with a short delay, hence
        // the retry on the next line.
        QTest::keyClick(Form2, Qt::Key_C, Qt::AltModifier);
        QTRY_VERIFY(Form2->isHidden());
        // The same value as QDialog::Accepted.
        QCOMPARE(Form2->result(), 1);

        AwlFileName = Path(QStringLiteral("zwei.awl"));
        // Name and length live on in the fields of the hidden dialog, "$30" still in its typed
        // form. The file name alone is fetched anew.
        QVERIFY(ShowForm2());
        QCOMPARE(Child<QLineEdit>(Form2, "Edit3")->text(), QStringLiteral("DB77"));
        QCOMPARE(Child<QLineEdit>(Form2, "Edit1")->text(), QStringLiteral("$30"));
        QCOMPARE(Child<QLineEdit>(Form2, "Edit2")->text(), AwlFileName);
    }

    void closingWays()
    {
        const QString typed = Path(QStringLiteral("getippt.awl"));
        // A button, two keys and the window's own close: whichever way is taken, the name typed
        // before must remain, as there is no way to cancel it.
        const std::function<void()> ways[] = {
            [] { QTest::mouseClick(Child<QPushButton>(Form2, "BitBtn1"), Qt::LeftButton); },
            [] { QTest::keyClick(Child<QLineEdit>(Form2, "Edit3"), Qt::Key_Escape); },
            [] { QTest::keyClick(Child<QLineEdit>(Form2, "Edit3"), Qt::Key_C, Qt::AltModifier); },
            [] { Form2->close(); },  // the close box and Alt+F4
        };
        for (const auto& close : ways) {
            QVERIFY(ShowForm2());
            Child<QLineEdit>(Form2, "Edit2")->setText(typed);
            close();
            QTRY_VERIFY(Form2->isHidden());  // Alt+C clicks a little later
            QCOMPARE(AwlFileName, typed);
            // Otherwise the next way would start with the right name already in place and pass
            // without its typed text having counted.
            AwlFileName.clear();
        }
    }

    void textBoxesKeepEnterAndEsc()
    {
        // With a name set, "DB anlegen" is enabled, so an Enter that got through from a text box
        // would really create the file.
        AwlFileName = Path(QStringLiteral("neu.awl"));
        QVERIFY(ShowForm2());
        for (const char* memo : {"Memo1", "Memo2"}) {
            auto* box = Form2->findChild<QWidget*>(QLatin1String(memo));
            box->setFocus();
            // No answers are planned: a box that opened all the same would be closed with Esc and
            // show up in the list.
            const QList<Box> seen = Answering({}, [box] {
                QTest::keyClick(box, Qt::Key_Return);
                QTest::keyClick(box, Qt::Key_Escape);
            });
            QVERIFY2(seen.isEmpty(), memo);
            QVERIFY(Form2->isVisible());
        }
        QVERIFY(!QFile::exists(AwlFileName));
    }

    void defaultLookFollowsWhatEnterPresses_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("looksDefault");  // "" for none
        const QString name = QStringLiteral("x.awl");
        // `looksDefault` names the button Enter would press from there: "DB anlegen" from a field,
        // a focused button itself, and none from the text boxes, which keep the key.
        QTest::newRow("in a field") << name << "Edit1" << "BitBtn2";
        QTest::newRow("in a field, no name") << QString() << "Edit1" << "";
        QTest::newRow("on Schliessen") << name << "BitBtn1" << "BitBtn1";
        QTest::newRow("on Durchsuchen") << name << "Button1" << "Button1";
        QTest::newRow("back in a field") << name << "Edit3" << "BitBtn2";
        QTest::newRow("in the instructions") << name << "Memo1" << "";
        QTest::newRow("in the title") << name << "Memo2" << "";
    }

    void defaultLookFollowsWhatEnterPresses()
    {
        QFETCH(QString, name);
        QFETCH(QString, focus);
        QFETCH(QString, looksDefault);
        AwlFileName = name;
        QVERIFY(ShowForm2());
        // Collects the names of all three buttons that look default, so two at once give
        // "BitBtn1,BitBtn2" and match no row.
        auto defaults = [] {
            QStringList names;
            for (QPushButton* button : {Child<QPushButton>(Form2, "BitBtn1"), Child<QPushButton>(Form2, "BitBtn2"), Child<QPushButton>(Form2, "Button1")})
                if (button->isDefault())
                    names << button->objectName();
            return names.join(',');
        };
        // From another button first, as a user who walks the dialog; each row
        // starts from that button's look, not from what the row before left.
        Child<QPushButton>(Form2, "Button1")->setFocus();
        QTRY_COMPARE(Form2->focusWidget(), Child<QWidget>(Form2, "Button1"));
        // Waits until the starting look is really there. Without it, a row expecting BitBtn2 could
        // pass on a look left over from the row before. Two seconds cover a full tick of the
        // one-second timer.
        QTRY_COMPARE_WITH_TIMEOUT(defaults(), QStringLiteral("Button1"), 2000);
        Form2->findChild<QWidget*>(focus)->setFocus();
        QTRY_COMPARE(Form2->focusWidget(), Form2->findChild<QWidget*>(focus));
        // "DB anlegen" follows the name at the latest with the timer's tick.
        QTRY_COMPARE_WITH_TIMEOUT(defaults(), looksDefault, 2000);
    }

    void enterOnAnotherButtonPressesThatButton()
    {
        // The name enables "DB anlegen", so Enter would have a second button to press. That the
        // dialog closes and no file appears shows that the focused one won.
        AwlFileName = Path(QStringLiteral("neu.awl"));
        QVERIFY(ShowForm2());
        Child<QPushButton>(Form2, "BitBtn1")->setFocus();
        QVERIFY(Answering({}, [] { QTest::keyClick(Child<QPushButton>(Form2, "BitBtn1"), Qt::Key_Return); }).isEmpty());
        QVERIFY(Form2->isHidden());
        QVERIFY(!QFile::exists(AwlFileName));
    }
};

VELMAR_UI_TEST_MAIN(GenawlTest)

#include "genawl_test.moc"
