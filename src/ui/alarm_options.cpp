/*
 * Runs the dialog that asks for the options of an alarm export and remembers them. The constructor
 * fills the fields from the settings, some shared by all sources and some kept per source file;
 * OkClick checks the entries, stores them under the same keys and accepts, while cancelling stores
 * nothing. The getters read the fields afresh at each call. A key that is added or renamed has to
 * change in both the constructor and OkClick.
 */
#include "ui/alarm_options.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QSettings>

#include <utility>

#include "engine/alarm_id.h"
#include "engine/db_layout.h"
#include "panel/panel_export.h"
#include "ui/file_open_dialog.h"
#include "ui/message_boxes.h"
#include "ui_alarm_options.h"

namespace velmar {

namespace {

// The user's settings file; the only thing Velmar remembers.
QSettings Remembered()
{
    // QSettings can be neither copied nor moved, so it is returned straight from this expression;
    // a named local would not compile.
    return QSettings(QStringLiteral("Velmar"), QStringLiteral("Velmar"));
}

// Tells a field left empty from one with a value: " A1 " gives "A1", while blanks alone give
// nullopt.
std::optional<std::string> Given(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed.toStdString();
}

}  // namespace

ExportOptionsDialog::ExportOptionsDialog(const QString& source, QWidget* parent)
    : QDialog(parent), source_(source), ui(std::make_unique<Ui::ExportOptionsDialog>())
{
    ui->setupUi(this);
    // The range comes first, because setValue cuts to the range in force: under a spin box's
    // default of 0 to 99, a remembered 500 would turn into 99.
    ui->spinFirstId->setRange(static_cast<int>(kLowestAlarmId), static_cast<int>(kHighestAlarmId));
    QSettings settings = Remembered();
    settings.beginGroup(QStringLiteral("Alarme"));
    ui->editClass->setText(settings.value(QStringLiteral("Alarmklasse")).toString());
    ui->editLanguage->setText(settings.value(QStringLiteral("Sprache")).toString());
    ui->spinFirstId->setValue(settings.value(QStringLiteral("ErsteID"), 1).toInt());
    ui->editConnection->setText(settings.value(QStringLiteral("Verbindung")).toString());
    ui->editTemplate->setText(settings.value(QStringLiteral("Vorlage")).toString());
    ui->editLanguages->setText(settings.value(QStringLiteral("Sprachen")).toString());
    // Groups nest, so the keys from here on lie below "Alarme" in a group of this source alone;
    // those above are shared by all sources.
    settings.beginGroup(SourceGroup());
    ui->editTag->setText(settings.value(QStringLiteral("Triggervariable")).toString());
    ui->editDb->setText(settings.value(QStringLiteral("DB")).toString());
    ui->editTextsList->setText(settings.value(QStringLiteral("Uebersetzungen")).toString());
    // Every field as wide as its hint, whatever the font and scaling.
    for (QLineEdit* edit : findChildren<QLineEdit*>()) {
        // The search also finds the line edit inside the spin box; a field without a hint keeps
        // its width.
        if (!edit->placeholderText().isEmpty())
            edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(edit->placeholderText() + QStringLiteral("MMM")));
    }
    connect(ui->buttonBrowseTemplate, &QPushButton::clicked, this, &ExportOptionsDialog::BrowseTemplateClick);
    connect(ui->buttonOk, &QPushButton::clicked, this, &ExportOptionsDialog::OkClick);
    connect(ui->buttonCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->buttonBrowseTexts, &QPushButton::clicked, this, &ExportOptionsDialog::BrowseTextsClick);
    connect(ui->buttonBrowseSources, &QPushButton::clicked, this, &ExportOptionsDialog::BrowseSourcesClick);
}

ExportOptionsDialog::~ExportOptionsDialog() = default;

velmar::AlarmWorkbookOptions ExportOptionsDialog::Options() const
{
    velmar::AlarmWorkbookOptions options;
    options.tag = ui->editTag->text().trimmed().toStdString();
    options.alarmClass = Given(ui->editClass->text());
    options.language = Given(ui->editLanguage->text());
    options.firstId = ui->spinFirstId->value();
    options.connection = Given(ui->editConnection->text());
    bool number = false;
    const int db = ui->editDb->text().trimmed().toInt(&number);
    // Text that is no number leaves `db` at its default, just like an empty field. The range is
    // tested only in OkClick, so the result is checked only after the dialog was accepted.
    if (number)
        options.db = db;
    options.templatePath = NativeName(ui->editTemplate->text().trimmed());
    return options;
}

velmar::LanguageOptions ExportOptionsDialog::Languages() const
{
    velmar::LanguageOptions options;
    // The same field also gives Options its language; left empty, the default of LanguageOptions
    // stands.
    if (const auto language = Given(ui->editLanguage->text()))
        options.sourceLanguage = *language;
    options.languages = velmar::CodesIn(ui->editLanguages->text().toStdString());
    options.textsList = NativeName(ui->editTextsList->text().trimmed());
    return options;
}

void ExportOptionsDialog::ShowFields(const QString& title, unsigned fields, const QString& templateHint)
{
    setWindowTitle(title);
    const QString hint = QStringLiteral("Leere Felder nehmen die Vorgabe.") +
                         (fields & velmar::kChoiceTemplate ? QLatin1Char(' ') + templateHint : QString());
    ui->labelHint->setText(hint);
    const std::pair<QWidget*, velmar::PanelChoice> rows[] = {
        {ui->editTag, velmar::kChoiceTag},
        {ui->editClass, velmar::kChoiceClass},
        {ui->spinFirstId, velmar::kChoiceFirstId},
        {ui->editConnection, velmar::kChoiceConnection},
        {ui->editDb, velmar::kChoiceDb},
    };
    // `fields` is a set of PanelChoice bits: kChoiceTag | kChoiceDb shows those two rows and hides
    // the other three, and the template row below. Hiding does not clear a field, so Options still
    // returns its remembered value.
    for (const auto& [field, bit] : rows)
        ui->layoutFields->setRowVisible(field, (fields & bit) != 0);
    ui->layoutFields->setRowVisible(ui->layoutTemplate, (fields & velmar::kChoiceTemplate) != 0);
    // No room kept for the rows left out.
    adjustSize();
}

QString ExportOptionsDialog::SourceGroup() const
{
    // The absolute path lets a relative and a full name of one file share a group, while a moved
    // file starts a new one. The hash gives a key without slashes, which QSettings would take for
    // further groups; 16 of its 40 hex digits are used.
    const QByteArray path = QFileInfo(source_).absoluteFilePath().toUtf8();
    return QStringLiteral("Quelle_") +
           QString::fromLatin1(QCryptographicHash::hash(path, QCryptographicHash::Sha1).toHex().left(16));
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
    // A name already in the field opens the dialog in its folder with that file picked; a relative
    // one counts from the working directory.
    if (!edit->text().trimmed().isEmpty()) {
        dialog.setDirectory(given.absolutePath());
        dialog.selectFile(given.fileName());
    }
    // Cancelling leaves the field as it was. value(0) gives an empty string, where indexing an
    // empty list would be an error.
    if (dialog.exec() == QDialog::Accepted)
        edit->setText(QDir::toNativeSeparators(dialog.selectedFiles().value(0)));
}

}  // namespace

// The template: an alarm export of the user's panel software, a workbook for
// the portal's alarm workbook, an alarm file for the panels before it.
void ExportOptionsDialog::BrowseTemplateClick()
{
    ChooseFile(this, QString::fromUtf8("Vorlage wählen"), "dialogTemplate",
               {QStringLiteral("Excel-Arbeitsmappe (*.xlsx)"), QStringLiteral("Alarmdatei (*.csv)")}, ui->editTemplate);
}

// The earlier message list whose translations and classes are taken over.
void ExportOptionsDialog::BrowseTextsClick()
{
    ChooseFile(this, QString::fromUtf8("Übersetzungen aus …"), "dialogTextsList",
               {QString::fromUtf8("Meldungsliste (*.xlsx *.csv *.json)"), QString::fromUtf8("Alle Dateien (*)")},
               ui->editTextsList);
}

// More sources for the same table or workbook, as several on the command line.
void ExportOptionsDialog::BrowseSourcesClick()
{
    QFileDialog dialog(this, QStringLiteral("Weitere Quellen"));
    dialog.setObjectName(QStringLiteral("dialogSources"));
    SetUpFileDialog(&dialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setNameFilters({QStringLiteral("Anweisungsliste (*.awl)"), QStringLiteral("alle Dateien (*.*)")});
    if (!source_.isEmpty())
        dialog.setDirectory(QFileInfo(source_).absolutePath());
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Starts from the names already in the field, so browsing adds to them instead of replacing
    // them. FurtherSources undoes the joining below by splitting at the semicolon and trimming.
    QStringList names = FurtherSources();
    for (const QString& name : dialog.selectedFiles())
        names << QDir::toNativeSeparators(name);
    ui->editSources->setText(names.join(QStringLiteral("; ")));
}

QStringList ExportOptionsDialog::FurtherSources() const
{
    QStringList names;
    // SkipEmptyParts drops only parts without any character, so blanks are tested as well: "a.awl;
    // ;b.awl;" gives a.awl and b.awl.
    for (const QString& name : ui->editSources->text().split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!name.trimmed().isEmpty())
            names << name.trimmed();
    return names;
}

void ExportOptionsDialog::OkClick()
{
    // Each check that fails shows its message and returns, with the dialog still open and nothing
    // stored.
    for (const QString& name : FurtherSources()) {
        if (!QFileInfo::exists(name)) {
            ShowMessage(QStringLiteral("Quelldatei ") + name + QStringLiteral(" existiert nicht!"));
            return;
        }
    }
    const QString db = ui->editDb->text().trimmed();
    bool number = false;
    const int value = db.toInt(&number);
    // An empty field is allowed. toInt refuses "12a" and a number too large for an int alike, so
    // `value` counts only when `number` is true.
    if (!db.isEmpty() && (!number || value < kLowestDbNumber || value > kHighestDbNumber)) {
        ShowMessage(QStringLiteral("DB-Nummer ") + db + QStringLiteral(" ist keine Zahl von ") +
                    QString::number(kLowestDbNumber) + QStringLiteral(" bis ") + QString::number(kHighestDbNumber));
        return;
    }
    for (const std::string& code : velmar::CodesIn(ui->editLanguages->text().toStdString())) {
        if (const auto fault = velmar::CodeFault(code)) {
            ShowMessage(QString::fromStdString(*fault));
            return;
        }
    }
    const QString list = ui->editTextsList->text().trimmed();
    if (!list.isEmpty() && !QFileInfo::exists(list)) {
        ShowMessage(QStringLiteral("Meldungsliste ") + list + QStringLiteral(" existiert nicht!"));
        return;
    }
    // Past all the checks. Empty fields are stored too, so one that was cleared stays cleared next
    // time; the further sources are not stored.
    QSettings settings = Remembered();
    settings.beginGroup(QStringLiteral("Alarme"));
    settings.setValue(QStringLiteral("Sprachen"), ui->editLanguages->text());
    settings.setValue(QStringLiteral("Alarmklasse"), ui->editClass->text());
    settings.setValue(QStringLiteral("Sprache"), ui->editLanguage->text());
    settings.setValue(QStringLiteral("ErsteID"), ui->spinFirstId->value());
    settings.setValue(QStringLiteral("Verbindung"), ui->editConnection->text());
    settings.setValue(QStringLiteral("Vorlage"), ui->editTemplate->text());
    settings.beginGroup(SourceGroup());
    settings.setValue(QStringLiteral("Triggervariable"), ui->editTag->text());
    settings.setValue(QStringLiteral("DB"), db);
    settings.setValue(QStringLiteral("Uebersetzungen"), ui->editTextsList->text());
    accept();
}

}  // namespace velmar
