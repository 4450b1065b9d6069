// "Extras → DB aus Tabelle erzeugen …" through its real dialog: the lists
// filled from real tables (a workbook of two sheets, a table of several
// blocks, a list of three languages), a block written, a refusal listed.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QUrl>
#include <QtTest>

#include "export/workbook.h"
#include "main_window_fixture.h"
#include "ui/befunde.h"
#include "ui/db_from_table.h"
#include "ui/progress.h"

using namespace velmar;

namespace {

// Item texts in list order, read from the model, so the popup need not be open. A list without
// entries gives an empty QStringList, which the cases compare with {}.
QStringList Items(QComboBox* list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->itemText(i);
    return items;
}

// Makes each cell a text cell, digits too: the number 1 goes into the sheet as the string "1".
// toStdString() gives UTF-8, so the umlaut in "Lüfter 2" survives.
velmar::WorkbookRow TextRow(const QStringList& cells)
{
    velmar::WorkbookRow row;
    for (const QString& cell : cells)
        row.push_back(velmar::WorkbookCell::Text(cell.toStdString()));
    return row;
}

// UTF-8 CSV lines, CR LF.
QByteArray Csv(const QStringList& lines)
{
    return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

// Joins column 0 and column 2 of each top-level row with a bar and leaves column 1 out. The
// refusal test relies on the line number standing first, as in "3|…".
QStringList Rows(QTreeWidget* list)
{
    QStringList rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = list->topLevelItem(i);
        rows << item->text(0) + QLatin1Char('|') + item->text(2);
    }
    return rows;
}

}  // namespace

// The windows are started once for all the tests here, while the folder is new for each one. What
// a test leaves in globals would therefore reach the next, and init() has to clear it.
class DbFromTableTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;

    // Only builds the name; the file need not exist, which the checks for missing files use. The
    // native form matters because results are compared with paths the dialog itself shows, as in
    // editDbFile.
    QString Path(const QString& name) const { return NativePath(dir_->filePath(name)); }

    // Two sheets with the same header but a different block in each, DB 13 and DB 14. Changing the
    // sheet must therefore change the tag list, which a shared tag would hide.
    void WriteTwoSheets(const QString& path)
    {
        const QStringList header{QStringLiteral("Nummer"), QStringLiteral("Text"), QStringLiteral("Zeile"),
                                 QStringLiteral("Baustein")};
        velmar::WriteWorkbook(
            path.toStdString(),
            {{"DB13",
              {TextRow(header), TextRow({QStringLiteral("1"), QStringLiteral("Pumpe 1"), QStringLiteral("3"),
                                         QStringLiteral("DB 13")})}},
             {"DB14",
              {TextRow(header), TextRow({QStringLiteral("2"), QString::fromUtf8("Lüfter 2"), QStringLiteral("3"),
                                         QStringLiteral("DB 14")})}}});
    }

private slots:
    void initTestCase() { QVERIFY(StartWindows({})); }
    void cleanupTestCase() { DestroyWindows(); }
    void init()
    {
        // The new folder is made first, then the assignment destroys the old QTemporaryDir and
        // removes its files with it. No test sees a table or a .bak of the one before.
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
        // The dialog presets its DB file field from this global. writesTheChosenBlock sets it, so
        // without the reset a later dialog would start with a path in a folder already removed.
        AwlFileName.clear();
    }

    // What each list offers and presets, read from the table itself.
    void listsComeFromTheTable()
    {
        WriteTwoSheets(Path("zwei.xlsx"));
        // Number 1 occurs in DB 13 and again in DB 14. With DB 15 that makes three different tags
        // for three rows, so no single block can be preset.
        QVERIFY(WriteAll(Path("bloecke.csv"), Csv({QStringLiteral("Nummer;Text;Zeile;Baustein"),
                                                    QStringLiteral("1;Pumpe;3;DB 13"),
                                                    QStringLiteral("1;Pumpe;3;DB 14"),
                                                    QStringLiteral("2;Ventil;4;DB 15")})));
        // One block and three languages: the plain "Text" column is expected as de-DE, the two
        // bracketed columns under the names in their brackets.
        QVERIFY(WriteAll(Path("sprachen.csv"),
                         Csv({QStringLiteral("Nummer;Text;Zeile;Baustein;Text [en-US];Text [fr-FR]"),
                              QStringLiteral("1;Pumpe;3;DB 13;Pump;Pompe")})));
        // A single row without header and without block column. Nothing can name the block, so
        // this is the one case where editBlockName is enabled.
        QVERIFY(WriteAll(Path("namenlos.csv"), Csv({QStringLiteral("1;Pumpe")})));
        struct Case {
            const char* table;
            QStringList sheets, tags, languages;
            QString sheet, tag, language;  // preset; empty: none
            bool nameField;
        };
        // The expected presets follow one rule for the tags: a single tag is chosen at once, as in
        // "sprachen.csv", while the three of "bloecke.csv" leave the choice empty. The CSV files
        // offer no sheets, so their sheet list stays empty too.
        const QList<Case> cases = {
            {"zwei.xlsx", {"DB13", "DB14"}, {"DB 13"}, {}, "DB13", "DB 13", "", false},
            {"bloecke.csv", {}, {"DB 13", "DB 14", "DB 15"}, {}, "", "", "", false},
            {"sprachen.csv", {}, {"DB 13"}, {"de-DE", "en-US", "fr-FR"}, "", "DB 13", "de-DE", false},
            {"namenlos.csv", {}, {}, {}, "", "", "", true},
        };
        for (const Case& c : cases) {
            // A new dialog for each table, so that entries left from the table before cannot
            // satisfy the comparison.
            DbFromTableDialog dialog(Form1);
            dialog.TakeTable(Path(QString::fromLatin1(c.table)));
            auto* sheet = Child<QComboBox>(&dialog, "comboSheet");
            auto* tag = Child<QComboBox>(&dialog, "comboTag");
            auto* language = Child<QComboBox>(&dialog, "comboLanguage");
            QCOMPARE(Items(sheet), c.sheets);
            QCOMPARE(Items(tag), c.tags);
            QCOMPARE(Items(language), c.languages);
            QCOMPARE(sheet->currentText(), c.sheet);
            QCOMPARE(tag->currentText(), c.tag);
            QCOMPARE(language->currentText(), c.language);
            QCOMPARE(Child<QLineEdit>(&dialog, "editBlockName")->isEnabled(), c.nameField);
            QVERIFY(Child<QLabel>(&dialog, "labelTableState")->text().isEmpty());
            if (QString::fromLatin1(c.table) == QLatin1String("zwei.xlsx")) {
                // Another sheet, its own blocks.
                sheet->setCurrentIndex(1);
                // Index 1 is the sheet DB14. Its change signal has to refill the tag list; the DB
                // 13 of the first sheet must be gone, not merely joined by DB 14.
                QCOMPARE(Items(tag), QStringList{QStringLiteral("DB 14")});
            }
        }
        // A file that is no table says why, beside the field.
        QVERIFY(WriteAll(Path("quelle.awl"), Cp1252Lines({QStringLiteral("DATA_BLOCK DB 1"), QStringLiteral("STRUCT"),
                                                          QStringLiteral("END_STRUCT")})));
        DbFromTableDialog dialog(Form1);
        dialog.TakeTable(Path("nichts.csv"));
        QVERIFY(Child<QLabel>(&dialog, "labelTableState")->text().contains(QStringLiteral("existiert nicht")));
    }

    // The block of the chosen tag in the chosen language, over a source whose
    // messages are kept beside it; the block becomes the source.
    void writesTheChosenBlock()
    {
        // DB 14 owns the numbers 2 and 17, DB 13 the number 1. The gap before and between them
        // shows how the written block fills numbers that have no row.
        QVERIFY(WriteAll(Path("liste.csv"),
                         Csv({QStringLiteral("Nummer;Text;Zeile;Baustein;Text [en-US];Text [fr-FR]"),
                              QStringLiteral("1;Pumpe;3;DB 13;Pump;Pompe"),
                              QString::fromUtf8("2;Lüfter;4;DB 14;Fan;Ventilateur"),
                              QStringLiteral("17;Tür;5;DB 14;Door;Porte")})));
        const QByteArray before = Cp1252Lines({QStringLiteral("DATA_BLOCK DB 14"), QStringLiteral("  STRUCT"),
                                               QStringLiteral("   Stoer_0001 : BOOL ; //alt"),
                                               QStringLiteral("  END_STRUCT ;")});
        const QString db = Path("DB14.AWL");
        QVERIFY(WriteAll(db, before));
        // Has to be set before the dialog is built, because the very next check expects the path
        // in the field without any further call.
        AwlFileName = db;
        DbFromTableDialog dialog(Form1);
        QCOMPARE(Child<QLineEdit>(&dialog, "editDbFile")->text(), db);
        dialog.TakeTable(Path("liste.csv"));
        QCOMPARE(Items(Child<QComboBox>(&dialog, "comboTag")), (QStringList{QStringLiteral("DB 13"), QStringLiteral("DB 14")}));
        // Two tags, so -1: nothing chosen. The test has to pick the block itself before it may
        // press the button.
        QCOMPARE(Child<QComboBox>(&dialog, "comboTag")->currentIndex(), -1);
        Child<QComboBox>(&dialog, "comboTag")->setCurrentText(QStringLiteral("DB 14"));
        Child<QComboBox>(&dialog, "comboLanguage")->setCurrentText(QStringLiteral("en-US"));
        // Must exist before the click, which returns only when the dialogs it opens are closed.
        // The answers are used in order: "Ja" for the existing file, "OK" for the message that it
        // was written.
        ModalAnswerer answerer({Press("Ja"), Press("OK")});
        Child<QPushButton>(&dialog, "buttonCreate")->click();
        QCOMPARE(answerer.Boxes().size(), 2);
        QCOMPARE(answerer.Boxes()[0].text, db + QString::fromUtf8(" existiert schon, Überschreiben ?"));
        QCOMPARE(answerer.Boxes()[1].text, db + QStringLiteral("  Datei wurde erzeugt"));
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // Split at LF alone, so the CR stays at the end of each line and the expected lines carry
        // it. A block written with bare LF would fail here.
        const QList<QByteArray> lines = ReadAll(db).split('\n');
        QCOMPARE(lines.value(0), QByteArray("DATA_BLOCK DB 14\r"));
        // Number 2 becomes Stoer_0002, padded to four digits, with the text of the en-US column.
        // Number 17 becomes Stoer_0017; "Lüfter" and "Tür" must not appear in their place.
        QVERIFY(lines.contains("   Stoer_0002 : BOOL ; //Fan\r"));
        QVERIFY(lines.contains("   Stoer_0017 : BOOL ; //Door\r"));
        QVERIFY(lines.contains("   Stoer_0001 : BOOL ; //res 0001\r"));  // DB 13's row is not this block's
        // The old source had no END_DATA_BLOCK line. Exactly one shows that the file was written
        // anew as a whole block, not appended to.
        QCOMPARE(lines.count("END_DATA_BLOCK\r"), 1);
        // Compared byte for byte with what was on disk before, so the backup is the old file
        // itself and not a newly encoded copy.
        QCOMPARE(ReadAll(db + QStringLiteral(".bak")), before);
        QCOMPARE(Control<QLabel>("Label1")->text(), QStringLiteral("vorherige Fassung in DB14.AWL.bak"));
        QCOMPARE(AwlFileName, db);
    }

    // Every refused row with its line in the findings window; nothing written.
    void refusalListsEveryRowAndWritesNothing()
    {
        QVERIFY(WriteAll(Path("fehler.csv"), Csv({QStringLiteral("Nummer;Text"), QStringLiteral("1;gut"),
                                                   QStringLiteral("0;Null"), QStringLiteral("2;mit \"\"Zitat\"\""),
                                                   QStringLiteral("1;anders")})));
        DbFromTableDialog dialog(Form1);
        dialog.TakeTable(Path("fehler.csv"));
        // The table has no block column and no source is set, so both the block's name and the
        // file have to be typed in.
        Child<QLineEdit>(&dialog, "editBlockName")->setText(QStringLiteral("DB 20"));
        Child<QLineEdit>(&dialog, "editDbFile")->setText(Path("DB20.AWL"));
        QStringList rows;
        ModalAnswerer answerer({Press("OK"), [&](QWidget* window) {
                                    // The rows are collected only if the window is the findings
                                    // dialog, but the close button is pressed either way. A wrong
                                    // window then shows as a failed comparison of the rows.
                                    if (auto* findings = qobject_cast<FindingsDialog*>(window))
                                        rows = Rows(Child<QTreeWidget>(findings, "listFindings"));
                                    Child<QPushButton>(window, "buttonClose")->click();
                                }});
        Child<QPushButton>(&dialog, "buttonCreate")->click();
        QCOMPARE(answerer.Count(), 2);
        QCOMPARE(answerer.Boxes()[0].name, QStringLiteral("ErrorBox"));
        QVERIFY2(answerer.Boxes()[0].text.startsWith(QStringLiteral("Nichts geschrieben.")),
                 qPrintable(answerer.Boxes()[0].text));
        QCOMPARE(rows.size(), 3);
        QVERIFY2(rows[0].startsWith(QStringLiteral("3|")) && rows[1].startsWith(QStringLiteral("4|")) &&
                     rows[2].startsWith(QStringLiteral("5|")),
                 qPrintable(rows.join(QLatin1Char('\n'))));
        QVERIFY(!QFileInfo::exists(Path("DB20.AWL")));
        // After a refusal the dialog must not count as accepted, so a caller cannot take the block
        // for written.
        QVERIFY(dialog.result() != int(QDialog::Accepted));
    }

    // Cancelled while the table is read, the DB file stays as it was.
    void cancelledLeavesTheFileAsItWas()
    {
        // A million rows, so that the reading lasts long enough to be cancelled. The numbers run
        // from 1 to 9000 and start again: i = 9000 gives 1 with the text "Meldung 1", the same as
        // for i = 0, so repeated numbers do not contradict each other.
        QByteArray rows = "Nummer;Text\r\n";
        for (int i = 0; i < 1000000; ++i)
            rows += QByteArray::number(i % 9000 + 1) + ";Meldung " + QByteArray::number(i % 9000 + 1) + "\r\n";
        QVERIFY(WriteAll(Path("gross.csv"), rows));
        const QByteArray before = Cp1252Lines({QStringLiteral("DATA_BLOCK DB 5"), QStringLiteral("  STRUCT"),
                                               QStringLiteral("   Stoer_0001 : BOOL ; //alt"),
                                               QStringLiteral("  END_STRUCT ;")});
        QVERIFY(WriteAll(Path("DB5.AWL"), before));
        DbFromTableDialog dialog(Form1);
        dialog.TakeTable(Path("gross.csv"));
        Child<QLineEdit>(&dialog, "editBlockName")->setText(QStringLiteral("DB 5"));
        Child<QLineEdit>(&dialog, "editDbFile")->setText(Path("DB5.AWL"));
        // Zero lets the bar appear at once instead of after its delay. The value is static and
        // outlives the test, so it is put back to 500 before the first check: a failed QCOMPARE
        // leaves the function on the spot.
        ProgressShown::SetShownAfter(0);
        QString shown;
        // "Ja" answers the question about the existing DB5.AWL. The second answer cancels the bar
        // and leaves in shown what it saw, which is checked once the click has returned.
        ModalAnswerer answerer({Press("Ja"), CancelTheBar(shown)});
        Child<QPushButton>(&dialog, "buttonCreate")->click();
        ProgressShown::SetShownAfter(500);
        QCOMPARE(shown, QStringLiteral("Fortschritt"));
        QCOMPARE(answerer.Count(), 2);
        QCOMPARE(ReadAll(Path("DB5.AWL")), before);
        // No backup either: the cancel has to take effect before the old file is touched in any
        // way.
        QVERIFY(!QFileInfo::exists(Path("DB5.AWL.bak")));
        QVERIFY(dialog.result() != int(QDialog::Accepted));
    }

    // The menu item opens it; a table dropped on it is taken.
    void menuOpensItAndTakesADrop()
    {
        QVERIFY(WriteAll(Path("t.csv"), Csv({QStringLiteral("Nummer;Text;Zeile;Baustein"),
                                             QStringLiteral("1;Pumpe;3;DB 13")})));
        QStringList tags;
        // Runs inside trigger(), while the dialog is open and modal. All that is needed from it is
        // copied to tags here, since the dialog is closed at the end of the lambda.
        ModalAnswerer answerer({[&](QWidget* dialog) {
            auto data = std::make_unique<QMimeData>();
            data->setUrls({QUrl::fromLocalFile(Path("t.csv"))});
            QWidget* field = Child<QLineEdit>(dialog, "editTable");
            // The events go to the native window, not to the field, so that Qt finds the widget
            // under the point as it does for a real drag. The point is therefore in the dialog's
            // coordinates, hence mapTo().
            QWindow* window = dialog->windowHandle();
            const QPoint at = field->mapTo(dialog, field->rect().center());
            // Enter, move and drop in this order: the widget window notes its drop target on enter
            // and move, and a drop without such a target is ignored. data stays owned by the
            // lambda; the events only point to it.
            QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(window, &enter);
            QDragMoveEvent move(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(window, &move);
            QDropEvent drop(at, Qt::CopyAction, data.get(), Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(window, &drop);
            tags = Items(Child<QComboBox>(dialog, "comboTag"));
            // Cancel ends the modal loop, so trigger() can return, and no block is written.
            Child<QPushButton>(dialog, "buttonCancel")->click();
        }});
        Control<QAction>("actionDbFromTable")->trigger();
        QCOMPARE(answerer.Count(), 1);
        QCOMPARE(tags, QStringList{QStringLiteral("DB 13")});
    }
};

// The class with Q_OBJECT is defined in this .cpp, so its moc output has to be included below,
// after the class. Without it the signal and slot tables are missing at link time.
VELMAR_UI_TEST_MAIN(DbFromTableTest)
#include "db_from_table_test.moc"
