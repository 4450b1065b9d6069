// The Extras menu's "Quelle prüfen …" and "Meldungsliste exportieren …"
// through the real main window: where they stand, when they are enabled,
// the findings dialog with its copy button, the save dialog with its three
// filters, the alarm workbook's options, the written tables and the failures.

#include <QClipboard>
#include <QHeaderView>
#include <QScrollBar>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include "main_window_fixture.h"
#include "export/text_table.h"
#include "table/xlsx/workbook.h"
#include "ui/alarm_options.h"
#include "ui/befunde.h"
#include "ui/progress.h"

using namespace velmar;

namespace {

// Two messages, clean for the checker; code page 1252.
const QByteArray kClean = Cp1252Lines({
    QStringLiteral("DATA_BLOCK DB13"),
    QStringLiteral("  STRUCT"),
    QStringLiteral("   Stoer_0009 : BOOL ; //Öldruck zu niedrig"),
    QStringLiteral("   Stoer_0010 : BOOL ; //Tür; offen"),
    QStringLiteral("  END_STRUCT ;"),
});

// A quote on line 3, an empty text on 4, on 5 the number of 4 again and
// the placeholder.
const QByteArray kFaulty = Cp1252Lines({
    QStringLiteral("DATA_BLOCK DB13"),
    QStringLiteral("  STRUCT"),
    QStringLiteral("   Stoer_0009 : BOOL ; //Motor \"links\""),
    QStringLiteral("   Stoer_0010 : BOOL ; //"),
    QStringLiteral("   Stoer_0010 : BOOL ; //res 0010"),
    QStringLiteral("  END_STRUCT ;"),
});

// The export's options dialog, taken as it stands.
void AcceptOptions(QWidget* modal)
{
    // Leaves all presets as they are. The click ends the options dialog's modal loop, and the
    // export goes on to the next answer in the test's list.
    Child<QPushButton>(modal, "buttonOk")->click();
}

// The first three columns, joined with bars. A row that fills only the first one ends in two bars,
// as "Keine Befunde||" does.
QStringList Rows(QTreeWidget* list)
{
    QStringList rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = list->topLevelItem(i);
        rows << item->text(0) + QLatin1Char('|') + item->text(1) + QLatin1Char('|') + item->text(2);
    }
    return rows;
}

}  // namespace

// Each test starts the windows itself, with its own source, and cleanup() takes them down. The
// folder, however, is shared by all of them: a check that a file does not exist holds only if no
// other test writes that name.
class ExtrasCommandsTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

    QString Path(const QString& name) const { return NativePath(dir_.filePath(name)); }
    // Looks the action up anew at each call. No pointer is kept that would dangle once
    // DestroyWindows() has run and new windows are started.
    static QAction* Item(const char* name) { return Control<QAction>(name); }

private slots:
    // The environment is set here, before the first init() creates a QSettings. Qt works out its
    // settings folder once and keeps it, so a later change would have no effect.
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        // The remembered alarm options go to the test's own folder.
        qputenv("XDG_CONFIG_HOME", dir_.filePath(QStringLiteral("config")).toLocal8Bit());
    }
    // Each test starts without remembered alarm options. On Windows they
    // live in the registry, which no environment variable moves, and
    // would pass from one run of the tests to the next.
    void init() { QSettings(QStringLiteral("Velmar"), QStringLiteral("Velmar")).remove(QStringLiteral("Alarme")); }
    // Qt Test calls this after a failed test too. A QCOMPARE that returns early therefore does not
    // leave its windows standing for the next test.
    void cleanup() { DestroyWindows(); }

    void itemsStandBelowASeparatorAndFollowTheSourceName()
    {
        QVERIFY(StartWindows({}));
        auto* menu = Control<QMenu>("extras1");
        QVERIFY(menu);
        const QList<QAction*> actions = menu->actions();
        // The separator is an action of its own, so five items and one separator make six. The
        // checks below go by position and catch a changed order as well as a missing item.
        QCOMPARE(actions.size(), 6);
        QCOMPARE(actions[0], Item("AWLQuelleerzeugen1"));
        QCOMPARE(actions[1], Item("actionDbFromTable"));
        QCOMPARE(actions[1]->text(), QString::fromUtf8("DB aus Tabelle erzeugen …"));
        QVERIFY(actions[2]->isSeparator());
        QCOMPARE(actions[3], Item("actionCheckSource"));
        QCOMPARE(actions[3]->text(), QString::fromUtf8("Quelle prüfen …"));
        QCOMPARE(actions[4], Item("actionExportList"));
        QCOMPARE(actions[4]->text(), QString::fromUtf8("Meldungsliste exportieren …"));
        QCOMPARE(actions[5], Item("actionDifferences"));

        // Disabled at the first tick without a source; enabled once it is
        // named, with or without an import file.
        QTRY_VERIFY(!Item("actionCheckSource")->isEnabled());
        // Checked without waiting, unlike the line before: once the tick has disabled one item,
        // the other must be disabled by the same tick.
        QVERIFY(!Item("actionExportList")->isEnabled());
        AwlFileName = Path("db.awl");
        QTRY_VERIFY(Item("actionCheckSource")->isEnabled());
        QVERIFY(Item("actionExportList")->isEnabled());
        // This item must stay disabled, as no import file is named. It shows that the two new
        // items follow the source alone.
        QVERIFY(!Item("OBFileerzeugen1")->isEnabled());
    }

    // The window names each finding in German; the checker's codes are for
    // the command line.
    void checkShowsTheFindingsAndCopiesThem()
    {
        QVERIFY(WriteAll(Path("faulty.awl"), kFaulty));
        QVERIFY(StartWindows({Path("faulty.awl")}));
        QStringList rows;
        QString label;
        ModalAnswerer answerer({[&](QWidget* modal) {
            auto* form = qobject_cast<FindingsDialog*>(modal);
            QVERIFY(form);
            rows = Rows(form->findChild<QTreeWidget*>(QStringLiteral("listFindings")));
            label = form->findChild<QLabel*>(QStringLiteral("labelSummary"))->text();
            // Cleared first, so that what is read after the dialog comes from its copy button and
            // not from something copied earlier.
            QApplication::clipboard()->clear();
            form->findChild<QPushButton*>(QStringLiteral("buttonCopy"))->click();
            form->findChild<QPushButton*>(QStringLiteral("buttonClose"))->click();
        }});
        Item("actionCheckSource")->trigger();

        QCOMPARE(answerer.Count(), 1);
        QCOMPARE(label, QStringLiteral("faulty.awl: 3 Meldungen, 4 Befunde"));
        // Only line and kind are compared for all four rows. The wording is checked in full for
        // the double number alone, where both lines, 4 and 5, must be named.
        QStringList named;
        for (const QString& row : rows)
            named << row.section(QLatin1Char('|'), 0, 1);
        QCOMPARE(named, (QStringList{QString::fromUtf8("3|Anführungszeichen"), QStringLiteral("4|Text leer"),
                                     QStringLiteral("5|Nummer doppelt"), QStringLiteral("5|Text Platzhalter")}));
        QVERIFY2(rows[2].endsWith(QStringLiteral("|Meldungsnummer \"0010\" doppelt vergeben: Zeile 4 und Zeile 5")),
                 qPrintable(rows[2]));
        const QStringList copied = QApplication::clipboard()->text().split(QLatin1Char('\n'));
        QCOMPARE(copied.size(), 6);  // the label, four findings, the last line's end
        QCOMPARE(copied.value(0), label);
        // Index 3 is the third finding, after the label and the first two. The columns are
        // separated by tabs here, not by the bars that Rows() puts in.
        QCOMPARE(copied.value(3), QStringLiteral("5\tNummer doppelt\tMeldungsnummer \"0010\" doppelt vergeben: "
                                                 "Zeile 4 und Zeile 5"));
        QVERIFY2(copied.value(1).startsWith(QString::fromUtf8("3\tAnführungszeichen\t")), qPrintable(copied.value(1)));
    }

    // "Keine Befunde" is a note, not a row to select or to copy as one.
    void aCleanSourceSaysKeineBefunde()
    {
        QVERIFY(WriteAll(Path("clean.awl"), kClean));
        QVERIFY(StartWindows({Path("clean.awl")}));
        QStringList rows;
        // All three start as the opposite of what is expected. If the window never comes up and
        // the lambda does not run, the checks below fail instead of passing by default.
        bool selectable = true, selected = true, focusable = true;
        ModalAnswerer answerer({[&](QWidget* modal) {
            auto* list = modal->findChild<QTreeWidget*>(QStringLiteral("listFindings"));
            rows = Rows(list);
            selectable = list->topLevelItem(0)->flags().testFlag(Qt::ItemIsSelectable);
            focusable = list->focusPolicy() != Qt::NoFocus;
            // Tries to select everything, since the missing flag alone would not show that the
            // selection really stays empty.
            list->selectAll();
            selected = list->selectionModel()->hasSelection();
            QApplication::clipboard()->clear();
            modal->findChild<QPushButton*>(QStringLiteral("buttonCopy"))->click();
            // Closes by Escape rather than by the button, so the key is covered too: a QDialog
            // rejects itself on it.
            QTest::keyClick(modal, Qt::Key_Escape);
        }});
        Item("actionCheckSource")->trigger();

        QCOMPARE(rows, QStringList{QStringLiteral("Keine Befunde||")});
        QVERIFY(!selectable);
        QVERIFY(!selected);
        QVERIFY(!focusable);
        // The note is copied as a line of plain text without tabs, so it cannot be taken for a row
        // with empty columns.
        QCOMPARE(QApplication::clipboard()->text(),
                 QStringLiteral("clean.awl: 2 Meldungen, 0 Befunde\nKeine Befunde\n"));
    }

    void exportOffersBothFiltersAndWritesTheChosenFormat()
    {
        QVERIFY(WriteAll(Path("db13.awl"), kClean));
        // Two bytes, there only to be listed: the size column must then read as the German locale
        // writes a size of 2.
        QVERIFY(WriteAll(Path("vorher.xlsx"), "PK"));
        QVERIFY(StartWindows({Path("db13.awl")}));
        QStringList filters;
        QString offered;
        FileListLook look;
        // The typed name ends in .csv while the name offered ends in .xlsx: the ending typed
        // decides the format, without any change of the filter. The look happens before the
        // typing, since offered still holds the program's own suggestion.
        ModalAnswerer answerer({TypeFileName(Path("liste.csv"),
                                             [&](QFileDialog* dialog) {
                                                 filters = dialog->nameFilters();
                                                 offered = FileNameField(dialog);
                                                 look = LookAtFileList(dialog, {QStringLiteral("vorher.xlsx")});
                                             }),
                                AcceptOptions, Press("OK")});
        Item("actionExportList")->trigger();

        // The file list of every dialog of the program: German, nothing cut.
        const QLocale german(QLocale::German, QLocale::Germany);
        QCOMPARE(look.headers, (QStringList{QStringLiteral("Name"), QString::fromUtf8("Größe"), QStringLiteral("Typ"),
                                            QString::fromUtf8("Änderungsdatum")}));
        // Index 1 is the size and 3 the date, in the order of the headers above. value() gives an
        // empty string for a file that is not listed, so a missing row fails the comparison and
        // does not crash.
        QCOMPARE(look.rows.value(QStringLiteral("vorher.xlsx")).value(1), german.formattedDataSize(2));
        QCOMPARE(look.rows.value(QStringLiteral("vorher.xlsx")).value(3),
                 german.toString(QFileInfo(Path("vorher.xlsx")).lastModified(), QLocale::ShortFormat));
        QVERIFY2(look.cut.isEmpty(), qPrintable(look.cut.join(QStringLiteral(" | "))));
        QVERIFY(!look.scrollsSideways);

        QCOMPARE(filters, (QStringList{QStringLiteral("Excel-Arbeitsmappe (*.xlsx)"),
                                       QStringLiteral("CSV-Datei (*.csv)"), QStringLiteral("JSON-Datei (*.json)"),
                                       QString::fromUtf8("Alarm-Arbeitsmappe für HMI-Panels (*.xlsx)"),
                                       QString::fromUtf8("Variablen-Arbeitsmappe für HMI-Panels (*.xlsx)"),
                                       QString::fromUtf8("Alarmdatei für Panels, UTF-16 (*.csv)"),
                                       QString::fromUtf8("Variablendatei für Panels, UTF-16 (*.csv)"),
                                       QString::fromUtf8("Alarm-Arbeitsmappe für Unified-Panels (*.xlsx)"),
                                       QString::fromUtf8("Variablen-Arbeitsmappe für Unified-Panels (*.xlsx)")}));
        QCOMPARE(offered, QStringLiteral("db13.xlsx"));
        // Three windows are answered but just one box is counted: Boxes() leaves out the file
        // dialog and the options dialog, which Count() includes.
        QCOMPARE(answerer.Boxes().size(), 1);
        QCOMPARE(answerer.Boxes()[0].name, QStringLiteral("ShowMessage"));
        QCOMPARE(answerer.Boxes()[0].text, QStringLiteral("2 Meldungen exportiert nach ") + Path("liste.csv"));
        QCOMPARE(ReadAll(Path("liste.csv")),
                 QByteArray("\xEF\xBB\xBFNummer;Text;Zeile;Baustein\r\n"
                            "0009;\xC3\x96ldruck zu niedrig;3;DB13\r\n"
                            "0010;\"T\xC3\xBCr; offen\";4;DB13\r\n"));
    }

    // The options dialog of a message list asks for languages and an
    // earlier list only; both reach the export, the translations to review
    // come up in the findings window, and the next run offers them again.
    void languagesAndAnEarlierListReachTheExport()
    {
        QVERIFY(WriteAll(Path("db13.awl"), kClean));
        // The text of 0009 is the same as in the source, so its translation is taken over as it
        // stands. For 0010 the list has "Tür offen" and the source "Tür; offen": its translation
        // is kept but has to be marked for review.
        QVERIFY(WriteAll(Path("frueher.csv"),
                         QString::fromUtf8("\xEF\xBB\xBFNummer;Text;Zeile;Baustein;Text [pl-PL];Klasse;Zu prüfen\r\n"
                                           "0009;Öldruck zu niedrig;3;DB13;Ciśnienie oleju zbyt niskie;Warnings;\r\n"
                                           "0010;Tür offen;4;DB13;Drzwi otwarte;;\r\n")
                             .toUtf8()));
        QVERIFY(StartWindows({Path("db13.awl")}));
        // Starts as true, so the check that the field is hidden fails if the options dialog was
        // not reached.
        bool alarmFieldsShown = true;
        QStringList reviews;
        {
            // Four windows in order: the file dialog, the options, the message that the list was
            // written and the findings window with the reviews. The inner block ends this answerer
            // before the next one is made.
            ModalAnswerer answerer({TypeFileName(Path("sprachen.csv"), [](QFileDialog*) {}),
                                    [&](QWidget* modal) {
                                        alarmFieldsShown = Child<QLineEdit>(modal, "editTag")->isVisible();
                                        Child<QLineEdit>(modal, "editLanguages")->setText(QStringLiteral("en-US, pl-PL"));
                                        Child<QLineEdit>(modal, "editTextsList")->setText(Path("frueher.csv"));
                                        Child<QPushButton>(modal, "buttonOk")->click();
                                    },
                                    Press("OK"),
                                    [&](QWidget* modal) {
                                        reviews = Rows(Child<QTreeWidget>(modal, "listFindings"));
                                        Child<QPushButton>(modal, "buttonClose")->click();
                                    }});
            Item("actionExportList")->trigger();
            QCOMPARE(answerer.Count(), 4);
            QVERIFY(!alarmFieldsShown);
            QCOMPARE(reviews, QStringList{QString::fromUtf8(
                                  "10|Zu prüfen|Meldung 10: Übersetzung pl-PL zu prüfen, der Text hat sich geändert")});
            // The en-US column is there because it was asked for, but empty, as the earlier list
            // has no English. The class "Warnings" is carried over from that list, and the last
            // column names pl-PL for 0010 only.
            QCOMPARE(QString::fromUtf8(ReadAll(Path("sprachen.csv"))),
                     QString::fromUtf8("\xEF\xBB\xBFNummer;Text;Zeile;Baustein;Text [en-US];Text [pl-PL];Klasse;Zu prüfen\r\n"
                                       "0009;Öldruck zu niedrig;3;DB13;;Ciśnienie oleju zbyt niskie;Warnings;\r\n"
                                       "0010;\"Tür; offen\";4;DB13;;Drzwi otwarte;;pl-PL\r\n"));
        }

        QString remembered;
        // A second export in the same windows. The fields are read as offered, before anything is
        // typed, and Cancel keeps zweite.csv from being written.
        ModalAnswerer again({TypeFileName(Path("zweite.csv"), [](QFileDialog*) {}), [&](QWidget* modal) {
                                 remembered = Child<QLineEdit>(modal, "editLanguages")->text() + QLatin1Char('|') +
                                              Child<QLineEdit>(modal, "editTextsList")->text();
                                 Child<QPushButton>(modal, "buttonCancel")->click();
                             }});
        Item("actionExportList")->trigger();
        QCOMPARE(remembered, QStringLiteral("en-US, pl-PL|") + Path("frueher.csv"));
        QVERIFY(!QFileInfo::exists(Path("zweite.csv")));
    }

    void alarmWorkbookWithItsOptionsRememberedBetweenRuns()
    {
        const QString kAlarmFilter = QString::fromUtf8("Alarm-Arbeitsmappe für HMI-Panels (*.xlsx)");
        QVERIFY(WriteAll(Path("db13.awl"), kClean));
        QVERIFY(StartWindows({Path("db13.awl")}));
        QStringList filters;
        // Called by TypeFileName inside the open file dialog. With this filter chosen, the typed
        // name "alarme" without an ending becomes alarme.xlsx.
        auto chooseAlarms = [&](QFileDialog* dialog) {
            filters = dialog->nameFilters();
            dialog->selectNameFilter(kAlarmFilter);
        };
        {
            ModalAnswerer answerer({TypeFileName(Path("alarme"), chooseAlarms),
                                    [](QWidget* modal) {
                                        // The two values typed here are the ones the second run
                                        // below must offer again as "Stoer_P3|7".
                                        Child<QLineEdit>(modal, "editTag")->setText(QStringLiteral("Stoer_P3"));
                                        Child<QLineEdit>(modal, "editDb")->setText(QStringLiteral("7"));
                                        Child<QPushButton>(modal, "buttonOk")->click();
                                    },
                                    Press("OK")});
            Item("actionExportList")->trigger();
            // Position 3, after the three formats of the plain message list. It also shows that
            // chooseAlarms was called.
            QCOMPARE(filters.value(3), kAlarmFilter);
            QCOMPARE(answerer.Count(), 3);
            QCOMPARE(answerer.Boxes().value(0).text, QStringLiteral("2 Alarme exportiert nach ") + Path("alarme.xlsx"));
        }
        const velmar::XlsxWorkbook book(Path("alarme.xlsx").toStdString());
        QCOMPARE(book.SheetNames(), (std::vector<std::string>{"DiscreteAlarms"}));
        const auto alarms = book.ReadSheet(0);
        // The header and one row for each of the two messages. The first alarm is alarms[1]: its
        // ID 9 comes from Stoer_0009 without the leading zeros, while its name keeps all four
        // digits behind the trigger tag.
        QCOMPARE(alarms.size(), std::size_t{3});
        QCOMPARE(alarms[1].cells, (std::vector<std::string>{"9", "Stoer_P3_0009", "\xC3\x96ldruck zu niedrig", "",
                                                            "Errors", "Stoer_P3", "8", "<No value>", "0",
                                                            "<No value>", "0", "<No value>", "False"}));

        // The next run offers what was entered; cancelling writes nothing.
        QString remembered;
        ModalAnswerer answerer({TypeFileName(Path("zweite.xlsx"), chooseAlarms), [&](QWidget* modal) {
                                    remembered = Child<QLineEdit>(modal, "editTag")->text() + QLatin1Char('|') +
                                                 Child<QLineEdit>(modal, "editDb")->text();
                                    Child<QPushButton>(modal, "buttonCancel")->click();
                                }});
        Item("actionExportList")->trigger();
        QCOMPARE(remembered, QStringLiteral("Stoer_P3|7"));
        // Two windows and no box after them: a cancelled options dialog ends the export without a
        // message.
        QCOMPARE(answerer.Count(), 2);
        QVERIFY(!QFileInfo::exists(Path("zweite.xlsx")));
    }

    // Every panel file as a type of its own, with the alarm options, read
    // back: the tag workbook's row, the alarm file as generate --texts reads
    // it, the tag file's line (the alarm workbook: above). A remembered
    // workbook template is the portal's, not the text files'.
    void panelFilesExportedAndReadBack()
    {
        QVERIFY(WriteAll(Path("db13.awl"), kClean));
        QVERIFY(StartWindows({Path("db13.awl")}));
        const QString workbookTemplate = Path("vorlage.xlsx");
        // Nothing but the four bytes that open a zip archive. The length is given so that the
        // array holds just these. An export that tried to open it as its template would find no
        // workbook in it, so the success of the two CSV cases shows that it is left aside.
        QVERIFY(WriteAll(workbookTemplate, QByteArray("PK\x03\x04", 4)));  // a zip: a workbook
        struct Case {
            const char* filter;
            const char* file;
            QString written;
            QString templateField;
        };
        // The HMI formats put both messages into one word, hence "1 Variable". The Unified formats
        // need a variable for each message, hence "2 Variablen" from the same source.
        const Case cases[] = {
            {"Variablen-Arbeitsmappe für HMI-Panels (*.xlsx)", "variablen.xlsx",
             QStringLiteral("1 Variable exportiert nach "), QString()},
            {"Alarmdatei für Panels, UTF-16 (*.csv)", "alarme.csv", QStringLiteral("2 Alarme exportiert nach "),
             workbookTemplate},
            {"Variablendatei für Panels, UTF-16 (*.csv)", "variablen.csv",
             QStringLiteral("1 Variable exportiert nach "), workbookTemplate},
            {"Alarm-Arbeitsmappe für Unified-Panels (*.xlsx)", "unified_alarme.xlsx",
             QStringLiteral("2 Alarme exportiert nach "), QString()},
            {"Variablen-Arbeitsmappe für Unified-Panels (*.xlsx)", "unified_variablen.xlsx",
             QStringLiteral("2 Variablen exportiert nach "), QString()},
        };
        for (const Case& c : cases) {
            ModalAnswerer answerer({TypeFileName(Path(QString::fromLatin1(c.file)),
                                                 [&](QFileDialog* dialog) {
                                                     dialog->selectNameFilter(QString::fromUtf8(c.filter));
                                                 }),
                                    [&](QWidget* modal) {
                                        Child<QLineEdit>(modal, "editTag")->setText(QStringLiteral("Stoer_P3"));
                                        Child<QLineEdit>(modal, "editDb")->setText(QStringLiteral("7"));
                                        // Set in every round, also to an empty text. The options
                                        // are remembered between runs, so the Unified workbooks
                                        // would otherwise be offered the template of the CSV case
                                        // before them.
                                        Child<QLineEdit>(modal, "editTemplate")->setText(c.templateField);
                                        Child<QPushButton>(modal, "buttonOk")->click();
                                    },
                                    Press("OK")});
            Item("actionExportList")->trigger();
            QCOMPARE(answerer.Count(), 3);
            QCOMPARE(answerer.Boxes().value(0).text, c.written + Path(QString::fromLatin1(c.file)));
        }
        const velmar::XlsxWorkbook tags(Path("variablen.xlsx").toStdString());
        const auto tagRows = tags.ReadSheet(tags.SheetIndex("Hmi Tags"));
        // The header and a single tag. The check stands before tagRows[1] is used, and it ends the
        // test if the row is missing.
        QVERIFY(tagRows.size() == 2);
        const auto& header = tagRows[0].cells;
        // Finds the column by the name in the header, so the test does not depend on where it
        // stands. A missing column gives "?", which fails the comparison with a readable value.
        auto cell = [&](const std::string& name) {
            const auto at = std::find(header.begin(), header.end(), name);
            return at == header.end() ? std::string("?") : tagRows[1].cells.at(std::size_t(at - header.begin()));
        };
        QCOMPARE(cell("Name"), std::string("Stoer_P3"));
        // Two messages fit into one word of 16 bits, so the array runs from 0 to 0.
        QCOMPARE(cell("DataType"), std::string("Array [0..0] of Word"));
        // The Unified workbooks: a BOOL per message in DB 7, its alarm on it.
        const velmar::XlsxWorkbook unifiedTags(Path("unified_variablen.xlsx").toStdString());
        const auto unifiedRows = unifiedTags.ReadSheet(unifiedTags.SheetIndex("Hmi Tags"));
        QVERIFY(unifiedRows.size() == 3);
        // Row 2 is the second message, 0010. It is the second BOOL of the block, so it lies at bit
        // 1 of byte 0, and the 7 in "%DB7.DBX0.1" is the number typed into editDb. Just the first
        // nine columns are compared.
        QCOMPARE(std::vector<std::string>(unifiedRows[2].cells.begin(), unifiedRows[2].cells.begin() + 9),
                 (std::vector<std::string>{"Stoer_P3_Stoer_0010", "Default tag table", "HMI_Connection_1",
                                           "<No Value>", "Bool", "Bool", "1", "Absolute access", "%DB7.DBX0.1"}));
        const velmar::XlsxWorkbook unifiedAlarms(Path("unified_alarme.xlsx").toStdString());
        const auto alarmRows = unifiedAlarms.ReadSheet(unifiedAlarms.SheetIndex("DiscreteAlarms"));
        QVERIFY(alarmRows.size() == 3);
        QCOMPARE(std::vector<std::string>(alarmRows[2].cells.begin(), alarmRows[2].cells.begin() + 3),
                 (std::vector<std::string>{"10", "Stoer_P3_0010", "T\xC3\xBCr; offen"}));
        // The alarm names the same variable as column 0 of the Unified tag workbook. If the two
        // exports formed this name differently, the alarms would refer to variables that do not
        // exist.
        QCOMPARE(alarmRows[2].cells.at(5), std::string("Stoer_P3_Stoer_0010"));
        const QByteArray alarms = ReadAll(Path("alarme.csv"));
        QVERIFY(alarms.startsWith("\xFF\xFE/\0/\0"));
        std::vector<std::string> rows;
        // Read back through the program's own table reader: each row arrives in the callback, and
        // the block's name is the return value. The numbers come back with four digits and the
        // texts in UTF-8.
        const std::string block = velmar::ReadTextTable(Path("alarme.csv").toStdString(), {},
                                                        [&](velmar::TextRow&& row) {
                                                            rows.push_back(row.number + "|" + row.text);
                                                        });
        QCOMPARE(block, std::string("\"Stoer_P3\""));
        QCOMPARE(rows, (std::vector<std::string>{"0009|\xC3\x96ldruck zu niedrig", "0010|T\xC3\xBCr; offen"}));
        std::vector<std::string> last;
        // Each line replaces the one before, so last holds the file's final line after the call.
        // With a single variable exported, that is its line.
        velmar::ReadDelimitedFile(Path("variablen.csv").toStdString(), '\t', [&](std::int64_t, std::vector<std::string>& f) {
            last = f;
            return true;
        });
        QCOMPARE(std::vector<std::string>(last.begin(), last.begin() + 6),
                 (std::vector<std::string>{"Stoer_P3", "HMI_Verbindung_1", "DB 7 DBW 0", "Word", "", "1"}));
    }

    // Each type names its own file beside the source and shows only its own
    // options under a title of its own; the message list's dialog has no
    // empty rows.
    void eachTypeItsNameTitleAndFields()
    {
        // The offered names are built from the source's own name, so "DB14" comes back in each of
        // them, followed by a part of its own for each panel format.
        QVERIFY(WriteAll(Path("DB14.AWL"), kClean));
        QVERIFY(StartWindows({Path("DB14.AWL")}));
        struct Case {
            const char* filter;
            const char* offered;
            const char* title;
            QStringList shown;  // of the fields that not every type has
        };
        // The visible fields are collected in the order of this list and compared as a list. The
        // names under shown in the cases below therefore have to keep the same order.
        const QStringList some{QStringLiteral("editTag"), QStringLiteral("editClass"), QStringLiteral("spinFirstId"),
                               QStringLiteral("editConnection"), QStringLiteral("editDb"),
                               QStringLiteral("editTemplate")};
        // The three message list formats share one title and show none of these fields. The tag
        // text file has the fields of the tag workbook except editTemplate.
        const QList<Case> cases = {
            {"Excel-Arbeitsmappe (*.xlsx)", "DB14.xlsx", "Meldungsliste", {}},
            {"CSV-Datei (*.csv)", "DB14.csv", "Meldungsliste", {}},
            {"JSON-Datei (*.json)", "DB14.json", "Meldungsliste", {}},
            {"Alarm-Arbeitsmappe für HMI-Panels (*.xlsx)", "DB14_Alarme.xlsx", "Alarm-Arbeitsmappe",
             {"editTag", "editClass", "spinFirstId", "editTemplate"}},
            {"Variablen-Arbeitsmappe für HMI-Panels (*.xlsx)", "DB14_Tags.xlsx", "Variablen-Arbeitsmappe",
             {"editTag", "editConnection", "editDb", "editTemplate"}},
            {"Alarmdatei für Panels, UTF-16 (*.csv)", "DB14.alarms.csv", "Alarmdatei",
             {"editTag", "editClass", "spinFirstId", "editTemplate"}},
            {"Variablendatei für Panels, UTF-16 (*.csv)", "DB14.tags.csv", "Variablendatei",
             {"editTag", "editConnection", "editDb"}},
        };
        for (const Case& c : cases) {
            const QString filter = QString::fromUtf8(c.filter);
            QString offered, title, hint;
            QStringList shown;
            bool tight = false;
            ModalAnswerer answerer({[&](QWidget* modal) {
                                        // The type chosen in its list, as a user does.
                                        auto* dialog = qobject_cast<QFileDialog*>(modal);
                                        auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
                                        types->setFocus();
                                        // Setting the index in code does not emit the signals of a
                                        // user's choice: Qt sends activated() and textActivated()
                                        // only for user input. They are emitted by hand below, so
                                        // that the dialog's handlers for a chosen type run.
                                        types->setCurrentIndex(types->findText(filter));
                                        emit types->activated(types->currentIndex());
                                        emit types->textActivated(types->currentText());
                                        // The name may follow the filter with a delay, so up to a
                                        // second is allowed. The result of the wait is not used:
                                        // the comparison of offered after the export reports a
                                        // wrong name with both values.
                                        QTest::qWaitFor([&] { return FileNameField(dialog) == QString::fromUtf8(c.offered); }, 1000);
                                        offered = FileNameField(dialog);
                                        // Return accepts the offered name as it stands, which
                                        // leads on to the options dialog for this type.
                                        QTest::keyClick(dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")),
                                                        Qt::Key_Return);
                                    },
                                    [&](QWidget* modal) {
                                        title = modal->windowTitle();
                                        hint = Child<QLabel>(modal, "labelHint")->text();
                                        // Asked while the dialog is open, because isVisible() is
                                        // false for every child of a closed window. A field that
                                        // exists but is hidden is not counted.
                                        for (const QString& name : some)
                                            if (modal->findChild<QWidget*>(name)->isVisible())
                                                shown << name;
                                        // The height may exceed the layout's own wish by 8 pixels
                                        // at most. Hidden fields that still took up their rows
                                        // would make the dialog taller than that.
                                        tight = modal->height() <= modal->sizeHint().height() + 8;
                                        Child<QPushButton>(modal, "buttonCancel")->click();
                                    }});
            Item("actionExportList")->trigger();
            QCOMPARE(answerer.Count(), 2);
            QCOMPARE(offered, QString::fromUtf8(c.offered));
            QCOMPARE(title, QString::fromUtf8(c.title));
            QCOMPARE(shown, c.shown);
            QVERIFY2(tight, c.title);
            // The hint must speak of the alarm export exactly when the title begins with "Alarm".
            // This covers the alarm workbook and the alarm file; the variable formats and the
            // message list must not mention it.
            QCOMPARE(hint.contains(QStringLiteral("Alarm-Export")), QString::fromUtf8(c.title).startsWith(QStringLiteral("Alarm")));
        }
    }

    // Further sources go into the same workbook, a sheet each, as on the
    // command line.
    void severalSourcesIntoOneWorkbook()
    {
        // DB13.AWL is the source the program is started with and brings two messages. DB14.AWL is
        // added in the options and brings one.
        QVERIFY(WriteAll(Path("DB13.AWL"), kClean));
        QVERIFY(WriteAll(Path("DB14.AWL"), Cp1252Lines({QStringLiteral("DATA_BLOCK DB14"), QStringLiteral("  STRUCT"),
                                                        QStringLiteral("   Stoer_0001 : BOOL ; //Pumpe"),
                                                        QStringLiteral("  END_STRUCT ;")})));
        QVERIFY(StartWindows({Path("DB13.AWL")}));
        // The ending .xlsx belongs to the first filter, so none has to be chosen here.
        ModalAnswerer answerer({TypeFileName(Path("Meldungen.xlsx")),
                                [&](QWidget* modal) {
                                    Child<QLineEdit>(modal, "editSources")->setText(Path("DB14.AWL"));
                                    Child<QPushButton>(modal, "buttonOk")->click();
                                },
                                Press("OK")});
        Item("actionExportList")->trigger();
        QCOMPARE(answerer.Count(), 3);
        // 3 is the sum over both sources, 2 + 1. The sheets carry the names of the blocks, the
        // program's own source first.
        QCOMPARE(answerer.Boxes().value(0).text, QStringLiteral("3 Meldungen exportiert nach ") + Path("Meldungen.xlsx"));
        QCOMPARE(velmar::XlsxWorkbook(Path("Meldungen.xlsx").toStdString()).SheetNames(),
                 (std::vector<std::string>{"DB13", "DB14"}));
    }

    // A long export shows a bar with "Abbrechen"; cancelled, the table
    // written before stays as it was and nothing is left beside it.
    void aLongExportCanBeCancelled()
    {
        // A folder of its own, so that the listing at the end shows only what this export left
        // behind.
        QVERIFY(QDir().mkpath(Path("gross")));
        QByteArray source = "DATA_BLOCK DB 9\r\n  STRUCT\r\n";
        // 300000 lines, so the export runs long enough to be cancelled. The numbers go from 0001
        // to 9000 and start again, which keeps them at four digits.
        for (int i = 0; i < 300000; ++i)
            source += "   Stoer_" + QByteArray::number(i % 9000 + 1).rightJustified(4, '0') + " : BOOL ; //Meldung\r\n";
        source += "  END_STRUCT ;\r\n";
        QVERIFY(WriteAll(Path("gross/DB9.AWL"), source));
        // Six bytes that are no workbook. If they are still there afterwards, the old file was
        // neither replaced nor partly overwritten.
        QVERIFY(WriteAll(Path("gross/DB9.xlsx"), "vorher"));
        QVERIFY(StartWindows({Path("gross/DB9.AWL")}));
        ProgressShown::SetShownAfter(0);
        QString shown;
        // The order of the windows: file name, the question about the existing DB9.xlsx, the
        // options, then the bar. The bar comes last, because the export starts only after the
        // options are accepted.
        ModalAnswerer answerer({TypeFileName(Path("gross/DB9.xlsx")), Press("Ja"), AcceptOptions,
                                CancelTheBar(shown)});
        Item("actionExportList")->trigger();
        // Back to the usual delay before any check can leave the function, as the value would
        // otherwise stay for all later tests.
        ProgressShown::SetShownAfter(500);
        QCOMPARE(shown, QStringLiteral("Fortschritt"));
        QCOMPARE(answerer.Count(), 4);
        QCOMPARE(ReadAll(Path("gross/DB9.xlsx")), QByteArray("vorher"));
        // Hidden files are listed too, so a temporary file with a leading dot would be noticed.
        // entryList() sorts by name, which gives the order expected here.
        QCOMPARE(QDir(Path("gross")).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{QStringLiteral("DB9.AWL"), QStringLiteral("DB9.xlsx")}));
    }

    // A panel export shows the same bar; cancelled, the old file stays and
    // no temporary file is left.
    void aLongPanelExportCanBeCancelled()
    {
        QVERIFY(QDir().mkpath(Path("panel")));
        QByteArray source = "DATA_BLOCK DB 9\r\n  STRUCT\r\n";
        // Each number occurs once, unlike in the test above: an alarm export needs a number of its
        // own for each message, and repeated ones would be refused before there is anything to
        // cancel. So there are 4000 lines and not 300000.
        for (int i = 1; i <= 4000; ++i)
            source += "   Stoer_" + QByteArray::number(i).rightJustified(4, '0') + " : BOOL ; //Meldung\r\n";
        source += "  END_STRUCT ;\r\n";
        QVERIFY(WriteAll(Path("panel/DB9.AWL"), source));
        QVERIFY(WriteAll(Path("panel/DB9_Alarme.xlsx"), "vorher"));
        QVERIFY(StartWindows({Path("panel/DB9.AWL")}));
        const QString alarmFilter = QString::fromUtf8("Alarm-Arbeitsmappe für HMI-Panels (*.xlsx)");
        // Without this choice the name ending in .xlsx would be exported as a plain message list.
        auto chooseAlarms = [&](QFileDialog* dialog) { dialog->selectNameFilter(alarmFilter); };
        ProgressShown::SetShownAfter(0);
        QString shown;
        ModalAnswerer answerer({TypeFileName(Path("panel/DB9_Alarme.xlsx"), chooseAlarms), Press("Ja"), AcceptOptions,
                                CancelTheBar(shown)});
        Item("actionExportList")->trigger();
        ProgressShown::SetShownAfter(500);
        QCOMPARE(shown, QStringLiteral("Fortschritt"));
        QCOMPARE(answerer.Count(), 4);
        QCOMPARE(ReadAll(Path("panel/DB9_Alarme.xlsx")), QByteArray("vorher"));
        // The source and the old workbook only: what the export had begun to write is removed on
        // cancel.
        QCOMPARE(QDir(Path("panel")).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{QStringLiteral("DB9.AWL"), QStringLiteral("DB9_Alarme.xlsx")}));
    }

    // A long translation note is shown whole, the list scrolled sideways.
    void longReviewsScrollSideways()
    {
        QVERIFY(StartWindows({}));
        const QString review = QStringLiteral("Meldung 2: ") + QString(300, QLatin1Char('x'));
        // The constructor that takes the notes as they are, without a source to check, so the long
        // line can be given directly.
        FindingsDialog findings(QStringLiteral("db.awl"), QStringList{review}, Form1);
        // Much narrower than the note of more than 300 characters, so that it cannot fit and the
        // list has to scroll.
        findings.resize(400, 300);
        findings.show();
        QVERIFY(QTest::qWaitForWindowExposed(&findings));
        auto* list = Child<QTreeWidget>(&findings, "listFindings");
        const int needed = list->fontMetrics().horizontalAdvance(review);
        // Waited for, since the column gets its width only with the layout after show(). It has to
        // be as wide as the whole text; a column cut to the window would leave nothing to scroll.
        QTRY_VERIFY(list->header()->sectionSize(2) >= needed);
        QVERIFY(list->horizontalScrollBar()->maximum() > 0);
    }

    // The trigger tag, DB number and earlier list of one source are not
    // offered for another.
    void aBlocksOwnValuesStayWithIt()
    {
        // The same content under two names, so whatever the options offer differently comes from
        // the source's name and not from its messages.
        QVERIFY(WriteAll(Path("DB13.AWL"), kClean));
        QVERIFY(WriteAll(Path("DB32.AWL"), kClean));
        // Written here again with a content of its own, so the test does not depend on another one
        // having left the file.
        QVERIFY(WriteAll(Path("frueher.csv"), "Nummer;Text\r\n9;x\r\n"));
        const QString tagFilter = QString::fromUtf8("Variablen-Arbeitsmappe für HMI-Panels (*.xlsx)");
        auto chooseTags = [&](QFileDialog* dialog) { dialog->selectNameFilter(tagFilter); };
        QVERIFY(StartWindows({Path("DB13.AWL")}));
        {
            ModalAnswerer answerer({TypeFileName(Path("v13.xlsx"), chooseTags), [&](QWidget* modal) {
                                        // The DB number and the earlier list belong to DB13 alone.
                                        // The connection typed between them is a setting for all
                                        // sources and has to appear for DB32 as well.
                                        Child<QLineEdit>(modal, "editDb")->setText(QStringLiteral("13"));
                                        Child<QLineEdit>(modal, "editConnection")->setText(QStringLiteral("Verb_2"));
                                        Child<QLineEdit>(modal, "editTextsList")->setText(Path("frueher.csv"));
                                        Child<QPushButton>(modal, "buttonOk")->click();
                                    }});
            Item("actionExportList")->trigger();
        }
        QStringList offered;
        // Used for both later runs. Each call adds one line to offered, then cancels, so that
        // looking does not store anything new.
        auto look = [&](QWidget* modal) {
            offered << Child<QLineEdit>(modal, "editDb")->text() + QLatin1Char('|') +
                           Child<QLineEdit>(modal, "editConnection")->text() + QLatin1Char('|') +
                           Child<QLineEdit>(modal, "editTextsList")->text();
            Child<QPushButton>(modal, "buttonCancel")->click();
        };
        // Each start as a new run of the program, the earlier windows gone.
        DestroyWindows();
        // Started with the other source. A value still held by the old windows cannot be mistaken
        // for a remembered one.
        QVERIFY(StartWindows({Path("DB32.AWL")}));
        {
            ModalAnswerer answerer({TypeFileName(Path("v32.xlsx"), chooseTags), look});
            Item("actionExportList")->trigger();
        }
        DestroyWindows();
        // Back to the first source: its values must return, so the visit to DB32 has not
        // overwritten or cleared them.
        QVERIFY(StartWindows({Path("DB13.AWL")}));
        {
            ModalAnswerer answerer({TypeFileName(Path("v13b.xlsx"), chooseTags), look});
            Item("actionExportList")->trigger();
        }
        // For DB32 the first and last part are empty and only the connection is kept: "|Verb_2|".
        // For DB13 all three come back.
        QCOMPARE(offered, (QStringList{QStringLiteral("|Verb_2|"), QStringLiteral("13|Verb_2|") + Path("frueher.csv")}));
    }

    // Each field reaches its own column: the class not taken from the
    // language field, and an empty DB field the block's number, not DB 0.
    // Each field shows its hint whole, the panel files' fields as the
    // message list's.
    void optionsShowEveryHintWhole()
    {
        QVERIFY(StartWindows({}));
        for (const unsigned fields : {0u, 63u}) {
            ExportOptionsDialog options({}, Form1);
            options.ShowFields(QStringLiteral("Probe"), fields, QStringLiteral("Vorlage"));
            options.show();
            // The widths measured below are right only after the window has been laid out and
            // shown.
            QVERIFY(QTest::qWaitForWindowExposed(&options));
            for (const QLineEdit* edit : options.findChildren<QLineEdit*>()) {
                const QString hint = edit->placeholderText();
                // Fields without a hint have nothing to measure, and hidden ones may never have
                // been given their final width.
                if (hint.isEmpty() || !edit->isVisible())
                    continue;
                // The room left for text: the inside of the frame less the margins set for the
                // text. The hint must be more than 4 pixels narrower, so one that only just fits
                // is reported too.
                const int room = edit->contentsRect().width() - edit->textMargins().left() - edit->textMargins().right();
                QVERIFY2(edit->fontMetrics().horizontalAdvance(hint) < room - 4, qPrintable(hint));
            }
        }
    }

    // Trigger tag, class and language are typed in one run with three different values, and each
    // is looked for in its own place. Swapped fields would put "en-US" where "Warnings" belongs,
    // or the other way round.
    void alarmFieldsGoToTheirOwnColumns()
    {
        QVERIFY(WriteAll(Path("db13.awl"), kClean));
        QVERIFY(StartWindows({Path("db13.awl")}));
        ModalAnswerer answerer({TypeFileName(Path("felder.xlsx"),
                                             [](QFileDialog* dialog) {
                                                 dialog->selectNameFilter(QString::fromUtf8(
                                                     "Alarm-Arbeitsmappe für HMI-Panels (*.xlsx)"));
                                             }),
                                [](QWidget* modal) {
                                    Child<QLineEdit>(modal, "editTag")->setText(QStringLiteral("Stoer_P3"));
                                    Child<QLineEdit>(modal, "editClass")->setText(QStringLiteral("Warnings"));
                                    Child<QLineEdit>(modal, "editLanguage")->setText(QStringLiteral("en-US"));
                                    // Cleared on purpose: the field may hold a preset, and the
                                    // alarm export has to work without a number.
                                    Child<QLineEdit>(modal, "editDb")->clear();
                                    Child<QPushButton>(modal, "buttonOk")->click();
                                },
                                Press("OK")});
        Item("actionExportList")->trigger();
        QCOMPARE(answerer.Count(), 3);
        const velmar::XlsxWorkbook book(Path("felder.xlsx").toStdString());
        const auto alarms = book.ReadSheet(0);
        QCOMPARE(alarms.size(), std::size_t{3});
        // The language goes into the heading of the text column, not into the rows. The class
        // stands in column 4 of each alarm.
        QCOMPARE(alarms[0].cells.at(2), std::string("Alarm text [en-US], Alarm text"));
        QCOMPARE(alarms[1].cells.at(4), std::string("Warnings"));
        // The trigger tag is the tag workbook's; the alarm workbook has no sheet for it.
        QCOMPARE(book.SheetNames(), std::vector<std::string>{"DiscreteAlarms"});
    }

    // "Vorlage wählen" is set up as every file dialog of the program:
    // German sizes and dates, nothing cut; it offers the template named.
    void templateDialogIsSetUpLikeTheOthers()
    {
        // A subfolder, so that the folder the dialog opens in can be told from the test's own.
        QVERIFY(QDir().mkpath(Path("vorlagen")));
        const QString chosen = Path("vorlagen/Alarme aus dem Engineering.xlsx");
        QVERIFY(WriteAll(chosen, "PK"));
        QVERIFY(StartWindows({}));
        ExportOptionsDialog options({}, Form1);
        // Set before the button is clicked: the file dialog takes both its folder and the offered
        // name from this field.
        Child<QLineEdit>(&options, "editTemplate")->setText(chosen);
        options.show();
        QVERIFY(QTest::qWaitForWindowExposed(&options));
        QString offered, folder;
        QStringList filters;
        FileListLook look;
        ModalAnswerer answerer({[&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            QVERIFY(dialog);
            offered = FileNameField(dialog);
            folder = NativePath(dialog->directory().absolutePath());
            filters = dialog->nameFilters();
            look = LookAtFileList(dialog, {QStringLiteral("Alarme aus dem Engineering.xlsx")});
            // Return accepts the name already there. The field must then hold the same full path
            // as before, which is checked last.
            QTest::keyClick(dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")), Qt::Key_Return);
        }});
        // The click returns only when the file dialog is closed again, so the answerer above has
        // to exist by then.
        QTest::mouseClick(Child<QPushButton>(&options, "buttonBrowseTemplate"), Qt::LeftButton);
        QCOMPARE(answerer.Count(), 1);
        QCOMPARE(offered, QStringLiteral("Alarme aus dem Engineering.xlsx"));
        QCOMPARE(folder, Path("vorlagen"));
        QCOMPARE(filters, (QStringList{QStringLiteral("Excel-Arbeitsmappe (*.xlsx)"), QStringLiteral("Alarmdatei (*.csv)")}));
        const QLocale german(QLocale::German, QLocale::Germany);
        const QStringList row = look.rows.value(QStringLiteral("Alarme aus dem Engineering.xlsx"));
        // The file holds two bytes, "PK", so size and date can be worked out here and compared in
        // the German form.
        QCOMPARE(row.value(1), german.formattedDataSize(2));
        QCOMPARE(row.value(3), german.toString(QFileInfo(chosen).lastModified(), QLocale::ShortFormat));
        QVERIFY2(look.cut.isEmpty(), qPrintable(look.cut.join(QStringLiteral(" | "))));
        QVERIFY(!look.scrollsSideways);
        QCOMPARE(Child<QLineEdit>(&options, "editTemplate")->text(), chosen);
    }

    // A source named relatively (Velmar examples/DB13.AWL): every export
    // offers the name beside it, not in the folder the last dialog showed,
    // and asks before it replaces the table written before.
    void repeatedExportOffersTheNameBesideTheSource()
    {
        QVERIFY(QDir().mkpath(Path("quellen")));
        QVERIFY(WriteAll(Path("quellen/DB13.AWL"), kClean));
        // The current folder belongs to the whole process. It is saved here and put back before
        // the checks, so that a failure does not leave later tests in the wrong place.
        const QString saved = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir_.path()));
        // Kept in a variable and not checked at once: a failing QVERIFY would return before the
        // current folder is put back.
        const bool started = StartWindows({NativePath(QStringLiteral("quellen/DB13.AWL"))});
        QStringList offered;
        auto acceptOffered = [&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            // Notes folder and name as offered, before Return accepts them. No name is typed, so
            // the suggestion itself decides where the file goes.
            offered << NativePath(dialog->directory().absolutePath()) + QLatin1Char('|') + FileNameField(dialog);
            QTest::keyClick(dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")), Qt::Key_Return);
            // If Return did not close the dialog, it is rejected here. The test then fails in its
            // comparisons and does not wait forever.
            if (dialog->isVisible())
                dialog->reject();
        };
        // Three answers for the first run and four for the second, which has to ask about the file
        // written by the first. That makes the seven counted below.
        ModalAnswerer answerer(
            {acceptOffered, AcceptOptions, Press("OK"), acceptOffered, Press("Ja"), AcceptOptions, Press("OK")});
        if (started) {
            Item("actionExportList")->trigger();
            Item("actionExportList")->trigger();
        }
        QDir::setCurrent(saved);
        QVERIFY(started);
        // The same folder and name twice. The second entry shows that the first export did not
        // shift the suggestion elsewhere.
        QCOMPARE(offered, QStringList(2, Path("quellen") + QStringLiteral("|DB13.xlsx")));
        QCOMPARE(answerer.Count(), 7);
        // Box 0 is the first run's report, box 1 the question of the second run and box 2 its
        // report.
        QCOMPARE(answerer.Boxes().value(1).text, QString::fromUtf8("DB13.xlsx existiert schon, Überschreiben ?"));
        QCOMPARE(answerer.Boxes().value(2).text,
                 QStringLiteral("2 Meldungen exportiert nach ") + Path("quellen/DB13.xlsx"));
        QVERIFY(ReadAll(Path("quellen/DB13.xlsx")).startsWith("PK"));
        // The current folder was the parent of "quellen" during the export. A name resolved
        // against it would have ended up here.
        QVERIFY(!QFileInfo::exists(Path("DB13.xlsx")));
    }

    void alarmWorkbookRefusedForMessagesWithoutNumber()
    {
        QVERIFY(WriteAll(Path("ohne.awl"), Cp1252Lines({QStringLiteral("  STRUCT"),
                                                         QStringLiteral("   Meldung : BOOL ; //x"),
                                                         QStringLiteral("  END_STRUCT ;")})));
        QVERIFY(StartWindows({Path("ohne.awl")}));
        ModalAnswerer answerer(
            {TypeFileName(Path("ohne.xlsx"),
                          [](QFileDialog* dialog) {
                              dialog->selectNameFilter(QString::fromUtf8("Alarm-Arbeitsmappe für HMI-Panels (*.xlsx)"));
                          }),
             [](QWidget* modal) { Child<QPushButton>(modal, "buttonOk")->click(); }, Press("OK")});
        Item("actionExportList")->trigger();

        QTRY_COMPARE(answerer.Boxes().size(), 1);
        QCOMPARE(answerer.Boxes()[0].name, QStringLiteral("ErrorBox"));
        QVERIFY2(answerer.Boxes()[0].text.contains(QString::fromUtf8("Zeile 2: Meldung ohne Stoer_-Nummer")),
                 qPrintable(answerer.Boxes()[0].text));
        QVERIFY(!QFileInfo::exists(Path("ohne.xlsx")));
    }

    // 24 refused messages: a box of a few lines that fits the screen, and
    // every refusal with its line in the findings window after it.
    void aLongRefusalGoesToTheFindingsWindow()
    {
        QStringList lines{QStringLiteral("DATA_BLOCK DB 14"), QStringLiteral("  STRUCT")};
        for (int i = 1; i <= 24; ++i)
            lines << QStringLiteral("   Ventil_%1 : BOOL ; //Ventil %1 klemmt").arg(i);
        lines << QStringLiteral("  END_STRUCT ;");
        QVERIFY(WriteAll(Path("DB14.AWL"), Cp1252Lines(lines)));
        QVERIFY(StartWindows({Path("DB14.AWL")}));
        // Measured while the box is open. If it never comes up, the height stays 0, which the
        // check below refuses.
        int boxHeight = 0;
        int screenHeight = 0;
        QStringList rows;
        QString summary;
        ModalAnswerer answerer(
            {TypeFileName(Path("DB14_Alarme.xlsx"),
                          [](QFileDialog* dialog) {
                              dialog->selectNameFilter(QString::fromUtf8("Alarm-Arbeitsmappe für HMI-Panels (*.xlsx)"));
                          }),
             AcceptOptions,
             [&](QWidget* box) {
                 boxHeight = box->frameGeometry().height();
                 screenHeight = box->screen()->availableGeometry().height();
                 // Press() gives back a function; it is called here with the box itself, after its
                 // size has been read.
                 Press("OK")(box);
             },
             [&](QWidget* window) {
                 auto* form = qobject_cast<FindingsDialog*>(window);
                 // The text is read only from a real findings window, but the close button is
                 // pressed in any case, so the modal window does not stay open.
                 if (form) {
                     rows = Rows(Child<QTreeWidget>(form, "listFindings"));
                     summary = Child<QLabel>(form, "labelSummary")->text();
                 }
                 Child<QPushButton>(window, "buttonClose")->click();
             }});
        Item("actionExportList")->trigger();

        QTRY_COMPARE(answerer.Count(), 4);
        const SeenBox& box = answerer.Boxes().value(0);
        QCOMPARE(box.name, QStringLiteral("ErrorBox"));
        // The box gives the reason and the number of lines and refers to the other window. The 24
        // lines themselves must not be in it, or it would grow with the number of refusals.
        QCOMPARE(box.text, QString::fromUtf8("Keine Alarme geschrieben: jede Meldung braucht ihren BOOL und ihre eigene "
                                             "Stoer_-Nummer.\n\n24 Zeilen stehen im Fenster „Befunde“."));
        QVERIFY2(boxHeight > 0 && boxHeight <= screenHeight, qPrintable(QString::number(boxHeight)));
        QCOMPARE(rows.size(), 24);
        QCOMPARE(rows.front(), QString::fromUtf8("3|DB14.AWL|Meldung ohne Stoer_-Nummer; ihre Nummer 0009 gibt nur die "
                                                 "Reihenfolge, ID und Name des Alarms hängen an ihr"));
        QVERIFY(rows.back().startsWith(QStringLiteral("26|DB14.AWL|")));
        QVERIFY(summary.startsWith(QStringLiteral("Keine Alarme geschrieben")));
        QVERIFY(!QFileInfo::exists(Path("DB14_Alarme.xlsx")));
    }

    void exportWithoutExtensionTakesTheWorkbookFilter()
    {
        QVERIFY(WriteAll(Path("db13.awl"), kClean));
        QVERIFY(StartWindows({Path("db13.awl")}));
        // No ending and no filter chosen: the preset filter is the workbook's, so "mappe" becomes
        // mappe.xlsx.
        ModalAnswerer answerer({TypeFileName(Path("mappe")), AcceptOptions, Press("OK")});
        Item("actionExportList")->trigger();

        QCOMPARE(answerer.Count(), 3);
        QVERIFY(ReadAll(Path("mappe.xlsx")).startsWith("PK"));  // a zip archive: the workbook
    }

    void anExistingTableIsReplacedOnlyAfterYes()
    {
        QVERIFY(WriteAll(Path("db13.awl"), kClean));
        QVERIFY(WriteAll(Path("alt.csv"), "alt"));
        QVERIFY(StartWindows({Path("db13.awl")}));
        {
            // "Nein" goes back to the file's choice, before any options.
            ModalAnswerer answerer({TypeFileName(Path("alt.csv")), Press("Nein"), LookAndCancel([](QFileDialog*) {})});
            Item("actionExportList")->trigger();
            QCOMPARE(answerer.Count(), 3);
            QCOMPARE(answerer.Boxes().size(), 1);
            // Still the old content after "Nein" and Cancel; only the second run below may replace
            // it.
            QCOMPARE(ReadAll(Path("alt.csv")), QByteArray("alt"));
        }
        ModalAnswerer answerer({TypeFileName(Path("alt.csv")), Press("Ja"), AcceptOptions, Press("OK")});
        Item("actionExportList")->trigger();
        QCOMPARE(answerer.Count(), 4);
        // The old three letters are gone and the file begins with the UTF-8 mark and the header,
        // so it was replaced and not appended to.
        QVERIFY(ReadAll(Path("alt.csv")).startsWith("\xEF\xBB\xBFNummer;Text"));
    }

    // The core says what is missing; the window adds the field that gives
    // it, by the label its options show.
    void aMissingDbNumberNamesItsField()
    {
        // The block has a symbolic name in quotes and no DB number, so the number can come from
        // the options only.
        QVERIFY(WriteAll(Path("p3.awl"), Cp1252Lines({
                                             QStringLiteral("DATA_BLOCK \"Stoermeldungen_P3\""),
                                             QStringLiteral("  STRUCT"),
                                             QStringLiteral("   Stoer_0001 : BOOL ; //Motor"),
                                             QStringLiteral("  END_STRUCT ;"),
                                         })));
        QVERIFY(StartWindows({Path("p3.awl")}));
        QString label;
        ModalAnswerer answerer({TypeFileName(Path("tags.xlsx"),
                                             [](QFileDialog* dialog) {
                                                 dialog->selectNameFilter(
                                                     QString::fromUtf8("Variablen-Arbeitsmappe für HMI-Panels (*.xlsx)"));
                                             }),
                                [&](QWidget* modal) {
                                    // Read from the open dialog, because the message must name the
                                    // field as the user sees it: "DB-Nummer:" on the label, the
                                    // same without the colon in the box.
                                    label = Child<QLabel>(modal, "labelDb")->text();
                                    // Emptied even if it is empty already, so that a number
                                    // offered from elsewhere cannot fill the gap.
                                    Child<QLineEdit>(modal, "editDb")->clear();
                                    Child<QPushButton>(modal, "buttonOk")->click();
                                },
                                Press("OK")});
        Item("actionExportList")->trigger();
        QTRY_COMPARE(answerer.Boxes().size(), 1);
        QCOMPARE(label, QStringLiteral("DB-Nummer:"));
        const SeenBox& box = answerer.Boxes().last();
        QCOMPARE(box.name, QStringLiteral("ErrorBox"));
        QCOMPARE(box.text, QString::fromUtf8("Keine Variable geschrieben: der Baustein „Stoermeldungen_P3“ nennt keine "
                                             "DB-Nummer, sie ist anzugeben (Feld „DB-Nummer“)"));
        QVERIFY(!QFileInfo::exists(Path("tags.xlsx")));
    }

    void failuresGoToTheBoxes()
    {
        QVERIFY(WriteAll(Path("db13.awl"), kClean));
        QVERIFY(WriteAll(Path("fest.csv"), "alt"));
        // Only the owner's right to read is left. The file can still be listed and offered for
        // overwriting, but not written.
        QVERIFY(QFile::setPermissions(Path("fest.csv"), QFile::ReadOwner));
        QVERIFY(StartWindows({Path("db13.awl")}));
        {
            // The question and the options come first as usual; the write protection is reported
            // only when the export is about to write. "Ja" agrees to replace the file but does not
            // lift its protection.
            ModalAnswerer answerer({TypeFileName(Path("fest.csv")), Press("Ja"), AcceptOptions, Press("OK")});
            Item("actionExportList")->trigger();
            QTRY_COMPARE(answerer.Boxes().size(), 2);
            QCOMPARE(answerer.Boxes()[0].name, QStringLiteral("MessageDlg"));
            QCOMPARE(answerer.Boxes()[0].text, QString::fromUtf8("fest.csv existiert schon, Überschreiben ?"));
            const SeenBox& box = answerer.Boxes().last();
            QCOMPARE(box.name, QStringLiteral("ErrorBox"));
            QCOMPARE(box.text, Path("fest.csv") + QString::fromUtf8(" ist schreibgeschützt."));
            // The refusal must come before the file is touched, so the old content is still there.
            QCOMPARE(ReadAll(Path("fest.csv")), QByteArray("alt"));
        }
        {
            // Changed while the windows are running: the name is read when the item is triggered,
            // so no new start is needed to meet a missing source.
            AwlFileName = Path("fehlt.awl");
            ModalAnswerer answerer({Press("OK")});
            Item("actionCheckSource")->trigger();
            // A single box and no findings window: without a source there is nothing to check.
            QCOMPARE(answerer.Boxes().size(), 1);
            QCOMPARE(answerer.Boxes()[0].text, QStringLiteral("Quelldatei ") + Path("fehlt.awl") +
                                                   QStringLiteral(" existiert nicht!"));
        }
    }
};

VELMAR_UI_TEST_MAIN(ExtrasCommandsTest)
#include "extras_commands_test.moc"
