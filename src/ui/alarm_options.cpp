/*
 * Lets the user enter the choices for an export, checks them and hands them on as option
 * structures. The constructor fills the fields from the settings group "Alarme", and Button2Click
 * checks them, writes them back to the same keys and accepts the dialog. Options and Languages
 * read the fields afresh at each call, so they are meant for after an accepted dialog. Blank
 * fields are left out of the options, so that the defaults of the structures stand.
 */
#include "ui/alarm_options.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QSettings>

#include "ui/file_open_dialog.h"
#include "ui/message_boxes.h"
#include "ui_alarm_options.h"

namespace velmar {

namespace {

// The user's settings file; the only thing Velmar remembers.
QSettings Remembered()
{
    // QSettings cannot be copied; returning it as a temporary builds it directly in the caller's
    // variable.
    return QSettings(QStringLiteral("Velmar"), QStringLiteral("Velmar"));
}

// Turns blank input into "not given": "  " yields nullopt, " de " yields "de".
std::optional<std::string> Given(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed.toStdString();
}

}  // namespace

TForm5::TForm5(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TForm5>())
{
    ui->setupUi(this);
    QSettings settings = Remembered();
    settings.beginGroup(QStringLiteral("Alarme"));
    ui->Edit1->setText(settings.value(QStringLiteral("Triggervariable")).toString());
    ui->Edit2->setText(settings.value(QStringLiteral("Alarmklasse")).toString());
    ui->Edit3->setText(settings.value(QStringLiteral("Sprache")).toString());
    // On a first run no key exists: the text fields stay empty and show their hints, while the
    // number starts at 1.
    ui->SpinEdit1->setValue(settings.value(QStringLiteral("ErsteID"), 1).toInt());
    ui->Edit4->setText(settings.value(QStringLiteral("Verbindung")).toString());
    ui->Edit5->setText(settings.value(QStringLiteral("DB")).toString());
    ui->Edit6->setText(settings.value(QStringLiteral("Vorlage")).toString());
    ui->Edit7->setText(settings.value(QStringLiteral("Sprachen")).toString());
    ui->Edit8->setText(settings.value(QStringLiteral("Uebersetzungen")).toString());
    // Every field as wide as its hint, whatever the font and scaling.
    for (QLineEdit* edit : findChildren<QLineEdit*>()) {
        // The three extra letters leave room for the frame and margins, which the text's own width
        // does not include.
        if (!edit->placeholderText().isEmpty())
            edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(edit->placeholderText() + QStringLiteral("MMM")));
    }
    connect(ui->Button1, &QPushButton::clicked, this, &TForm5::Button1Click);
    connect(ui->Button2, &QPushButton::clicked, this, &TForm5::Button2Click);
    connect(ui->Button3, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->Button4, &QPushButton::clicked, this, &TForm5::Button4Click);
}

// Defined here because the header only declares Ui::TForm5, and unique_ptr needs the complete type
// to delete it.
TForm5::~TForm5() = default;

velmar::AlarmWorkbookOptions TForm5::Options() const
{
    velmar::AlarmWorkbookOptions options;
    options.tag = ui->Edit1->text().trimmed().toStdString();
    options.alarmClass = Given(ui->Edit2->text());
    options.language = Given(ui->Edit3->text());
    options.firstId = ui->SpinEdit1->value();
    options.connection = Given(ui->Edit4->text());
    bool number = false;
    // toInt clears `number` for empty or non-numeric text, and the default of options.db then
    // stays. The range is not checked here: Button2Click refuses anything outside 1 to 65535
    // before it accepts the dialog.
    const int db = ui->Edit5->text().trimmed().toInt(&number);
    if (number)
        options.db = db;
    options.templatePath = NativeName(ui->Edit6->text().trimmed());
    return options;
}

velmar::LanguageOptions TForm5::Languages() const
{
    velmar::LanguageOptions options;
    // The same field also feeds Options().language, so the source language and the workbook's
    // language come from one entry.
    if (const auto language = Given(ui->Edit3->text()))
        options.sourceLanguage = *language;
    options.languages = velmar::CodesIn(ui->Edit7->text().toStdString());
    options.textsList = NativeName(ui->Edit8->text().trimmed());
    return options;
}

void TForm5::ShowAlarmFields(bool shown)
{
    // Hiding a row does not clear its field: Button2Click still checks and stores the hidden
    // values, so a message list export keeps the remembered alarm choices.
    setWindowTitle(shown ? QStringLiteral("Alarm-Arbeitsmappe") : QStringLiteral("Meldungsliste"));
    ui->Label8->setVisible(shown);
    for (QWidget* field : {static_cast<QWidget*>(ui->Edit1), static_cast<QWidget*>(ui->Edit2),
                           static_cast<QWidget*>(ui->SpinEdit1), static_cast<QWidget*>(ui->Edit4),
                           static_cast<QWidget*>(ui->Edit5)})
        ui->Layout2->setRowVisible(field, shown);
    // This row holds a layout instead of a widget, so it cannot join the list above and needs the
    // other overload.
    ui->Layout2->setRowVisible(ui->Layout3, shown);
}

namespace {

// A file to open, set up as every file dialog of the program; into `edit`.
void ChooseFile(QWidget* parent, const QString& title, const char* name, const QStringList& filters, QLineEdit* edit)
{
    QFileDialog dialog(parent, title);
    dialog.setObjectName(QString::fromLatin1(name));
    SetUpFileDialog(&dialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(filters);
    const QFileInfo given(edit->text().trimmed());
    // An empty field must not be resolved, as its absolute path would be the current directory.
    // Otherwise the dialog opens where the named file lies, with that name preselected.
    if (!edit->text().trimmed().isEmpty()) {
        dialog.setDirectory(given.absolutePath());
        dialog.selectFile(given.fileName());
    }
    // Cancelling leaves the field as it was. Qt returns paths with forward slashes, so they are
    // converted to the platform's form for display.
    if (dialog.exec() == QDialog::Accepted)
        edit->setText(QDir::toNativeSeparators(dialog.selectedFiles().value(0)));
}

}  // namespace

// The template: an alarm export of the user's panel software, a workbook for
// the portal's alarm workbook, an alarm file for the panels before it.
void TForm5::Button1Click()
{
    ChooseFile(this, QString::fromUtf8("Vorlage wählen"), "OpenDialog3",
               {QStringLiteral("Excel-Arbeitsmappe (*.xlsx)"), QStringLiteral("Alarmdatei (*.csv)")}, ui->Edit6);
}

// The earlier message list whose translations and classes are taken over.
void TForm5::Button4Click()
{
    ChooseFile(this, QString::fromUtf8("Übersetzungen aus …"), "OpenDialog4",
               {QString::fromUtf8("Meldungsliste (*.xlsx *.csv *.json)"), QString::fromUtf8("Alle Dateien (*)")},
               ui->Edit8);
}

void TForm5::Button2Click()
{
    const QString db = ui->Edit5->text().trimmed();
    bool number = false;
    const int value = db.toInt(&number);
    // An empty field passes and means the default. "abc" fails as no number, "0" is below the
    // range and "70000" above it. Each failed check returns before anything is stored and leaves
    // the dialog open for correction.
    if (!db.isEmpty() && (!number || value < 1 || value > 65535)) {
        ShowMessage(QStringLiteral("DB-Nummer ") + db + QStringLiteral(" ist keine Zahl von 1 bis 65535"));
        return;
    }
    // The first code with a fault ends the check, so the user sees one message at a time.
    for (const std::string& code : velmar::CodesIn(ui->Edit7->text().toStdString())) {
        if (const auto fault = velmar::CodeFault(code)) {
            ShowMessage(QString::fromStdString(*fault));
            return;
        }
    }
    const QString list = ui->Edit8->text().trimmed();
    if (!list.isEmpty() && !QFileInfo::exists(list)) {
        ShowMessage(QStringLiteral("Meldungsliste ") + list + QStringLiteral(" existiert nicht!"));
        return;
    }
    // Reached only when every check has passed. The group and keys must match those read in the
    // constructor, or a choice is lost at the next start. Apart from the DB number the texts are
    // stored as typed; Options and Languages trim them or split them into codes when reading.
    QSettings settings = Remembered();
    settings.beginGroup(QStringLiteral("Alarme"));
    settings.setValue(QStringLiteral("Sprachen"), ui->Edit7->text());
    settings.setValue(QStringLiteral("Uebersetzungen"), ui->Edit8->text());
    settings.setValue(QStringLiteral("Triggervariable"), ui->Edit1->text());
    settings.setValue(QStringLiteral("Alarmklasse"), ui->Edit2->text());
    settings.setValue(QStringLiteral("Sprache"), ui->Edit3->text());
    settings.setValue(QStringLiteral("ErsteID"), ui->SpinEdit1->value());
    settings.setValue(QStringLiteral("Verbindung"), ui->Edit4->text());
    settings.setValue(QStringLiteral("DB"), db);
    settings.setValue(QStringLiteral("Vorlage"), ui->Edit6->text());
    accept();
}

}  // namespace velmar
