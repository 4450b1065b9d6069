// The file-open dialog on a machine whose locale is not German (C.UTF-8):
// built on first use, German texts, sizes, dates and types, and columns
// wide enough for them at the dialog's first size.

#include <QAbstractItemModel>
#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

#include "main_window_fixture.h"
#include "ui/file_open_dialog.h"

using namespace velmar;

class FileOpenDialogTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        QVERIFY(WriteAll(dir_.filePath(QStringLiteral("DB13.awl")), QByteArray(2000, 'x')));
        QVERIFY(QDir(dir_.path()).mkdir(QStringLiteral("Unterordner")));
    }

    void machineIsNotGermanButTheProgramIs()
    {
#ifndef Q_OS_WIN  // there the machine's locale does not come from LC_ALL
        QCOMPARE(QLocale::system().language(), QLocale::C);
#endif
        QCOMPARE(QLocale().language(), QLocale::German);
        QCOMPARE(QLocale().territory(), QLocale::Germany);
    }

    void dialogSpeaksGermanAndShowsItsColumnsWhole()
    {
        QWidget window;
        FileOpenDialog holder(QStringLiteral("OpenDialog1"),
                              {QStringLiteral("Anweisungsliste (*.awl)"), QStringLiteral("alle Dateien (*.*)")},
                              &window);
        QVERIFY(!holder.DialogIfBuilt());
        holder.SetInitialDir(dir_.path());

        const QLocale german(QLocale::German, QLocale::Germany);
        QStringList headers, file, folder, cut;
        ModalAnswerer answerer({LookAndCancel([&](QFileDialog* dialog) {
            auto* list = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
            QVERIFY(list);
            QAbstractItemModel* model = list->model();
            auto row = [&](const QString& name) {
                for (int r = 0; r < model->rowCount(list->rootIndex()); ++r)
                    if (model->index(r, 0, list->rootIndex()).data().toString() == name)
                        return r;
                return -1;
            };
            // The list fills from a thread of its own.
            QVERIFY(QTest::qWaitFor([&] {
                return row(QStringLiteral("DB13.awl")) >= 0 && row(QStringLiteral("Unterordner")) >= 0 &&
                       !model->index(row(QStringLiteral("DB13.awl")), 3, list->rootIndex()).data().toString().isEmpty();
            }, 5000));
            const QHeaderView* header = list->header();
            const QFontMetrics metrics = list->fontMetrics();
            for (int column = 0; column < 4; ++column) {
                headers << model->headerData(column, Qt::Horizontal).toString();
                file << model->index(row(QStringLiteral("DB13.awl")), column, list->rootIndex()).data().toString();
                folder << model->index(row(QStringLiteral("Unterordner")), column, list->rootIndex()).data().toString();
                if (column == 0)
                    continue;
                for (const QString& text : {headers.last(), file.last(), folder.last()})
                    if (metrics.horizontalAdvance(text) + 2 * metrics.averageCharWidth() > header->sectionSize(column))
                        cut << text;
            }
        })});
        QVERIFY(!holder.Execute());
        QCOMPARE(answerer.Count(), 1);
        QVERIFY(holder.DialogIfBuilt());

        QCOMPARE(headers, (QStringList{QStringLiteral("Name"), QString::fromUtf8("Größe"), QStringLiteral("Typ"),
                                       QString::fromUtf8("Änderungsdatum")}));
        QCOMPARE(file.value(1), german.formattedDataSize(2000));  // "1,95 KiB"
        QVERIFY2(file.value(1).contains(QLatin1Char(',')), qPrintable(file.value(1)));
        const QDateTime changed = QFileInfo(dir_.filePath(QStringLiteral("DB13.awl"))).lastModified();
        QCOMPARE(file.value(3), german.toString(changed, QLocale::ShortFormat));  // "15.12.26 09:25"
        QVERIFY(folder.value(1).isEmpty());
        // Types from the MIME database in German, not "Folder" or "plain text document".
        QVERIFY2(!folder.value(2).contains(QStringLiteral("older"), Qt::CaseInsensitive), qPrintable(folder.value(2)));
        QVERIFY2(!file.value(2).contains(QStringLiteral("document")), qPrintable(file.value(2)));
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(" | "))));
    }
};

int main(int argc, char** argv)
{
    // A machine without a German locale.
    qputenv("LC_ALL", "C.UTF-8");
    qputenv("LANG", "C.UTF-8");
    qputenv("LANGUAGE", "");
    // Qt's file dialog takes column widths from its settings of earlier
    // runs; this one starts from none.
    QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit());
    VelmarApplication app(argc, argv);
    FileOpenDialogTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "file_open_dialog_test.moc"
