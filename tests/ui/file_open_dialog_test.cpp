// The file-open dialog on a machine whose locale is not German (C.UTF-8):
// built on first use, German texts, sizes, dates and types, and columns
// wide enough for them at the dialog's first size.

#include <QAbstractItemModel>
#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QSettings>
#include <QTemporaryDir>
#include <QTreeView>
#include <QUrl>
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
        // Only its name counts for its type.
        QVERIFY(WriteAll(dir_.filePath(QStringLiteral("Meldungen.xlsx")), QByteArray("PK\x03\x04")));
    }

    // Qt's settings as an earlier run leaves them: the side bar's places
    // (the computer, the home folder) and its width, here a narrow one.
    void init()
    {
        QSettings settings(QSettings::UserScope, QStringLiteral("QtProject"));
        settings.setValue(QStringLiteral("FileDialog/shortcuts"),
                          QStringList{QStringLiteral("file:"), QUrl::fromLocalFile(dir_.path()).toString()});
        settings.setValue(QStringLiteral("FileDialog/sidebarWidth"), 40);
    }

    void machineIsNotGermanButTheProgramIs()
    {
#ifndef Q_OS_WIN  // there the machine's locale does not come from LC_ALL
        QCOMPARE(QLocale::system().language(), QLocale::C);
#endif
        QCOMPARE(QLocale().language(), QLocale::German);
        QCOMPARE(QLocale().territory(), QLocale::Germany);
    }

    void dialogSpeaksGermanAndShowsItsColumnsWhole_data()
    {
        QTest::addColumn<QStringList>("filters");
        QTest::addColumn<int>("chosen");  // the filter the user picks in the dialog
        QTest::addColumn<QStringList>("shown");
        const QStringList awl{QStringLiteral("DB13.awl"), QStringLiteral("Unterordner")};
        const QStringList both{QStringLiteral("Anweisungsliste (*.awl)"), QStringLiteral("alle Dateien (*.*)")};
        QTest::newRow("AWL sources") << both << 0 << awl;
        // A workbook's type is longer than the usual texts the columns
        // start from.
        const QStringList all = awl + QStringList{QStringLiteral("Meldungen.xlsx")};
        QTest::newRow("every file") << QStringList{QStringLiteral("alle Dateien (*.*)")} << 0 << all;
        QTest::newRow("every file, chosen in the dialog") << both << 1 << all;
    }

    void dialogSpeaksGermanAndShowsItsColumnsWhole()
    {
        QFETCH(QStringList, filters);
        QFETCH(int, chosen);
        QFETCH(QStringList, shown);
        QWidget window;
        FileOpenDialog holder(QStringLiteral("OpenDialog1"), filters, &window);
        QVERIFY(!holder.DialogIfBuilt());
        holder.SetInitialDir(dir_.path());

        FileListLook look;
        ModalAnswerer answerer({LookAndCancel([&](QFileDialog* dialog) {
            // With the arrow keys in the list of types, as a user picks one.
            auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            QVERIFY(types);
            types->setFocus();
            while (types->currentIndex() < chosen)
                QTest::keyClick(types, Qt::Key_Down);
            look = LookAtFileList(dialog, shown);
        })});
        QVERIFY(!holder.Execute());
        QCOMPARE(answerer.Count(), 1);
        QVERIFY(holder.DialogIfBuilt());

        const QLocale german(QLocale::German, QLocale::Germany);
        const QStringList file = look.rows.value(QStringLiteral("DB13.awl"));
        const QStringList folder = look.rows.value(QStringLiteral("Unterordner"));
        QCOMPARE(look.headers, (QStringList{QStringLiteral("Name"), QString::fromUtf8("Größe"), QStringLiteral("Typ"),
                                            QString::fromUtf8("Änderungsdatum")}));
        QCOMPARE(file.value(1), german.formattedDataSize(2000));  // "1,95 KiB"
        QVERIFY2(file.value(1).contains(QLatin1Char(',')), qPrintable(file.value(1)));
        const QDateTime changed = QFileInfo(dir_.filePath(QStringLiteral("DB13.awl"))).lastModified();
        QCOMPARE(file.value(3), german.toString(changed, QLocale::ShortFormat));  // "15.12.26 09:25"
        QVERIFY(folder.value(1).isEmpty());
        // Types from the MIME database in German, not "Folder" or "plain text document".
        QVERIFY2(!folder.value(2).contains(QStringLiteral("older"), Qt::CaseInsensitive), qPrintable(folder.value(2)));
        QVERIFY2(!file.value(2).contains(QStringLiteral("document")), qPrintable(file.value(2)));
        QVERIFY2(look.cut.isEmpty(), qPrintable(look.cut.join(QStringLiteral(" | "))));
        QVERIFY(!look.scrollsSideways);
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
