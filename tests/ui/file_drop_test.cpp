// Files dropped on the real windows, the drag's events sent to the window
// as the platform sends them: on the main window the file becomes the
// source, on the DB generator dialog's name field its name; any other drop
// is refused with a message and changes nothing.

#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <QWindow>
#include <QtTest>

#include <memory>

#include "main_window_fixture.h"
#include "ui/file_drop.h"
#include "ui/genawl.h"

using namespace velmar;

namespace {

// What a drag carries: one or more files or folders, or a text.
std::unique_ptr<QMimeData> Carrying(const QStringList& paths, const QString& text = {})
{
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << (path.contains(QStringLiteral("://")) ? QUrl(path) : QUrl::fromLocalFile(path));
    if (!urls.isEmpty())
        data->setUrls(urls);
    if (!text.isEmpty())
        data->setText(text);
    return data;
}

// A drag entering `target`'s window over its middle, moving and dropped
// there, sent to the window as the platform does; true when the window took
// the drag on entering.
bool DropOn(QWidget* target, const QMimeData* data)
{
    QWindow* window = target->window()->windowHandle();
    const QPointF at = target->mapTo(target->window(), target->rect().center());
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    QDragEnterEvent enter(at.toPoint(), actions, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &enter);
    QDragMoveEvent move(at.toPoint(), actions, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &move);
    QDropEvent drop(at, actions, data, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &drop);
    return enter.isAccepted() && drop.isAccepted();
}

}  // namespace

class FileDropTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

    QString Path(const QString& name) const { return NativePath(dir_.filePath(name)); }

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        QVERIFY(WriteAll(Path("db13.awl"), "x"));
        QVERIFY(WriteAll(Path("db14.awl"), "x"));
        QVERIFY(WriteAll(Path("LIESMICH"), "x"));
        QVERIFY(QDir().mkpath(Path("ordner.d")));
    }

    void cleanup() { DestroyWindows(); }

    // Anywhere on the window, over a read-only box, a label or a disabled
    // button alike.
    void oneFileBecomesTheSourceAsIfChosen_data()
    {
        QTest::addColumn<QString>("over");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("opBefore");
        QTest::addColumn<QString>("opAfter");
        QTest::newRow("title box") << "Memo1" << "db13.awl" << "" << "db13.txt";
        QTest::newRow("source label") << "quelle" << "db13.awl" << "" << "db13.txt";
        QTest::newRow("disabled button") << "Button3" << "LIESMICH" << "" << "LIESMICH.txt";
        QTest::newRow("status line, import name set") << "Label1" << "db13.awl" << "anders.txt" << "anders.txt";
    }

    void oneFileBecomesTheSourceAsIfChosen()
    {
        QFETCH(QString, over);
        QFETCH(QString, file);
        QFETCH(QString, opBefore);
        QFETCH(QString, opAfter);
        QVERIFY(StartWindows({}));
        OpFileName = opBefore.isEmpty() ? QString() : Path(opBefore);
        ModalAnswerer answerer;
        const auto data = Carrying({Path(file)});
        QVERIFY(DropOn(Control<QWidget>(over.toLatin1().constData()), data.get()));
        QCOMPARE(AwlFileName, Path(file));
        QCOMPARE(OpFileName, Path(opAfter));
        QCOMPARE(Control<QLabel>("quelle")->text(), Path(file));
        QTRY_VERIFY(Control<QWidget>("Button3")->isEnabled());
        QTest::qWait(100);
        QCOMPARE(answerer.Count(), 0);
    }

    void refusedDropsChangeNothing_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("text");
        QTest::newRow("two files") << QStringList{Path("db13.awl"), Path("db14.awl")} << "";
        QTest::newRow("a folder") << QStringList{Path("ordner.d")} << "";
        QTest::newRow("a file that is not there") << QStringList{Path("weg.awl")} << "";
        QTest::newRow("a web address") << QStringList{"https://example.org/db13.awl"} << "";
        QTest::newRow("a text") << QStringList{} << Path("db13.awl");
    }

    void refusedDropsChangeNothing()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, text);
        const auto data = Carrying(files, text);
        const QString refusal = QString::fromUtf8(
            "Hier lässt sich genau eine Datei ablegen, kein Ordner, nicht mehrere Dateien und kein Text.");

        QVERIFY(StartWindows({Path("vorher.awl"), Path("vorher.txt")}));
        {
            ModalAnswerer answerer({Press("OK")});
            QVERIFY(DropOn(Control<QWidget>("quelle"), data.get()));
            QTRY_COMPARE(answerer.Count(), 1);
            QCOMPARE(answerer.Boxes().value(0).name, QStringLiteral("ShowMessage"));
            QCOMPARE(answerer.Boxes().value(0).text, refusal);
        }
        QCOMPARE(AwlFileName, Path("vorher.awl"));
        QCOMPARE(OpFileName, Path("vorher.txt"));

        // The generator dialog's name field, which would take a text itself.
        Form2->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form2));
        auto* field = Child<QLineEdit>(Form2, "Edit2");
        {
            ModalAnswerer answerer({Press("OK")});
            QVERIFY(DropOn(field, data.get()));
            QTRY_COMPARE(answerer.Count(), 1);
            QCOMPARE(answerer.Boxes().value(0).text, refusal);
        }
        QCOMPARE(field->text(), Path("vorher.awl"));
        QCOMPARE(AwlFileName, Path("vorher.awl"));
    }

    void oneFileNamesTheGeneratorsOutput()
    {
        QVERIFY(StartWindows({}));
        Form2->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form2));
        auto* field = Child<QLineEdit>(Form2, "Edit2");
        ModalAnswerer answerer;
        const auto data = Carrying({Path("db14.awl")});
        QVERIFY(DropOn(field, data.get()));
        QCOMPARE(field->text(), Path("db14.awl"));  // the whole name, not added to the typed one
        QCOMPARE(AwlFileName, Path("db14.awl"));
        QVERIFY(Child<QWidget>(Form2, "BitBtn2")->isEnabled());
        QTest::qWait(100);
        QCOMPARE(answerer.Count(), 0);
        Form2->hide();
    }
};

VELMAR_UI_TEST_MAIN(FileDropTest)
#include "file_drop_test.moc"
