#include "ui/alarm_options.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>

#include "ui/file_open_dialog.h"
#include "ui/message_boxes.h"
#include "ui_alarm_options.h"

namespace velmar {

namespace {

// The user's settings file; the only thing Velmar remembers.
QSettings Remembered()
{
    return QSettings(QStringLiteral("Velmar"), QStringLiteral("Velmar"));
}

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
    ui->SpinEdit1->setValue(settings.value(QStringLiteral("ErsteID"), 1).toInt());
    ui->Edit4->setText(settings.value(QStringLiteral("Verbindung")).toString());
    ui->Edit5->setText(settings.value(QStringLiteral("DB")).toString());
    ui->Edit6->setText(settings.value(QStringLiteral("Vorlage")).toString());
    connect(ui->Button1, &QPushButton::clicked, this, &TForm5::Button1Click);
    connect(ui->Button2, &QPushButton::clicked, this, &TForm5::Button2Click);
    connect(ui->Button3, &QPushButton::clicked, this, &QDialog::reject);
}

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
    const int db = ui->Edit5->text().trimmed().toInt(&number);
    if (number)
        options.db = db;
    options.templatePath = NativeName(ui->Edit6->text().trimmed());
    return options;
}

// The template: an alarm export of the user's panel software.
void TForm5::Button1Click()
{
    QFileDialog dialog(this, QString::fromUtf8("Vorlage wählen"));
    dialog.setObjectName(QStringLiteral("OpenDialog3"));
    SetUpFileDialog(&dialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // A workbook for the portal's alarm workbook, an alarm file for the
    // alarm file of the panels before it.
    dialog.setNameFilters({QStringLiteral("Excel-Arbeitsmappe (*.xlsx)"), QStringLiteral("Alarmdatei (*.csv)")});
    const QFileInfo given(ui->Edit6->text().trimmed());
    if (!ui->Edit6->text().trimmed().isEmpty()) {
        dialog.setDirectory(given.absolutePath());
        dialog.selectFile(given.fileName());
    }
    if (dialog.exec() == QDialog::Accepted)
        ui->Edit6->setText(QDir::toNativeSeparators(dialog.selectedFiles().value(0)));
}

void TForm5::Button2Click()
{
    const QString db = ui->Edit5->text().trimmed();
    bool number = false;
    const int value = db.toInt(&number);
    if (!db.isEmpty() && (!number || value < 1 || value > 65535)) {
        ShowMessage(QStringLiteral("DB-Nummer ") + db + QStringLiteral(" ist keine Zahl von 1 bis 65535"));
        return;
    }
    QSettings settings = Remembered();
    settings.beginGroup(QStringLiteral("Alarme"));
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
