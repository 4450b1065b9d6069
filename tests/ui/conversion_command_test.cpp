// The conversion command through the real main window and engine: its
// messages and question, the status line step by step with the pauses and
// repaints in between, failures, and the real timing.

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "engine/conversion.h"
#include "main_window_fixture.h"
#include "ui/message_boxes.h"

using namespace velmar;

namespace {

// What the user could see, in order: every text the status line was painted
// with, every pause of the command and every tick of the main window's timer.
class ProgressLog : public QObject {
public:
    ProgressLog()
    {
        Control<QLabel>("Label1")->installEventFilter(this);
        Form1->findChild<QTimer*>(QStringLiteral("Timer1"))->installEventFilter(this);
        TForm1::SetPause([this](unsigned long ms) { entries_ << QStringLiteral("pause %1").arg(ms); });
    }
    ~ProgressLog() override { TForm1::SetPause(nullptr); }

    QStringList Entries() const { return entries_; }
    // The entries from the conversion's start on: a box that asked first may
    // have let the window repaint its old status (it does so under wine).
    QStringList FromStart() const
    {
        return entries_.mid(entries_.indexOf(QStringLiteral("paint Starte Konvertierung")));
    }
    void Clear() { entries_.clear(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            const QString text = QStringLiteral("paint ") + static_cast<QLabel*>(watched)->text();
            if (entries_.isEmpty() || entries_.last() != text)
                entries_ << text;
        } else if (event->type() == QEvent::Timer) {
            entries_ << QStringLiteral("tick");
        }
        return false;
    }

private:
    QStringList entries_;
};

const QString kStart = QStringLiteral("paint Starte Konvertierung");
const QString kPrepare = QStringLiteral("paint Bereite Dateien zur Bearbeitung vor ...");

QString Finished(int n)
{
    return QStringLiteral("paint Konvertierung beendet, %1 Meldungen geschrieben.").arg(n);
}

}  // namespace

class ConversionCommandTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

    QString Path(const QString& name) const { return NativePath(dir_.filePath(name)); }
    static QLabel* StatusLine() { return Control<QLabel>("Label1"); }
    static QAction* Command() { return Control<QAction>("OBFileerzeugen1"); }

    // Main window shown with both names, painted and idle.
    bool Start(const QString& awl, const QString& op)
    {
        if (!StartWindows({awl, op}))
            return false;
        QTest::qWait(50);
        return true;
    }

private slots:
    void initTestCase() { QVERIFY(dir_.isValid()); }

    void cleanup()
    {
        DestroyWindows();
        TForm1::SetPause(nullptr);
    }

    // Runs first: the first conversion of the process starts with an empty
    // status line from the engine.
    void statusLineShowsEveryStepInOrder()
    {
        QVERIFY2(velmar::StatusLine().empty(), "must be the process's first conversion");
        const QString source = Path(QString::fromUtf8("Störungen.awl"));
        const QString import = Path("meldungen.txt");
        QVERIFY(WriteAll(source, Cp1252Lines({
            "DATA_BLOCK DB 10",
            "TITLE = // kein Text",
            "STRUCT",
            QString::fromUtf8("  Stoer_0009 : BOOL ; //Motor überlastet"),
            "  Reserve : BOOL ;",
            QString::fromUtf8("  Stoer_0010 : BOOL ; //Tür offen"),
            "END_STRUCT ;",
            "BEGIN",
        })));
        QVERIFY(Start(source, import));
        const QString line4 = QString::fromUtf8("paint   Stoer_0009 : BOOL ; //Motor überlastet");
        const QString line5 = QStringLiteral("paint   Reserve : BOOL ;");
        const QString line6 = QString::fromUtf8("paint   Stoer_0010 : BOOL ; //Tür offen");
        {
            ProgressLog log;
            ModalAnswerer answerer;
            Command()->trigger();
            QCOMPARE(answerer.Count(), 0);  // no import file yet: nothing asked
            QCOMPARE(log.Entries(), (QStringList{
                kStart, "pause 1000", kPrepare, "pause 2000",
                "pause 10", "paint ",      // header lines: the engine's status line is empty
                "pause 10", "pause 10",    // unchanged text, nothing to paint
                "pause 10", line4, "pause 10", line5, "pause 10", line6,
                "pause 10",                // END_STRUCT leaves the last line standing
                Finished(2),
            }));
        }
        QCOMPARE(ReadAll(import), QByteArray(":N: 0009\r\n:T: \"Motor \xfc" "berlastet\"\r\n"
                                             ":N: 0010\r\n:T: \"T\xfc" "r offen\"\r\n"));

        // A second run shows the last line of the first during the header.
        ProgressLog log;
        ModalAnswerer answerer({Press("Ja")});
        Command()->trigger();
        QCOMPARE(answerer.Boxes().size(), 1);
        QCOMPARE(log.FromStart(), (QStringList{
            kStart, "pause 1000", kPrepare, "pause 2000",
            "pause 10", line6, "pause 10", "pause 10",
            "pause 10", line4, "pause 10", line5, "pause 10", line6, "pause 10",
            Finished(2),
        }));
    }

    void namesAndSourceAreCheckedFirst_data()
    {
        QTest::addColumn<QString>("awl");
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("message");
        const QString missing = Path("fehlt/quelle.awl");
        QTest::newRow("no names") << "" << "" << QString::fromUtf8("Bitte zuerst AWL-Datei auswählen !");
        QTest::newRow("no source name") << "" << Path("ziel.txt")
                                        << QString::fromUtf8("Bitte zuerst AWL-Datei auswählen !");
        QTest::newRow("no import name") << missing << "" << "Bitte zuerst OP-Datei angeben !";
        QTest::newRow("missing source") << missing << Path("ziel.txt")
                                        << "Quelldatei " + missing + " existiert nicht!";
        QTest::newRow("source is a folder") << NativePath(dir_.path()) << Path("ziel.txt")
                                            << "Quelldatei " + NativePath(dir_.path()) + " existiert nicht!";
    }

    void namesAndSourceAreCheckedFirst()
    {
        QFETCH(QString, awl);
        QFETCH(QString, op);
        QFETCH(QString, message);
        QVERIFY(Start(awl, op));
        OpFileName = op;  // a source named alone derives one at the start
        ProgressLog log;
        ModalAnswerer answerer({Press("OK")});
        Command()->trigger();  // still enabled as designed: the first tick has not come
        QCOMPARE(answerer.Boxes().size(), 1);
        const SeenBox& box = answerer.Boxes().first();
        QCOMPARE(box.name, QStringLiteral("ShowMessage"));
        QCOMPARE(box.text, message);
        QCOMPARE(box.title, ApplicationTitleText());
        QCOMPARE(box.icon, QMessageBox::NoIcon);
        QCOMPARE(box.buttons, QStringList{"OK"});
        QVERIFY(StatusLine()->text().isEmpty());
        QVERIFY(!log.Entries().contains("pause 1000"));
        QVERIFY(!QFile::exists(Path("ziel.txt")));
    }

    void existingImportFileIsOverwrittenOnlyAfterJa_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("converted");
        QTest::newRow("Ja") << "Ja" << true;
        QTest::newRow("Nein") << "Nein" << false;
        QTest::newRow("Esc") << "Esc" << false;
    }

    void existingImportFileIsOverwrittenOnlyAfterJa()
    {
        QFETCH(QString, answer);
        QFETCH(bool, converted);
        const QString source = Path("quelle.awl");
        const QString import = Path("vorhanden.txt");
        QVERIFY(WriteAll(source, Cp1252Lines({"STRUCT", "  Stoer_0001 : BOOL ; //eins", "END_STRUCT"})));
        QVERIFY(WriteAll(import, "alter Inhalt"));
        QVERIFY(Start(source, import));
        StatusLine()->setText(QStringLiteral("vorher"));
        ProgressLog log;
        ModalAnswerer answerer({Press(answer)});
        QTRY_VERIFY(Control<QPushButton>("Button3")->isEnabled());
        QTest::mouseClick(Control<QPushButton>("Button3"), Qt::LeftButton);
        QCOMPARE(answerer.Boxes().size(), 1);
        const SeenBox& box = answerer.Boxes().first();
        QCOMPARE(box.name, QStringLiteral("MessageDlg"));
        QCOMPARE(box.text, QString::fromUtf8("vorhanden.txt existiert schon, Überschreiben ?"));
        QCOMPARE(box.title, QString::fromUtf8("Bestätigung"));
        QCOMPARE(box.icon, QMessageBox::Question);
        QCOMPARE(box.buttons, (QStringList{"&Ja", "&Nein"}));
        if (converted) {
            QCOMPARE(ReadAll(import), QByteArray(":N: 0001\r\n:T: \"eins\"\r\n"));
            QCOMPARE(StatusLine()->text(), QStringLiteral("Konvertierung beendet, 1 Meldungen geschrieben."));
        } else {
            QCOMPARE(ReadAll(import), QByteArray("alter Inhalt"));
            QCOMPARE(StatusLine()->text(), QStringLiteral("vorher"));
            QVERIFY(!log.Entries().contains("pause 1000"));
        }
    }

    void importFileThatCannotBeCreated_data()
    {
        QTest::addColumn<QString>("import");  // "=" for the source itself
        QTest::addColumn<bool>("asked");
        QTest::addColumn<QString>("reason");  // the error box's text
        QTest::newRow("a folder") << "ordner" << false << "Die Importdatei ist ein Ordner.";
        const QString itself = QStringLiteral("Die Importdatei ist die AWL-Quelle selbst.");
        QTest::newRow("the source itself") << "=" << true << itself;
        QTest::newRow("the source by another path") << "ordner/../quelle.awl" << true << itself;
        QTest::newRow("a write-protected file") << "geschuetzt.txt" << true
                                                << QString::fromUtf8("Die Importdatei ist schreibgeschützt.");
    }

    void importFileThatCannotBeCreated()
    {
        QFETCH(QString, import);
        QFETCH(bool, asked);
        QFETCH(QString, reason);
        const QString source = Path("quelle.awl");
        const QByteArray content = Cp1252Lines({"STRUCT", "  Stoer_0001 : BOOL ; //eins", "END_STRUCT"});
        QVERIFY(WriteAll(source, content));
        QVERIFY(QDir().mkpath(Path("ordner")));
        QFile::remove(Path("geschuetzt.txt"));
        QVERIFY(WriteAll(Path("geschuetzt.txt"), "bleibt"));
        QVERIFY(QFile::setPermissions(Path("geschuetzt.txt"), QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        const QString importPath = import == QLatin1String("=") ? source : Path(import);
        QVERIFY(Start(source, importPath));
        ProgressLog log;
        ModalAnswerer answerer(asked ? QList<ModalHandler>{Press("Ja"), Press("OK")} : QList<ModalHandler>{Press("OK")});
        Command()->trigger();
        QCOMPARE(answerer.Count(), asked ? 2 : 1);
        const SeenBox& box = answerer.Boxes().last();
        QCOMPARE(box.name, QStringLiteral("ErrorBox"));
        QCOMPARE(box.text, reason);
        QCOMPARE(box.icon, QMessageBox::Critical);
        const QString ended = QStringLiteral("Konvertierung beendet mit code=-1");
        QCOMPARE(StatusLine()->text(), ended);
        // No repaint of its own: the text shows once the window handles its
        // events, here those of the error box.
        QCOMPARE(log.FromStart().mid(0, 3), (QStringList{kStart, "pause 1000", "paint " + ended}));
        QCOMPARE(ReadAll(source), content);
        QCOMPARE(ReadAll(Path("geschuetzt.txt")), QByteArray("bleibt"));
        QVERIFY(QFileInfo(Path("ordner")).isDir());
    }

    void finalCountMatchesTheFileWithoutEndStruct()
    {
        const QString source = Path("ohne_ende.awl");
        const QString import = Path("ohne_ende.txt");
        QStringList lines{"STRUCT"};
        for (int i = 0; i < 20; ++i)
            lines << QStringLiteral("  Bit%1 : BOOL ; //Text %1").arg(i);
        QByteArray bytes = Cp1252Lines(lines);
        bytes.chop(2);  // the last line without a line end
        QVERIFY(WriteAll(source, bytes));
        QVERIFY(Start(source, import));
        ProgressLog log;
        Command()->trigger();
        QCOMPARE(log.Entries().count("pause 10"), 22);  // 21 lines and the end of input
        QCOMPARE(log.Entries().last(), Finished(20));
        QCOMPARE(ReadAll(import).count(":N: "), 20);
    }

    void ioErrorIsShownAndTheProgramGoesOn()
    {
#ifdef Q_OS_WIN
        QSKIP("Windows has no device that is always full");
#endif
        VELMAR_SKIP_WITHOUT(QFileInfo::exists(QStringLiteral("/dev/full")), "/dev/full");
        // Enough records to overflow the import file's write buffer (1 MiB) mid-way.
        const QString source = Path("gross.awl");
        QStringList lines{"DATA_BLOCK DB 1", "STRUCT"};
        for (int i = 0; i < 4000; ++i)
            lines << QStringLiteral("  Stoer_%1 : BOOL ; //%2").arg(i % 10000, 4, 10, QChar('0')).arg(QString(300, 'x'));
        lines << "END_STRUCT ;";
        QVERIFY(WriteAll(source, Cp1252Lines(lines)));
        QVERIFY(Start(source, QStringLiteral("/dev/full")));
        QTRY_VERIFY(Control<QPushButton>("Button3")->isEnabled());

        ProgressLog log;
        QString statusAtError;
        ModalAnswerer answerer({Press("Ja"), [&](QWidget* box) {
            statusAtError = StatusLine()->text();
            Press("OK")(box);
        }});
        QTest::mouseClick(Control<QPushButton>("Button3"), Qt::LeftButton);
        QCOMPARE(answerer.Boxes().size(), 2);
        QCOMPARE(answerer.Boxes()[0].text, QString::fromUtf8("full existiert schon, Überschreiben ?"));
        const SeenBox& error = answerer.Boxes()[1];
        QCOMPARE(error.name, QStringLiteral("ErrorBox"));
        QCOMPARE(error.text, QStringLiteral("Zu wenig Speicherplatz."));
        QCOMPARE(error.title, ApplicationTitleText());
        QCOMPARE(error.icon, QMessageBox::Critical);
        QCOMPARE(error.buttons, QStringList{"OK"});
        // Stopped inside a step: the label keeps the line painted before it.
        const int shownLines = log.Entries().filter(QStringLiteral("paint   Stoer_")).size();
        QVERIFY2(shownLines > 100 && shownLines < 4000, qPrintable(QString::number(shownLines)));
        // The error box's own loop may tick the timer meanwhile; no paint of
        // the label follows the failing step.
        const QStringList paints = log.Entries().filter(QRegularExpression(QStringLiteral("^paint ")));
        QCOMPARE("paint " + statusAtError, paints.last());
        QCOMPARE(StatusLine()->text(), statusAtError);

        // The program goes on: the timer ticks and the next conversion works.
        OpFileName = Path("danach.txt");
        QTRY_COMPARE(Control<QLabel>("ziel")->text(), OpFileName);
        QVERIFY(WriteAll(source, Cp1252Lines({"STRUCT", "  Stoer_0007 : BOOL ; //sieben", "END_STRUCT"})));
        QTest::mouseClick(Control<QPushButton>("Button3"), Qt::LeftButton);
        QCOMPARE(answerer.Count(), 2);
        QCOMPARE(ReadAll(OpFileName), QByteArray(":N: 0007\r\n:T: \"sieben\"\r\n"));
        QCOMPARE(StatusLine()->text(), QStringLiteral("Konvertierung beendet, 1 Meldungen geschrieben."));
    }

    // The real pauses: at least 3 s plus 10 ms per step, with no input and no
    // timer handled until the command returns. No upper bound: a loaded
    // machine may take longer; the lengths asked for are checked above.
    void realPausesBlockTheWindow()
    {
        const QString source = Path("echt.awl");
        QVERIFY(WriteAll(source, Cp1252Lines({"STRUCT", "  Stoer_0001 : BOOL ; //eins",
                                              "  Stoer_0002 : BOOL ; //zwei", "END_STRUCT"})));
        QVERIFY(Start(source, Path("echt.txt")));
        QTRY_VERIFY(Control<QPushButton>("Button3")->isEnabled());
        QTest::qWait(200);  // a tick is due within the command's first second
        // The STRUCT line shows what the engine kept from an earlier run.
        const QString before = "paint " + FromCp1252(velmar::StatusLine());
        ProgressLog log;
        TForm1::SetPause(nullptr);
        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(Control<QPushButton>("Button3"), Qt::LeftButton);
        const qint64 elapsed = clock.elapsed();
        QVERIFY2(elapsed >= 3000 + 4 * 10, qPrintable(QString::number(elapsed)));
        QCOMPARE(log.Entries(), (QStringList{kStart, kPrepare, before, "paint   Stoer_0001 : BOOL ; //eins",
                                             "paint   Stoer_0002 : BOOL ; //zwei", Finished(2)}));
        QTRY_VERIFY(log.Entries().contains("tick"));  // held back, not lost
    }
};

VELMAR_UI_TEST_MAIN(ConversionCommandTest)

#include "conversion_command_test.moc"
