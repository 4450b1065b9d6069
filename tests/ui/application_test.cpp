// The catch-and-show at the edge of every command: whatever a command
// throws ends in the error box with a German text.

#include <QtTest>

#include <cerrno>
#include <new>

#include "base/io_error.h"
#include "main_window_fixture.h"
#include "ui/application.h"

using namespace velmar;

// The system's own code for a full disk.
#ifdef _WIN32
constexpr int kDiskFull = 112;  // ERROR_DISK_FULL
#else
constexpr int kDiskFull = ENOSPC;
#endif

class ApplicationTest : public QObject {
    Q_OBJECT

private slots:
    void failingCommandShowsItsTextInTheErrorBox_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::newRow("memory runs out")
            << 0 << QString::fromUtf8("Zu wenig Arbeitsspeicher: eine Zeile der Quelle ist zu lang oder endet nie.");
        QTest::newRow("I/O error") << 1 << QStringLiteral("Zu wenig Speicherplatz.");
    }

    void failingCommandShowsItsTextInTheErrorBox()
    {
        QFETCH(int, kind);
        QFETCH(QString, text);
        ModalAnswerer answerer({Press("OK")});
        bool after = false;

        ReportingErrors([&] {
            if (kind == 0)
                throw std::bad_alloc();
            throw velmar::IoError::FromNative(kDiskFull);
            after = true;
        });

        QVERIFY(!after);
        QCOMPARE(answerer.Boxes().size(), 1);
        QCOMPARE(answerer.Boxes()[0].name, QStringLiteral("ErrorBox"));
        QCOMPARE(answerer.Boxes()[0].text, text);
        QCOMPARE(answerer.Boxes()[0].icon, QMessageBox::Critical);
    }
};

QTEST_MAIN(ApplicationTest)
#include "application_test.moc"
