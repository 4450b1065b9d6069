// The field a refusal names for each setting: the label the windows show
// for it, in the export's options and in "DB aus Tabelle erzeugen".

#include <QLabel>
#include <QtTest>

#include "main_window_fixture.h"
#include "ui/alarm_options.h"
#include "ui/db_from_table.h"
#include "ui/setting_fields.h"

using namespace velmar;

namespace {

// A label as the user reads it: without its accelerator mark and colon.
QString Shown(const QLabel* label)
{
    QString text = label->text().remove(QLatin1Char('&'));
    if (text.endsWith(QLatin1Char(':')))
        text.chop(1);
    return text;
}

}  // namespace

class SettingFieldsTest : public QObject {
    Q_OBJECT

private slots:
    void eachSettingTheLabelOfItsField()
    {
        ExportOptionsDialog options;
        DbFromTableDialog table;
        const struct {
            UserSetting setting;
            const QWidget* window;
            const char* label;
        } cases[] = {
            {UserSetting::Tag, &options, "labelTag"},
            {UserSetting::Language, &options, "labelLanguage"},
            {UserSetting::FirstId, &options, "labelFirstId"},
            {UserSetting::DbNumber, &options, "labelDb"},
            {UserSetting::Sheet, &table, "labelSheet"},
            {UserSetting::Block, &table, "labelTag"},
            {UserSetting::Language, &table, "labelLanguage"},
            {UserSetting::Name, &table, "labelBlockName"},
        };
        for (const auto& c : cases) {
            const auto* label = c.window->findChild<QLabel*>(QString::fromLatin1(c.label));
            QVERIFY2(label, c.label);
            QCOMPARE(FieldOf(c.setting), Shown(label));
        }
        QCOMPARE(FieldOf(UserSetting::Format), QStringLiteral("Dateityp"));  // the save dialog's own
        QCOMPARE(WithField(QStringLiteral("die DB-Nummer fehlt"), UserSetting::DbNumber),
                 QString::fromUtf8("die DB-Nummer fehlt (Feld „DB-Nummer“)"));
        QCOMPARE(WithField(QStringLiteral("t.csv: leer"), UserSetting::None), QStringLiteral("t.csv: leer"));
    }
};

VELMAR_UI_TEST_MAIN(SettingFieldsTest)
#include "setting_fields_test.moc"
