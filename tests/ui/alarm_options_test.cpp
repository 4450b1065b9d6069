// The export's options dialog takes the DB number and the first ID in the
// ranges the core sets for them, as the command line does.

#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

#include "engine/alarm_id.h"
#include "engine/db_layout.h"
#include "main_window_fixture.h"
#include "ui/alarm_options.h"

using namespace velmar;

// Works on the dialog through its widgets, found by object name, and judges it by its result and
// the boxes it shows.
class AlarmOptionsTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        // Has to come before the first QSettings, which on Unix takes its folder from this
        // variable, so the user's own settings stay untouched.
        qputenv("XDG_CONFIG_HOME", dir_.filePath(QStringLiteral("config")).toLocal8Bit());
    }
    // Qt Test calls this before each test function, so no stored value reaches the next one.
    void init() { QSettings(QStringLiteral("Velmar"), QStringLiteral("Velmar")).remove(QStringLiteral("Alarme")); }

    void firstIdInTheRangeOfAlarmIds()
    {
        ExportOptionsDialog dialog;
        const auto* spin = dialog.findChild<QSpinBox*>(QStringLiteral("spinFirstId"));
        QVERIFY(spin);
        QCOMPARE(spin->minimum(), static_cast<int>(kLowestAlarmId));
        QCOMPARE(spin->maximum(), static_cast<int>(kHighestAlarmId));
    }

    void dbNumberInTheRangeOfDbNumbers()
    {
        // An empty field is accepted. 0 and 65536 lie one past either end, and DB7 is not a bare
        // number.
        const struct {
            const char* typed;
            bool taken;
        } cases[] = {
            {"", true}, {"1", true}, {"65535", true}, {"0", false}, {"65536", false}, {"DB7", false},
        };
        for (const auto& c : cases) {
            ExportOptionsDialog dialog;
            dialog.findChild<QLineEdit*>(QStringLiteral("editDb"))->setText(QString::fromLatin1(c.typed));
            ModalAnswerer answerer({Press("OK")});
            // exec blocks, so the click is queued and runs once the dialog's event loop does.
            QTimer::singleShot(0, &dialog, [&dialog] {
                // On a refusal click returns only when the box is closed, and the 200 ms start
                // after that. On acceptance the dialog is destroyed first, and the timer dies with
                // it as its context.
                dialog.findChild<QPushButton*>(QStringLiteral("buttonOk"))->click();
                // A refusal leaves the dialog open; then it is cancelled.
                QTimer::singleShot(200, &dialog, [&dialog] { dialog.reject(); });
            });
            const int result = dialog.exec();
            QCOMPARE(result == QDialog::Accepted, c.taken);
            if (c.taken) {
                QCOMPARE(answerer.Boxes().size(), 0);
            } else {
                QCOMPARE(answerer.Boxes().size(), 1);
                QCOMPARE(answerer.Boxes()[0].text, QStringLiteral("DB-Nummer ") + QString::fromLatin1(c.typed) +
                                                       QStringLiteral(" ist keine Zahl von 1 bis 65535"));
            }
        }
    }
};

VELMAR_UI_TEST_MAIN(AlarmOptionsTest)
#include "alarm_options_test.moc"
