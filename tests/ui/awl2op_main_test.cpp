// The main window through its real widgets: design, start with parameters,
// the timer, the file dialogs, the boxes of the Help menu, the other two
// windows and the keyboard.

#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <QPointer>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTextOption>
#include <QtTest>

#include "main_window_fixture.h"
#include "ui/Unit3.h"
#include "ui/about.h"
#include "ui/file_open_dialog.h"
#include "ui/genawl.h"
#include "ui/message_boxes.h"

using namespace velmar;

// Each test builds the windows with StartWindows, works on them by mouse, key or menu item and
// compares the widgets with the global names AwlFileName and OpFileName. Those names change at
// once, while labels and enabled states follow with the window's timer, hence the QTRY checks.
// Modal windows block the call that opens them, so a ModalAnswerer with the answers has to exist
// before that call.
class Awl2opMainTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

    // Gives a name in the temporary folder with the system's delimiters, since the tests compare
    // it literally with the names the window holds. It creates nothing.
    QString Path(const QString& name) const { return NativePath(dir_.filePath(name)); }
    static QPushButton* Button(const char* name) { return Control<QPushButton>(name); }
    static QLabel* Label(const char* name) { return Control<QLabel>(name); }
    static QAction* Item(const char* name) { return Control<QAction>(name); }

private slots:
    void initTestCase() { QVERIFY(dir_.isValid()); }

    // Qt Test calls this after every test function and every data row, failed ones included, so
    // the next start does not meet the old windows.
    void cleanup() { DestroyWindows(); }

    void design()
    {
        QVERIFY(StartWindows({}));
        QCOMPARE(Form1->windowTitle(), ApplicationTitleText());
        QCOMPARE(ApplicationTitleText(), QStringLiteral("awl2op_main_test"));  // first letter as it stands

        // A width of -1 means that the size depends on the font, and then only the position is
        // compared.
        struct Expected {
            const char* name;
            QRect geometry;
            int pixelSize;
            QString text;
            QString toolTip;
        };
        const Expected controls[] = {
            {"Memo1", {16, 8, 513, 57}, 19, "Velmar V2.0\nKonvertierungstool AWL --> ProTool/Pro", ""},
            {"Button1", {16, 88, 97, 25}, 13, "AWL Name", "Name der AWL-Datei definieren"},
            {"quelle", {120, 93, 409, 20}, 13, "", ""},
            {"Button2", {16, 123, 97, 25}, 13, "Velmar Name", "Name der Ausgabedatei definieren"},
            {"ziel", {120, 128, 409, 20}, 13, "", ""},
            {"Button3", {16, 160, 249, 33}, 13, "ProTool Importdatei erzeugen",
             "Konvertiere AWL-Quelle in Importdatei fuer Protool/Pro"},
            {"BitBtn1", {280, 160, 249, 33}, 13, "Velmar Beenden", ""},
            {"Label2", {16, 200, -1, -1}, 13, "Status:", ""},
            {"Label1", {16, 224, 513, 20}, 13, "", ""},
        };
        QWidget* client = Form1->centralWidget();
        for (const Expected& e : controls) {
            auto* w = client->findChild<QWidget*>(QString::fromLatin1(e.name));
            QVERIFY2(w, e.name);
            QCOMPARE(w->parentWidget(), client);
            if (e.geometry.width() > 0)
                QCOMPARE(w->geometry(), e.geometry);
            else
                QCOMPARE(w->pos(), e.geometry.topLeft());
            QCOMPARE(w->font().pixelSize(), e.pixelSize);
            QCOMPARE(w->toolTip(), e.toolTip);
            // Buttons, labels and the memo share no common text accessor, so the text is fetched
            // by the widget's kind. Any other kind would leave it empty.
            QString text;
            if (auto* button = qobject_cast<QAbstractButton*>(w))
                text = button->text();
            else if (auto* label = qobject_cast<QLabel*>(w))
                text = label->text();
            else if (auto* memo = qobject_cast<QTextEdit*>(w))
                text = memo->toPlainText();
            QCOMPARE(text, e.text);
        }
        // The client area lies under the menu bar and holds every control.
        QVERIFY(client->y() >= Form1->menuBar()->geometry().bottom());
        // The widest controls end at 16 + 513 = 529 and Label1 ends at 224 + 20 = 244, so 545 by
        // 250 leaves a margin around them.
        QVERIFY(client->width() >= 545 && client->height() >= 250);
        // "Status:" is sized to its text, whatever face stands in.
        QVERIFY(Label("Label2")->width() >= Label("Label2")->sizeHint().width());

        // Fonts: a fixed-pitch status line; colours and white label backgrounds.
        QVERIFY(QFontInfo(Label("Label1")->font()).fixedPitch());
        auto* memo = Control<QTextEdit>("Memo1");
        QCOMPARE(memo->palette().color(QPalette::Base), QColor(10, 213, 4));
        QCOMPARE(memo->palette().color(QPalette::Text), QColor(Qt::black));
        QVERIFY(memo->isReadOnly());
        QVERIFY(memo->document()->defaultTextOption().alignment() & Qt::AlignHCenter);
        for (const char* name : {"quelle", "ziel", "Label1"}) {
            QVERIFY2(Label(name)->autoFillBackground(), name);
            // Both colour groups are checked, so the white must stay when the window loses the
            // focus.
            QCOMPARE(Label(name)->palette().color(QPalette::Inactive, QPalette::Window), QColor(Qt::white));
            QCOMPARE(Label(name)->palette().color(QPalette::Active, QPalette::Window), QColor(Qt::white));
        }
        QVERIFY(!Label("Label2")->autoFillBackground());

        // Buttons: designed states, the default button and the close picture.
        QVERIFY(!Button("Button3")->isEnabled());
        QVERIFY(!Button("BitBtn1")->icon().isNull());
        QCOMPARE(Button("BitBtn1")->iconSize(), QSize(18, 18));

        // Tab order, and the focus on BitBtn1 once the window is active.
        QStringList chain;
        // The focus chain is a ring through all widgets, so the walk starts at BitBtn1 and ends
        // when it comes back there. Widgets that Tab skips, disabled ones and those of other
        // windows are passed over.
        QWidget* w = Button("BitBtn1");
        do {
            if (w->focusPolicy() & Qt::TabFocus && w->isEnabled() && w->window() == Form1)
                chain << w->objectName();
            w = w->nextInFocusChain();
        } while (w != Button("BitBtn1"));
        QCOMPARE(chain, (QStringList{"BitBtn1", "Button1", "Button2", "Memo1"}));  // Button3 disabled
        // The focus arrives only when the window system has activated the window, so this waits
        // instead of comparing at once.
        QTRY_COMPARE(QApplication::focusWidget(), Button("BitBtn1"));
        // Enter right after the start ends the program; that button, not
        // "AWL Name", wears the default-button look.
        QVERIFY(Button("BitBtn1")->isDefault());
        QVERIFY(!Button("Button1")->isDefault());

        // Menus: names, captions, items; no shortcut keys.
        const QList<QPair<QString, QStringList>> menus = {
            {"Datei1:Datei", {"Oeffnen1:AWL-Quelle angeben", "VelmarDateiangeben1:Velmar-Datei angeben",
                              "Schliessen1:Dateien Schliessen", "Beenden1:Beenden"}},
            {"Arbeiten1:Bearbeiten", {"OBFileerzeugen1:Velmar-File erzeugen"}},
            // Below a separator, the items on the source alone.
            {"extras1:Extras", {"AWLQuelleerzeugen1:AWL-Quelle erzeugen",
                                QString::fromUtf8("actionDbFromTable:DB aus Tabelle erzeugen …"), ":",
                                QString::fromUtf8("actionCheckSource:Quelle prüfen …"),
                                QString::fromUtf8("actionExportList:Meldungsliste exportieren …"),
                                QString::fromUtf8("actionDifferences:Unterschiede anzeigen …")}},
            {"Hilfe1:Hilfe", {"Bedienungsanleitung1:Kurzanleitung", QString::fromUtf8("About1:Über das Programm"),
                              QString::fromUtf8("Info1:Über den Urheber")}},
        };
        QMenuBar* bar = Form1->menuBar();
        QCOMPARE(bar->objectName(), QStringLiteral("MainMenu1"));
        QCOMPARE(bar->actions().size(), menus.size());
        for (int i = 0; i < menus.size(); ++i) {
            QMenu* menu = bar->actions()[i]->menu();
            QVERIFY(menu);
            QCOMPARE(menu->objectName() + ':' + menu->title(), menus[i].first);
            QStringList items;
            for (QAction* item : menu->actions()) {
                // Name and caption are joined by a colon, so a separator, which has neither, shows
                // up as a lone colon in the expected list.
                items << item->objectName() + ':' + item->text();
                QVERIFY(item->shortcut().isEmpty());
            }
            QCOMPARE(items, menus[i].second);
        }

        // The two file dialogs: Qt's own, open mode, any name, no suffix;
        // built on first use, not at the start, and then kept.
        QVERIFY(Form1->findChildren<QFileDialog*>().isEmpty());
        const QList<QPair<const char*, QStringList>> dialogs = {
            {"OpenDialog1", {"Anweisungsliste (*.awl)", "alle Dateien (*.*)"}},
            {"OpenDialog2", {"Textdateien (*.txt)", "Alle Dateien (*.*)"}},
        };
        for (const auto& [name, filters] : dialogs) {
            auto* holder = Form1->findChild<FileOpenDialog*>(QString::fromLatin1(name));
            QVERIFY2(holder, name);
            // Asking whether the dialog is built must not build it; the first call of Dialog does
            // that, and the second has to return the same object.
            QVERIFY(!holder->DialogIfBuilt());
            QFileDialog* dialog = holder->Dialog();
            QCOMPARE(holder->Dialog(), dialog);
            // The holder and its dialog carry the same object name, and only the type in findChild
            // tells them apart.
            QCOMPARE(dialog, Form1->findChild<QFileDialog*>(QString::fromLatin1(name)));
            QCOMPARE(dialog->nameFilters(), filters);
            // Other tests reach into the dialog's child widgets, which a native dialog would not
            // offer.
            QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));
            QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptOpen);
            // AnyFile lets the user confirm a name that does not exist yet, which the import file
            // usually needs.
            QCOMPARE(dialog->fileMode(), QFileDialog::AnyFile);
            QVERIFY(dialog->defaultSuffix().isEmpty());
        }
        QCOMPARE(Form1->OpenDialog1(), Form1->findChild<FileOpenDialog*>("OpenDialog1"));
    }

    void startWithParameters_data()
    {
        QTest::addColumn<QStringList>("params");
        QTest::addColumn<QString>("awl");
        QTest::addColumn<QString>("op");
        QTest::newRow("none") << QStringList{} << "" << "";
        // As the open dialog derives it, so that a file opened from the
        // desktop converts at once.
        QTest::newRow("one: import name derived") << QStringList{"/x/quelle.awl"} << "/x/quelle.awl"
                                                  << "/x/quelle.txt";
        // The dot of the folder is no extension, with the system's delimiters.
        QTest::newRow("one without extension")
            << QStringList{QDir::toNativeSeparators("/x/db.d/quelle")} << QDir::toNativeSeparators("/x/db.d/quelle")
            << QDir::toNativeSeparators("/x/db.d/quelle.txt");
        // Neither file exists, yet the row expects the same enabled state as any pair of names:
        // names decide, not files.
        QTest::newRow("two, neither exists") << QStringList{"/x/quelle.awl", "/y/ziel.txt"} << "/x/quelle.awl"
                                             << "/y/ziel.txt";
        QTest::newRow("blanks kept, third ignored")
            << QStringList{"/x/mit blank.awl", QString::fromUtf8("/y/Störungen.txt"), "/z/drei"}
            << "/x/mit blank.awl" << QString::fromUtf8("/y/Störungen.txt");
    }

    void startWithParameters()
    {
        QFETCH(QStringList, params);
        QFETCH(QString, awl);
        QFETCH(QString, op);
        // Both names are globals and outlive the windows. With leftovers in them the test shows
        // that a start without parameters clears them instead of keeping the old values.
        AwlFileName = QStringLiteral("left over");
        OpFileName = QStringLiteral("left over");
        QVERIFY(StartWindows(params));
        QCOMPARE(AwlFileName, awl);
        QCOMPARE(OpFileName, op);
        QCOMPARE(Label("quelle")->text(), awl);
        QCOMPARE(Label("ziel")->text(), op);
        QVERIFY(Label("Label1")->text().isEmpty());
        // Designed states until the first tick, then the names decide.
        QVERIFY(Item("OBFileerzeugen1")->isEnabled());
        // The designed states differ, the menu item enabled and the button disabled, so a tick has
        // to change one of them in either case.
        QVERIFY(!Button("Button3")->isEnabled());
        const bool both = !awl.isEmpty() && !op.isEmpty();
        // The first tick brings both controls into line: enabled when both names are set, disabled
        // as soon as one is empty.
        QTRY_COMPARE(Item("OBFileerzeugen1")->isEnabled(), both);
        QTRY_COMPARE(Button("Button3")->isEnabled(), both);
        QTest::qWait(1100);  // and it stays so
        QCOMPARE(Item("OBFileerzeugen1")->isEnabled(), both);
        QCOMPARE(Button("Button3")->isEnabled(), both);
    }

    // A long name shows its end, the whole name as tooltip; the fields grow
    // with the window until it fits.
    void longNamesShowTheirEndAndTheFieldsGrow()
    {
        const QString awl = QStringLiteral("/ein/sehr/langer/Ordnername/der/Anlage/Halle 3/Linie 7/Steuerung/"
                                           "Quellen/Stand 2024/DB13_Stoermeldungen.AWL");
        QVERIFY(StartWindows({awl}));
        QLabel* quelle = Label("quelle");
        // The field still has its designed width, for which this path is too long. The label
        // therefore drops the front of the name, puts an ellipsis there and keeps the file name
        // readable.
        QCOMPARE(quelle->width(), 409);
        QVERIFY2(quelle->text().endsWith(QStringLiteral("DB13_Stoermeldungen.AWL")) &&
                     quelle->text().startsWith(QChar(0x2026)),
                 qPrintable(quelle->text()));
        QCOMPARE(quelle->toolTip(), awl);
        // Only the source was given, so the import name is derived from it and ends the same way,
        // with the other extension.
        QVERIFY(Label("ziel")->text().endsWith(QStringLiteral("DB13_Stoermeldungen.txt")));

        Form1->resize(Form1->width() + 800, Form1->height());
        // The fields take up the whole gain in width. The resize reaches them through the layout,
        // so the first check waits for it.
        QTRY_COMPARE(quelle->width(), 409 + 800);
        QCOMPARE(Label("ziel")->width(), 409 + 800);
        // At 1209 pixels the path fits, so the label shows it in full and without an ellipsis.
        QCOMPARE(quelle->text(), awl);
    }

    void timerRunsUnderAnOpenModalBox()
    {
        QVERIFY(StartWindows({}));
        // Waits for the first tick, which disables the item because both names are empty. Without
        // it the item could still be enabled by design and prove nothing further down.
        QTRY_VERIFY(!Item("OBFileerzeugen1")->isEnabled());
        bool followed = false;
        ModalAnswerer answerer({[&](QWidget* box) {
            AwlFileName = Path("quelle.awl");
            OpFileName = Path("ziel.txt");
            // Waits inside the answer, while the box is still open, until a tick has carried the
            // new names into labels and controls.
            followed = QTest::qWaitFor([&] {
                return Button("Button3")->isEnabled() && Item("OBFileerzeugen1")->isEnabled() &&
                       Label("quelle")->text() == AwlFileName && Label("ziel")->text() == OpFileName;
            });
            // The box is closed whether or not the wait succeeded, otherwise the trigger below
            // would not return. The result is judged afterwards.
            Press("OK")(box);
        }});
        Item("About1")->trigger();
        QCOMPARE(answerer.Count(), 1);
        QVERIFY(followed);
    }

    void choosingTheSourceDerivesTheImportName_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("opBefore");
        QTest::addColumn<QString>("opAfter");
        // With no import name set, the last extension is replaced by .txt or .txt is appended. For
        // db.10.awl only .awl goes, which gives db.10.txt, and the dot in the folder neu.d is left
        // alone.
        QTest::newRow("extension replaced") << Path("quelle.awl") << "" << Path("quelle.txt");
        QTest::newRow("no extension") << Path("quelle") << "" << Path("quelle.txt");
        QTest::newRow("ends in a dot") << Path("quelle.") << "" << Path("quelle.txt");
        QTest::newRow("several dots") << Path("db.10.awl") << "" << Path("db.10.txt");
        QTest::newRow("dot in a missing folder only") << Path("neu.d/quelle") << "" << Path("neu.d/quelle.txt");
        // An import name that is already set wins over the derived one.
        QTest::newRow("import name set") << Path("quelle.awl") << Path("anders.txt") << Path("anders.txt");
    }

    void choosingTheSourceDerivesTheImportName()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, opBefore);
        QFETCH(QString, opAfter);
        QVERIFY(StartWindows({}));
        // Set after the start, because StartWindows fills both names from its parameters.
        OpFileName = opBefore;
        // The callback looks at the dialog before the name is typed, so it sees the filter that
        // the dialog offers by itself.
        ModalAnswerer answerer({TypeFileName(chosen, [](QFileDialog* dialog) {
            QCOMPARE(dialog->objectName(), QStringLiteral("OpenDialog1"));
            QCOMPARE(dialog->selectedNameFilter(), QStringLiteral("Anweisungsliste (*.awl)"));
        })});
        // The dialog runs inside the click, so everything after this line sees its outcome.
        QTest::mouseClick(Button("Button1"), Qt::LeftButton);
        QCOMPARE(answerer.Count(), 1);
        QCOMPARE(AwlFileName, chosen);
        QCOMPARE(OpFileName, opAfter);
        // The label follows with the next tick. Once it shows the source, the same tick has set
        // the other label too, so that one is compared without waiting.
        QTRY_COMPARE(Label("quelle")->text(), chosen);
        QCOMPARE(Label("ziel")->text(), opAfter);
        QVERIFY(!QFile::exists(chosen) && !QFile::exists(opAfter));  // nothing created
    }

    void derivedNameStaysUntilTheFilesAreClosed()
    {
        QVERIFY(StartWindows({}));
        const QString first = Path("erste.awl");
        const QString second = Path("zweite.awl");
        const QString third = Path("dritte.awl");
        // One answer for each run of the dialog, used in this order. The first run derives an
        // import name, the second finds it set, the third comes after closing and derives anew.
        ModalAnswerer answerer({TypeFileName(first), TypeFileName(second), TypeFileName(third)});
        Item("Oeffnen1")->trigger();
        QCOMPARE(OpFileName, Path("erste.txt"));
        Item("Oeffnen1")->trigger();
        QCOMPARE(AwlFileName, second);
        QCOMPARE(OpFileName, Path("erste.txt"));  // derived before, kept

        // The source has to exist here, so that the check after closing can show that it was not
        // deleted.
        QVERIFY(WriteAll(second, "x"));
        QTRY_VERIFY(Button("Button3")->isEnabled());
        // Closing clears both names at once, while the button and the labels follow with the
        // timer. The cleared import name is what lets the next choice derive dritte.txt.
        Item("Schliessen1")->trigger();
        QVERIFY(AwlFileName.isEmpty() && OpFileName.isEmpty());
        QVERIFY(QFile::exists(second));  // closing touches no file
        QTRY_VERIFY(!Button("Button3")->isEnabled());
        QVERIFY(!Item("OBFileerzeugen1")->isEnabled());
        QVERIFY(Label("quelle")->text().isEmpty() && Label("ziel")->text().isEmpty());

        Item("Oeffnen1")->trigger();
        QCOMPARE(OpFileName, Path("dritte.txt"));
        QCOMPARE(answerer.Count(), 3);
    }

    void cancellingAFileDialogChangesNothing()
    {
        QVERIFY(StartWindows({Path("a.awl"), Path("b.txt")}));
        // Both buttons open a file dialog, and each is left with Esc. The names from the start
        // must survive, so neither dialog may write its name before it is confirmed.
        ModalAnswerer answerer({Press("Esc"), Press("Esc")});
        QTest::mouseClick(Button("Button1"), Qt::LeftButton);
        QTest::mouseClick(Button("Button2"), Qt::LeftButton);
        QCOMPARE(answerer.Count(), 2);
        QCOMPARE(AwlFileName, Path("a.awl"));
        QCOMPARE(OpFileName, Path("b.txt"));
    }

    // The source dialog lives on after its run. Closed by Enter after a
    // typed name, with its list of completions open, it must leave the main
    // window taking keys, the focus back on "AWL Name".
    void typedNameAndEnterGiveTheKeysBack()
    {
        // Two files that both begin with erst give the completion list something to show after
        // those four letters.
        QVERIFY(WriteAll(Path("erste.awl"), "x"));
        QVERIFY(WriteAll(Path("erstens.awl"), "x"));
        QVERIFY(StartWindows({}));
        // The popup belongs to the field's completer, and a QPointer turns null if it is deleted,
        // where a plain pointer would dangle.
        QPointer<QWidget> list;
        bool listShown = false;
        ModalAnswerer answerer({[&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            dialog->setDirectory(dir_.path());
            // The completions come from the folder's list, read by a thread.
            auto* files = dialog->findChild<QFileSystemModel*>();
            // Running out of time is not judged here. It shows later, when the completion list
            // fails to open.
            static_cast<void>(QTest::qWaitFor(
                [&] { return files && files->rowCount(files->index(dir_.path())) >= 2; }, 3000));
            QLineEdit* field = FileNameEditOf(dialog);
            static_cast<void>(QTest::qWaitForWindowActive(dialog));
            field->setFocus();
            QTest::keyClicks(field, QStringLiteral("erst"));
            list = field->completer() ? field->completer()->popup() : nullptr;
            // The list opens for a field that has the focus, which a window
            // system may withhold from a test's dialog.
            listShown = QTest::qWaitFor([&] { return list && list->isVisible(); }, 3000) || !field->hasFocus();
            // Completes erst to erste.awl. Return then has to confirm the dialog although the
            // completion list may still be open.
            QTest::keyClicks(field, QStringLiteral("e.awl"));
            QTest::keyClick(field, Qt::Key_Return);
        }});
        QTest::mouseClick(Button("Button1"), Qt::LeftButton);
        QCOMPARE(answerer.Count(), 1);
        QCOMPARE(AwlFileName, Path("erste.awl"));
        // The window system hands the activation back with a delay, so this waits. The focus and
        // the Tab key are tested only after that, as keys go to the active window.
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(Form1));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Button("Button1")));
        // Tab moves on to Button2 only if the main window really takes keys again and the focus
        // was back on Button1.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Button("Button2")));
        QVERIFY(listShown);
        QVERIFY(!list->isVisible());
    }

    void sourceDialogOffersTheLastConfirmedNameAndFilter()
    {
        QVERIFY(StartWindows({}));
        FileOpenDialog* holder = Form1->OpenDialog1();
        QFileDialog* dialog = nullptr;  // built by the first run
        const QString first = Path("erste.awl");
        const QString second = Path("zweite");
        QString offered, offeredFilter;
        // Joins folder and name field into a full path, so that a right name in a wrong folder is
        // noticed as well.
        auto look = [&](QFileDialog* d) {
            offered = NativePath(QDir(d->directory()).filePath(FileNameField(d)));
            offeredFilter = d->selectedNameFilter();
        };
        // Four runs of one dialog: confirm the first name, confirm the second with the other
        // filter, change both and cancel, then only look. The last run must offer what the second
        // confirmed, not what the third typed.
        ModalAnswerer answerer({
            [&](QWidget* modal) {
                dialog = qobject_cast<QFileDialog*>(modal);
                TypeFileName(first)(modal);
            },
            // The generator dialog's browse button runs the same dialog; the
            // user switches to every file and confirms another name there.
            [&](QWidget* modal) {
                look(dialog);
                ChooseFilter(dialog, 1);
                TypeFileName(second)(modal);
            },
            // Typed, switched back, then cancelled: that is not kept.
            [&](QWidget* modal) {
                look(dialog);
                FileNameEditOf(dialog)->setText(QStringLiteral("verworfen.awl"));
                ChooseFilter(dialog, 0);
                QTest::keyClick(modal, Qt::Key_Escape);
            },
            LookAndCancel(look),
        });
        QVERIFY(!holder->DialogIfBuilt());
        Item("Oeffnen1")->trigger();
        QCOMPARE(AwlFileName, first);
        QVERIFY(dialog);
        QCOMPARE(holder->DialogIfBuilt(), dialog);

        // Runs the holder directly, without the menu item. This changes the holder's own file name
        // but not AwlFileName, which still has the first name further down.
        QVERIFY(holder->Execute());
        QCOMPARE(offered, first);
        QCOMPARE(offeredFilter, QStringLiteral("Anweisungsliste (*.awl)"));
        QCOMPARE(holder->FileName(), second);
        QCOMPARE(holder->DialogIfBuilt(), dialog);  // one dialog, kept

        Item("Oeffnen1")->trigger();
        QCOMPARE(offered, second);
        QCOMPARE(offeredFilter, QStringLiteral("alle Dateien (*.*)"));
        QCOMPARE(AwlFileName, first);  // cancelled

        // The run before left another text and the first filter in the dialog. Both have to be put
        // back, since the same dialog object is used again.
        Item("Oeffnen1")->trigger();
        QCOMPARE(offered, second);
        QCOMPARE(offeredFilter, QStringLiteral("alle Dateien (*.*)"));
        QCOMPARE(answerer.Count(), 4);
    }

    void importDialogStartsFromTheNameOrTheCurrentFolder()
    {
        QVERIFY(StartWindows({}));
        // The current folder belongs to the whole process, so it is remembered and put back for
        // the tests that follow.
        const QString saved = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir_.path()));
        // The folder has to exist, because the second run is expected to open in it.
        QVERIFY(QDir().mkpath(Path("sub")));
        const QString newName = Path("sub/neu.txt");
        // Both runs write to these two variables, so the values of the first are compared before
        // the second starts.
        QString offeredName, offeredDir;
        ModalAnswerer answerer({
            TypeFileName(newName, [&](QFileDialog* d) {
                offeredName = FileNameField(d);
                offeredDir = NativePath(d->directory().absolutePath());
            }),
            LookAndCancel([&](QFileDialog* d) {
                offeredName = FileNameField(d);
                offeredDir = NativePath(d->directory().absolutePath());
            }),
        });
        Item("VelmarDateiangeben1")->trigger();
        QVERIFY(offeredName.isEmpty());
        // Compared with the current path as Qt reports it, which can be spelled differently from
        // the temporary folder's own path, for example where that goes through a link.
        QCOMPARE(offeredDir, NativePath(QDir::currentPath()));
        QCOMPARE(OpFileName, newName);  // a file that does not exist yet
        QVERIFY(AwlFileName.isEmpty());
        QVERIFY(!QFile::exists(newName));

        // Now a name is set, so the dialog opens in its folder with the file name filled in. It is
        // cancelled, and the name stays.
        QTest::mouseClick(Button("Button2"), Qt::LeftButton);
        QCOMPARE(offeredName, QStringLiteral("neu.txt"));
        QCOMPARE(offeredDir, Path("sub"));
        QCOMPARE(OpFileName, newName);
        QDir::setCurrent(saved);
        QCOMPARE(answerer.Count(), 2);
    }

    // A relative name from the command line ("Velmar sub\DB13.AWL") is
    // offered in its own folder, not by its last part in the current one,
    // where confirming it would name another file.
    void importDialogOffersARelativeNameInItsFolder()
    {
        const QString saved = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir_.path()));
        QVERIFY(QDir().mkpath(Path("rel")));
        QVERIFY(WriteAll(Path("rel/DB13.AWL"), "x"));
        // The import name is derived from a relative source and stays relative, until the dialog
        // confirms it.
        QVERIFY(StartWindows({NativePath(QStringLiteral("rel/DB13.AWL"))}));
        QCOMPARE(OpFileName, NativePath(QStringLiteral("rel/DB13.txt")));
        QString offeredName, offeredDir;
        ModalAnswerer answerer({[&](QWidget* modal) {
            auto* d = qobject_cast<QFileDialog*>(modal);
            offeredName = FileNameField(d);
            offeredDir = NativePath(d->directory().absolutePath());
            // Confirms the offered name untouched. If folder and name were not offered together,
            // the result would name a file in another folder.
            QTest::keyClick(FileNameEditOf(d), Qt::Key_Return);
        }});
        Item("VelmarDateiangeben1")->trigger();
        // Put back before the checks, because a failing one leaves the function at once.
        QDir::setCurrent(saved);
        QCOMPARE(answerer.Count(), 1);
        QCOMPARE(offeredDir, Path("rel"));
        QCOMPARE(offeredName, QStringLiteral("DB13.txt"));
        // The relative name has become a full path, and it still means the same file.
        QCOMPARE(OpFileName, Path("rel/DB13.txt"));
    }

    void everyFileFilterListsNamesWithoutADot()
    {
        QVERIFY(StartWindows({}));
        QVERIFY(QDir().mkpath(Path("liste")));
        QVERIFY(WriteAll(Path("liste/LIESMICH"), "x"));
        QVERIFY(WriteAll(Path("liste/db.awl"), "x"));
        // Listed: a row of the folder in the dialog's model.
        auto listed = [](QFileDialog* d, const QString& path) {
            auto* model = d->findChild<QFileSystemModel*>();
            if (!model)
                return false;
            const QModelIndex folder = model->index(QFileInfo(path).path());
            for (int row = 0; row < model->rowCount(folder); ++row) {
                // The model gives its paths with forward slashes on every system, so the native
                // path is converted before the comparison.
                if (model->filePath(model->index(row, 0, folder)) == QDir::fromNativeSeparators(path))
                    return true;
            }
            return false;
        };
        bool awlOnlyShowsAwl = false, everyFileShowsAll = false;
        ModalAnswerer answerer({[&](QWidget* modal) {
            auto* d = qobject_cast<QFileDialog*>(modal);
            d->setDirectory(Path("liste"));
            // The folder is read in the background. Only after db.awl has appeared does the
            // absence of LIESMICH show that the filter hides it, not that the list is still empty.
            awlOnlyShowsAwl = QTest::qWaitFor([&] { return listed(d, Path("liste/db.awl")); }, 3000) &&
                              !listed(d, Path("liste/LIESMICH"));
            // Index 1 is the filter for all files. Its pattern *.* must also let through a name
            // without a dot.
            ChooseFilter(d, 1);
            everyFileShowsAll = QTest::qWaitFor([&] { return listed(d, Path("liste/LIESMICH")); }, 3000) &&
                                listed(d, Path("liste/db.awl"));
            QTest::keyClick(modal, Qt::Key_Escape);
        }});
        Item("Oeffnen1")->trigger();
        QCOMPARE(answerer.Count(), 1);
        QVERIFY(awlOnlyShowsAwl);
        QVERIFY(everyFileShowsAll);
    }

    void aboutBoxShowsExactlyFourLines()
    {
        QVERIFY(StartWindows({}));
        ModalAnswerer answerer({Press("OK")});
        Item("About1")->trigger();
        QCOMPARE(answerer.Boxes().size(), 1);
        const SeenBox& box = answerer.Boxes().first();
        // The empty second line is one of the four, and the line ends are compared as CR LF.
        QCOMPARE(box.text, QString::fromUtf8("Velmar V2.0\r\n\r\nkonvertiert STEP7 AWL Dateien\r\n"
                                             "in Sourcen für ProTool/Pro."));
        QCOMPARE(box.title, ApplicationTitleText());
        QCOMPARE(box.icon, QMessageBox::NoIcon);
        QCOMPARE(box.buttons, QStringList{"OK"});
    }

    void authorBoxNamesTheAuthorsAndTheirAddress()
    {
        QVERIFY(StartWindows({}));
        ModalAnswerer answerer({Press("OK")});
        Item("Info1")->trigger();
        QCOMPARE(answerer.Boxes().size(), 1);
        const SeenBox& box = answerer.Boxes().first();
        QCOMPARE(box.text, AuthorText());
        // The line above compares the box with the program's own function, so the heading is also
        // checked against fixed text here.
        QVERIFY(box.text.startsWith(QStringLiteral("Velmar V2.0\r\n\r\n")));
        QCOMPARE(box.title, ApplicationTitleText());
        QCOMPARE(box.icon, QMessageBox::NoIcon);
        QCOMPARE(box.buttons, QStringList{"OK"});
    }

    void generatorDialogIsModalAndQuickGuideIsNot()
    {
        QVERIFY(StartWindows({}));
        QVERIFY(Form2->isHidden() && Form3->isHidden());
        QWidget* shown = nullptr;
        ModalAnswerer answerer({[&](QWidget* modal) {
            shown = modal;
            // The menu item opens Form2 modally and returns only when it is closed, so the answer
            // has to close it.
            Form2->close();
        }});
        Item("AWLQuelleerzeugen1")->trigger();
        QCOMPARE(shown, static_cast<QWidget*>(Form2));
        QVERIFY(Form2->isHidden());

        // Opening the guide twice must show the window that already exists and not build another
        // one.
        TForm3* guide = Form3;
        Item("Bedienungsanleitung1")->trigger();
        Item("Bedienungsanleitung1")->trigger();
        QCOMPARE(Form3, guide);
        QVERIFY(Form3->isVisible());
        QVERIFY(!Form3->isModal());
        QTRY_VERIFY(Form3->isActiveWindow());
        // Counts the visible guide windows among all top-level windows, as comparing the pointer
        // alone would not notice a second window.
        int guides = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            guides += qobject_cast<TForm3*>(w) && w->isVisible();
        QCOMPARE(guides, 1);
        QVERIFY(Form1->isEnabled() && Form1->isVisible());
        // Only Form2 was answered. A modal guide would have reached the answerer as well.
        QCOMPARE(answerer.Count(), 1);
    }

    void enterAndEscape_data()
    {
        QTest::addColumn<QString>("focus");  // "" for no control
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("outcome");  // "closed", "none" or a dialog's name
        // The one button with the default-button look: the one Enter clicks.
        QTest::addColumn<QString>("looksDefault");  // "" for none
        QTest::newRow("Enter on BitBtn1") << "BitBtn1" << int(Qt::Key_Return) << "closed" << "BitBtn1";
        QTest::newRow("Esc on BitBtn1") << "BitBtn1" << int(Qt::Key_Escape) << "closed" << "BitBtn1";
        QTest::newRow("Esc on Button2") << "Button2" << int(Qt::Key_Escape) << "closed" << "Button2";
        QTest::newRow("keypad Enter on Button1") << "Button1" << int(Qt::Key_Enter) << "OpenDialog1" << "Button1";
        QTest::newRow("Enter on Button2") << "Button2" << int(Qt::Key_Return) << "OpenDialog2" << "Button2";
        // Button3 starts the conversion. Its source fehlt.awl is never written, so a message box
        // is what opens.
        QTest::newRow("Enter on Button3") << "Button3" << int(Qt::Key_Return) << "ShowMessage" << "Button3";
        // Without a focused control Enter goes to Button1, although BitBtn1 had the default look
        // after the start.
        QTest::newRow("Enter on no control") << "" << int(Qt::Key_Return) << "OpenDialog1" << "Button1";
        QTest::newRow("Esc on no control") << "" << int(Qt::Key_Escape) << "closed" << "Button1";
        // The memo takes no part in this: no button looks like the default while it has the focus,
        // and neither key does anything to the window.
        QTest::newRow("Enter in Memo1") << "Memo1" << int(Qt::Key_Return) << "none" << "";
        QTest::newRow("Esc in Memo1") << "Memo1" << int(Qt::Key_Escape) << "none" << "";
    }

    void enterAndEscape()
    {
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(QString, outcome);
        QFETCH(QString, looksDefault);
        QVERIFY(StartWindows({Path("fehlt.awl"), Path("ziel.txt")}));
        // The row for Button3 needs the button enabled before it gets the focus, as a disabled
        // widget does not take it.
        QTRY_VERIFY(Button("Button3")->isEnabled());
        // The start puts the focus on BitBtn1 with a delay. Waiting for it keeps that late focus
        // from overriding the one set next.
        QTRY_COMPARE(QApplication::focusWidget(), Button("BitBtn1"));
        if (focus.isEmpty())
            QApplication::focusWidget()->clearFocus();
        else
            Form1->findChild<QWidget*>(focus)->setFocus();
        QStringList defaults;
        for (const char* name : {"Button1", "Button2", "Button3", "BitBtn1"})
            if (Button(name)->isDefault())
                defaults << QString::fromLatin1(name);
        // Joining the names checks two things at once: the right button looks like the default,
        // and no second one does.
        QCOMPARE(defaults.join(','), looksDefault);
        QSignalSpy closed(Form1, &TForm1::Closed);
        QString opened;
        // Notes which dialog or box opened and closes it with Esc. If nothing opens, the name
        // stays empty, which is what the outcome none expects.
        ModalAnswerer answerer({[&](QWidget* modal) {
            opened = modal->objectName();
            QTest::keyClick(modal, Qt::Key_Escape);
        }});
        // With no focused control the key goes to the window itself. Key_Enter is the key of the
        // number pad and carries the keypad modifier, as it does on a real keyboard.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : Form1,
                        Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        if (outcome == QLatin1String("closed")) {
            QCOMPARE(closed.count(), 1);
            QVERIFY(!Form1->isVisible());
            QCOMPARE(answerer.Count(), 0);  // closing asks nothing
        } else {
            QCOMPARE(closed.count(), 0);
            QVERIFY(Form1->isVisible());
            QCOMPARE(opened, outcome == QLatin1String("none") ? QString() : outcome);
        }
    }

private:
    // Picks a filter the way a user does, with the arrow keys in the list.
    static void ChooseFilter(QFileDialog* dialog, int index)
    {
        auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        if (!types)
            return;
        types->setFocus();
        // The keys matter because a combo box emits activated only for a choice by the user, not
        // for setCurrentIndex. The index must exist in the list, or the loop would not end.
        while (types->currentIndex() != index)
            QTest::keyClick(types, types->currentIndex() < index ? Qt::Key_Down : Qt::Key_Up);
    }

    static QLineEdit* FileNameEditOf(QFileDialog* dialog)
    {
        // The name is the one Qt gives the field inside its own file dialog, so this depends on
        // the dialog not being a native one.
        return dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    }
};

VELMAR_UI_TEST_MAIN(Awl2opMainTest)

#include "awl2op_main_test.moc"
