// The text of the author box, from the details the distributor set.

#include <QtTest>

#include "ui/about.h"

using namespace velmar;

// Table-driven: QtTest calls the slot ending in _data first and then runs the test slot once per
// row. Each row gives the four details and the whole expected text, so a wrong order, a stray
// label or an extra line break shows.
class AboutTest : public QObject {
    Q_OBJECT

private slots:
    void authorTextLeavesOutWhatIsNotSet_data()
    {
        QTest::addColumn<QStringList>("details");  // author, address, phone, web
        QTest::addColumn<QString>("text");
        // Title and blank line, which stand in front of the details as soon as one of them is set.
        const QString head = QStringLiteral("Velmar V2.0\r\n\r\n");
        QTest::newRow("all four") << QStringList{QString::fromUtf8("Erika Beispiel"),
                                                 QString::fromUtf8("Hauptstraße 1, 12345 Irgendwo"),
                                                 "+49 30 1234567", "https://example.org/velmar"}
                                  << head + QString::fromUtf8("Urheber: Erika Beispiel\r\n"
                                                              "Anschrift: Hauptstraße 1, 12345 Irgendwo\r\n"
                                                              "Telefon: +49 30 1234567\r\n"
                                                              "Web: https://example.org/velmar");
        QTest::newRow("author and web") << QStringList{"die Autoren von Velmar", "", "", "https://example.org"}
                                        << head + "Urheber: die Autoren von Velmar\r\nWeb: https://example.org";
        // The address of two blanks gets no "Anschrift" line, just like the empty phone and web.
        QTest::newRow("blanks only count as empty") << QStringList{"A", "  ", "", ""} << head + "Urheber: A";
        QTest::newRow("phone alone") << QStringList{"", "", "0815", ""} << head + "Telefon: 0815";
        // Without any detail the blank line after the title goes too, so this row cannot use head.
        QTest::newRow("nothing set") << QStringList{"", "", "", ""} << QStringLiteral("Velmar V2.0");
    }

    void authorTextLeavesOutWhatIsNotSet()
    {
        QFETCH(QStringList, details);
        QFETCH(QString, text);
        // Every row needs exactly four entries, since they are taken by index.
        QCOMPARE(AuthorText({details[0], details[1], details[2], details[3]}), text);
    }
};

QTEST_MAIN(AboutTest)

#include "about_test.moc"
