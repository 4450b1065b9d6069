// "Extras → Unterschiede anzeigen …" through its real window and the real
// comparison: every kind of change and a changed translation, the counts,
// the verdict in words, the copy as tab-separated lines, the presets.

#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include "main_window_fixture.h"
#include "ui/differences.h"
#include "ui/progress.h"

using namespace velmar;

namespace {

// The last line gets its CR LF too. No byte order mark is written; the umlauts are plain UTF-8.
QByteArray Csv(const QStringList& lines)
{
    return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

// All columns, joined with bars. An empty cell stays visible as two bars side by side:
// "geändert|2||Tor|Tor offen" is a change without a language.
QStringList Rows(QTreeWidget* list)
{
    QStringList rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = list->topLevelItem(i);
        QStringList cells;
        for (int c = 0; c < item->columnCount(); ++c)
            cells << item->text(c);
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

}  // namespace

// One folder for all tests, with alt.csv and neu.csv written once at the start. The tests share
// these two lists, so none may change them.
class DifferencesTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

    QString Path(const QString& name) const { return NativePath(dir_.filePath(name)); }

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        QVERIFY(StartWindows({}));
        const QString header = QStringLiteral("Nummer;Text;Zeile;Baustein;Text [en-US];Text [fr-FR]");
        // Against neu.csv, number 1 is the same, 2 has a new text, 3 only a new en-US translation,
        // and 4 exists only in the new list, there twice with different texts.
        QVERIFY(WriteAll(Path("alt.csv"), Csv({header, QStringLiteral("1;Pumpe;3;DB 13;Pump;Pompe"),
                                               QStringLiteral("2;Tor;4;DB 13;Gate;Porte"),
                                               QStringLiteral("3;Ventil;5;DB 13;Valve;Vanne")})));
        QVERIFY(WriteAll(Path("neu.csv"), Csv({header, QStringLiteral("1;Pumpe;3;DB 13;Pump;Pompe"),
                                               QStringLiteral("2;Tor offen;4;DB 13;Gate;Porte"),
                                               QStringLiteral("3;Ventil;5;DB 13;Valve open;Vanne"),
                                               QStringLiteral("4;Licht;6;DB 13;Light;Lumière"),
                                               QStringLiteral("4;Lampe;7;DB 13;Lamp;Lampe")})));
    }
    void cleanupTestCase() { DestroyWindows(); }

    void everyKindOfChangeCountedAndCopied()
    {
        // The constructor compares by itself: the rows are read without a click on
        // "buttonCompare".
        DifferencesDialog dialog(Path("alt.csv"), Path("neu.csv"), Form1);
        const QStringList rows = Rows(Child<QTreeWidget>(&dialog, "listChanges"));
        const QStringList expected = {
            QString::fromUtf8("doppelt|4||\"Licht\" (Zeile 5)|\"Lampe\" (Zeile 6, neu.csv)"),
            QString::fromUtf8("geändert|2||Tor|Tor offen"),
            QString::fromUtf8("hinzugefügt|4|||Licht"),
            QString::fromUtf8("Übersetzung geändert|3|en-US|Valve|Valve open"),
        };
        QCOMPARE(rows, expected);
        QCOMPARE(Child<QLabel>(&dialog, "labelVerdict")->text(), QStringLiteral("4 Unterschiede"));
        // "2 gleich" are the numbers 1 and 3: number 3 kept its German text, and its changed
        // translation is counted apart. Number 4 counts twice, as added and as double.
        QCOMPARE(Child<QLabel>(&dialog, "labelCounts")->text(),
                 QString::fromUtf8("1 hinzugefügt, 0 entfernt, 1 geändert, 1 doppelt mit anderem Text, "
                                   "1 Übersetzung geändert, 2 gleich"));
        Child<QPushButton>(&dialog, "buttonCopy")->click();
        const QStringList copied = QApplication::clipboard()->text().split(QLatin1Char('\n'));
        QCOMPARE(copied.value(0), QStringLiteral("Art\tNummer\tSprache\tAlt\tNeu"));
        QCOMPARE(copied.value(2), QString::fromUtf8("geändert\t2\t\tTor\tTor offen"));
        QCOMPARE(copied.size(), 6);  // header, four rows, the end of the last line

        // Swapped and compared again: the other way round.
        Child<QLineEdit>(&dialog, "editOld")->setText(Path("neu.csv"));
        // With the files swapped, number 4 exists only in the old list. It is reported as removed
        // with "Licht", the first of its two texts, and an empty new cell.
        Child<QLineEdit>(&dialog, "editNew")->setText(Path("alt.csv"));
        Child<QPushButton>(&dialog, "buttonCompare")->click();
        QVERIFY(Rows(Child<QTreeWidget>(&dialog, "listChanges")).contains(QString::fromUtf8("entfernt|4||Licht|")));
    }

    // The menu offers the import file against the source; equal lists say so.
    void menuPresetsTheImportFileAndTheSource()
    {
        // Number and text agree with the CSV below, one read from an AWL source in code page 1252,
        // the other from a table. Hence the verdict "gleich" across two formats.
        const QByteArray source = Cp1252Lines({QStringLiteral("DATA_BLOCK DB 13"), QStringLiteral("  STRUCT"),
                                               QStringLiteral("   Stoer_0001 : BOOL ; //Pumpe"),
                                               QStringLiteral("  END_STRUCT ;")});
        QVERIFY(WriteAll(Path("DB13.AWL"), source));
        QVERIFY(WriteAll(Path("DB13.csv"), Csv({QStringLiteral("Nummer;Text;Zeile;Baustein"),
                                                QStringLiteral("1;Pumpe;3;DB 13")})));
        // Both globals have to be set before the menu item is triggered. The import file goes to
        // the old side, the source to the new one.
        AwlFileName = Path("DB13.AWL");
        OpFileName = Path("DB13.csv");
        QString old, now, verdict;
        // The texts are copied while the window is open and checked after trigger() has returned,
        // when the window is closed.
        ModalAnswerer answerer({[&](QWidget* window) {
            old = Child<QLineEdit>(window, "editOld")->text();
            now = Child<QLineEdit>(window, "editNew")->text();
            verdict = Child<QLabel>(window, "labelVerdict")->text();
            Child<QPushButton>(window, "buttonClose")->click();
        }});
        Control<QAction>("actionDifferences")->trigger();
        QCOMPARE(answerer.Count(), 1);
        QCOMPARE(old, Path("DB13.csv"));
        QCOMPARE(now, Path("DB13.AWL"));
        QCOMPARE(verdict, QStringLiteral("gleich"));
    }

    // A long comparison shows a bar with "Abbrechen"; cancelled, it shows
    // no half list.
    void aLongComparisonCanBeCancelled()
    {
        // Both files repeat the numbers 1 to 9000 with unchanged texts, and the new one adds 9001.
        // A finished comparison would therefore have a row to show, so an empty list cannot come
        // from equal files.
        QByteArray rows = "Nummer;Text\r\n";
        for (int i = 0; i < 1000000; ++i)
            rows += QByteArray::number(i % 9000 + 1) + ";Meldung " + QByteArray::number(i % 9000 + 1) + "\r\n";
        QVERIFY(WriteAll(Path("gross_alt.csv"), rows));
        QVERIFY(WriteAll(Path("gross_neu.csv"), rows + "9001;neu\r\n"));
        ProgressShown::SetShownAfter(0);
        // Starts with the small lists, which give four rows. The cancelled comparison must remove
        // these as well, not just add none of its own.
        DifferencesDialog dialog(Path("alt.csv"), Path("neu.csv"), Form1);
        Child<QLineEdit>(&dialog, "editOld")->setText(Path("gross_alt.csv"));
        Child<QLineEdit>(&dialog, "editNew")->setText(Path("gross_neu.csv"));
        QString shown;
        ModalAnswerer answerer({CancelTheBar(shown)});
        Child<QPushButton>(&dialog, "buttonCompare")->click();
        // Put back before the checks, because the delay is shared by the whole process and a
        // failed check would skip it.
        ProgressShown::SetShownAfter(500);
        QCOMPARE(shown, QStringLiteral("Fortschritt"));
        QCOMPARE(Child<QLabel>(&dialog, "labelVerdict")->text(), QStringLiteral("abgebrochen"));
        QCOMPARE(Child<QTreeWidget>(&dialog, "listChanges")->topLevelItemCount(), 0);
    }

    // A file that cannot be compared goes to the error box; the list stays empty.
    void aMissingFileGoesToTheErrorBox()
    {
        // The dialog opens with a valid result. The failed second comparison has to clear both the
        // rows and the verdict, or they would seem to belong to the missing file.
        DifferencesDialog dialog(Path("alt.csv"), Path("neu.csv"), Form1);
        Child<QLineEdit>(&dialog, "editNew")->setText(Path("fehlt.csv"));
        ModalAnswerer answerer({Press("OK")});
        Child<QPushButton>(&dialog, "buttonCompare")->click();
        QCOMPARE(answerer.Boxes().size(), 1);
        QCOMPARE(answerer.Boxes()[0].name, QStringLiteral("ErrorBox"));
        QVERIFY2(answerer.Boxes()[0].text.contains(QStringLiteral("fehlt.csv")), qPrintable(answerer.Boxes()[0].text));
        QCOMPARE(Child<QTreeWidget>(&dialog, "listChanges")->topLevelItemCount(), 0);
        QVERIFY(Child<QLabel>(&dialog, "labelVerdict")->text().isEmpty());
    }
};

VELMAR_UI_TEST_MAIN(DifferencesTest)
#include "differences_test.moc"
