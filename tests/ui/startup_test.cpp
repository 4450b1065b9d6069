// Start-up and end of the program: the command line as Qt leaves it, the
// three windows, the message loop until the main window closes, and the
// clean-up after it.

#include <QPushButton>
#include <QtTest>

#include "main_window_fixture.h"
#include "ui/Unit3.h"
#include "ui/genawl.h"

using namespace velmar;

class StartupTest : public QObject {
    Q_OBJECT

private slots:
    // main() below starts the application as a user would start the program,
    // with one of Qt's own options (not on Windows) and an empty parameter in
    // front of the names.
    void commandLineDropsQtOptionsAndEmptyParameters()
    {
        const QStringList params = ProgramCommandLine();
        QCOMPARE(params.mid(1), (QStringList{"/tmp/mit blank.awl", QString::fromUtf8("Störungen.txt"), "drei"}));
        QCOMPARE(params.value(0), QCoreApplication::arguments().value(0));
    }

    void runEndsWhenTheMainWindowCloses_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("guideOpen");
        QTest::newRow("Beenden") << "Beenden1" << false;
        QTest::newRow("BitBtn1") << "BitBtn1" << false;
        QTest::newRow("Esc") << "Esc" << false;
        QTest::newRow("Enter right after start") << "Enter" << false;
        QTest::newRow("close box") << "close" << false;
        QTest::newRow("Beenden beside the quick guide") << "Beenden1" << true;
    }

    void runEndsWhenTheMainWindowCloses()
    {
        QFETCH(QString, how);
        QFETCH(bool, guideOpen);
        QStringList seenNames;
        bool secondaryHidden = false;
        bool driven = false;
        QTimer::singleShot(0, [&] {
            if (!QTest::qWaitForWindowActive(Form1))
                return;
            seenNames = QStringList{AwlFileName, OpFileName};
            secondaryHidden = Form2 && Form3 && Form2->isHidden() && Form3->isHidden();
            if (guideOpen) {
                Control<QAction>("Bedienungsanleitung1")->trigger();
                if (!QTest::qWaitForWindowExposed(Form3))
                    return;
            }
            driven = true;
            if (how == QLatin1String("Beenden1"))
                Control<QAction>("Beenden1")->trigger();
            else if (how == QLatin1String("BitBtn1"))
                QTest::mouseClick(Control<QPushButton>("BitBtn1"), Qt::LeftButton);
            else if (how == QLatin1String("Esc"))
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            else if (how == QLatin1String("Enter"))
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            else
                Form1->close();
        });
        QTimer watchdog;
        watchdog.setSingleShot(true);
        connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        watchdog.start(15000);

        const int result = RunVelmar(ProgramCommandLine());
        QVERIFY2(watchdog.isActive(), "the run did not end");
        watchdog.stop();
        QVERIFY(driven);
        QCOMPARE(result, 0);
        QCOMPARE(seenNames, (QStringList{"/tmp/mit blank.awl", QString::fromUtf8("Störungen.txt")}));
        QVERIFY(secondaryHidden);
        // The end: windows gone, both names empty.
        QVERIFY(!Form1 && !Form2 && !Form3);
        QVERIFY(AwlFileName.isEmpty() && OpFileName.isEmpty());
    }
};

int main(int argc, char** argv)
{
#ifdef Q_OS_WIN
    // A Windows program reads its parameters from the process's own command
    // line; the test is started with them there (tests/ui/CMakeLists.txt),
    // and no test options can come with them.
    VelmarApplication app(argc, argv);
    StartupTest test;
    return QTest::qExec(&test, 1, argv);
#else
    char platform[] = "-platform";
    char offscreen[] = "offscreen";
    char empty[] = "";
    char awl[] = "/tmp/mit blank.awl";
    char op[] = "St\xc3\xb6rungen.txt";
    char third[] = "drei";
    char* programArgs[] = {argv[0], platform, offscreen, empty, awl, op, third, nullptr};
    int programArgc = 7;
    VelmarApplication app(programArgc, programArgs);
    StartupTest test;
    return QTest::qExec(&test, argc, argv);
#endif
}

#include "startup_test.moc"
