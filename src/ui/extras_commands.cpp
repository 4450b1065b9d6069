// The Extras menu's commands on the source alone: check it and show the
// findings, export its message list as a table or as an alarm workbook.

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>

#include <string>
#include <vector>

#include "base/file_names.h"
#include "base/io_error.h"
#include "check/source_check.h"
#include "export/message_export.h"
#include "table/file_kind.h"
#include "panel/alarm_list.h"
#include "panel/panel_export.h"
#include "panel/tag_workbook.h"
#include "ui/alarm_options.h"
#include "ui/awl2op_main.h"
#include "ui/befunde.h"
#include "ui/db_from_table.h"
#include "ui/differences.h"
#include "ui/file_open_dialog.h"
#include "ui/globals.h"
#include "ui/message_boxes.h"
#include "ui/progress.h"
#include "ui/setting_fields.h"

namespace velmar {

namespace {

const QString kXlsxFilter = QStringLiteral("Excel-Arbeitsmappe (*.xlsx)");
const QString kCsvFilter = QStringLiteral("CSV-Datei (*.csv)");
const QString kJsonFilter = QStringLiteral("JSON-Datei (*.json)");
const QString kAlarmFilter = QStringLiteral("Alarm-Arbeitsmappe für HMI-Panels (*.xlsx)");
const QString kTagFilter = QStringLiteral("Variablen-Arbeitsmappe für HMI-Panels (*.xlsx)");
// The panel generation before the portal: its UTF-16 text files.
const QString kAlarmFileFilter = QStringLiteral("Alarmdatei für Panels, UTF-16 (*.csv)");
const QString kTagFileFilter = QStringLiteral("Variablendatei für Panels, UTF-16 (*.csv)");
// The newest panels: one BOOL tag per message.
const QString kUnifiedAlarmFilter = QStringLiteral("Alarm-Arbeitsmappe für Unified-Panels (*.xlsx)");
const QString kUnifiedTagFilter = QStringLiteral("Variablen-Arbeitsmappe für Unified-Panels (*.xlsx)");

// A panel file's type: its filter, its format, and the title of its
// options; their fields are those its format takes on the command line.
struct PanelType {
    const QString* filter;
    const velmar::PanelFormat* format;
    const char* title;
    const char* templateHint;
};

const char* const kAlarmTemplate =
    "Mit einer Vorlage (Alarm-Export der eigenen Engineering-Software) werden deren Blatt und Kopfzeile "
    "geschrieben.";
const char* const kTagTemplate =
    "Mit einer Vorlage (Variablen-Export der eigenen Engineering-Software) werden deren Blätter und Kopfzeile "
    "geschrieben.";

const std::vector<PanelType>& PanelTypes()
{
    using velmar::PanelFormatOf;
    using velmar::PanelKind;
    static const std::vector<PanelType> types = {
        {&kAlarmFilter, &PanelFormatOf(PanelKind::Alarms), "Alarm-Arbeitsmappe", kAlarmTemplate},
        {&kTagFilter, &PanelFormatOf(PanelKind::Tags), "Variablen-Arbeitsmappe", kTagTemplate},
        {&kAlarmFileFilter, &PanelFormatOf(PanelKind::AlarmFile), "Alarmdatei", kAlarmTemplate},
        {&kTagFileFilter, &PanelFormatOf(PanelKind::TagFile), "Variablendatei", ""},
        {&kUnifiedAlarmFilter, &PanelFormatOf(PanelKind::UnifiedAlarms), "Alarm-Arbeitsmappe für Unified-Panels",
         kAlarmTemplate},
        {&kUnifiedTagFilter, &PanelFormatOf(PanelKind::UnifiedTags), "Variablen-Arbeitsmappe für Unified-Panels",
         kTagTemplate},
    };
    return types;
}

bool IsWorkbook(const PanelType& type)
{
    return type.filter->endsWith(QLatin1String("(*.xlsx)"));
}

const PanelType* PanelTypeOf(const QString& filter)
{
    for (const PanelType& type : PanelTypes()) {
        if (*type.filter == filter)
            return &type;
    }
    return nullptr;
}

// The source the commands work on; false, after telling the user, when
// there is none.
bool SourceReady()
{
    if (AwlFileName.isEmpty()) {
        ShowMessage(QString::fromUtf8("Bitte zuerst AWL-Datei auswählen !"));
        return false;
    }
    if (!velmar::FileExists(NativeName(AwlFileName))) {
        ShowMessage(QStringLiteral("Quelldatei ") + AwlFileName + QStringLiteral(" existiert nicht!"));
        return false;
    }
    return true;
}

// The table format of a chosen name: its extension, else the filter's.
velmar::TableFormat FormatOf(const QString& fileName, const QString& filter)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("csv"))
        return velmar::TableFormat::Csv;
    if (suffix == QLatin1String("xlsx"))
        return velmar::TableFormat::Xlsx;
    if (suffix == QLatin1String("json"))
        return velmar::TableFormat::Json;
    return filter == kCsvFilter ? velmar::TableFormat::Csv
           : filter == kJsonFilter ? velmar::TableFormat::Json
                                  : velmar::TableFormat::Xlsx;
}

// The name offered beside the source for a type: each type a name of its
// own, as the command line gives without -o.
QString OfferedName(const QString& filter)
{
    const std::string source = NativeName(AwlFileName);
    if (const PanelType* panel = PanelTypeOf(filter))
        return QString::fromStdString(velmar::WithExtension(source, std::string(panel->format->besideSource)));
    const char* extension = filter == kCsvFilter ? ".csv" : filter == kJsonFilter ? ".json" : ".xlsx";
    return QString::fromStdString(velmar::WithExtension(source, extension));
}

// The translations to review after an export with an earlier list, in the
// findings window.
void ShowReviews(QWidget* parent, const QStringList& reviews)
{
    if (reviews.isEmpty())
        return;
    FindingsDialog findings(QFileInfo(AwlFileName).fileName(), reviews, parent);
    findings.exec();
}

velmar::NoteSink Collecting(QStringList& reviews)
{
    return [&reviews](const std::string& line) { reviews << QString::fromStdString(line); };
}

// The messages the panel files refuse, each with its source and line.
QStringList RefusedAlarms(const std::vector<std::string>& sources)
{
    QStringList refused;
    for (const std::string& source : sources) {
        try {
            for (const std::string& refusal : velmar::ReadAlarms(source).refusals)
                refused << QString::fromStdString(source + ": " + refusal);
        } catch (const std::exception&) {
            // Told by the export's own error.
        }
    }
    return refused;
}

// A panel file of the source; a refusal goes to the error box, a long one
// to the findings window.
void ExportPanelFile(QWidget* parent, const PanelType& type, const std::vector<std::string>& sources,
                     const QString& fileName, velmar::AlarmWorkbookOptions options,
                     const velmar::LanguageOptions& languages)
{
    // The template field serves the format it fits: a workbook is the
    // portal's template, not the text files'.
    if (!IsWorkbook(type) && velmar::IsSpreadsheetFile(options.templatePath))
        options.templatePath.clear();
    velmar::AlarmExport written;
    QStringList reviews;
    try {
        // A long export shows its progress; cancelled, the file stays as it was.
        ProgressShown progress(parent, QStringLiteral("Export läuft …"));
        options.eachRow = [&progress] { progress.Tick(); };
        written = type.format->write(sources, options, NativeName(fileName), languages, Collecting(reviews));
    } catch (const Cancelled&) {
        return;
    } catch (const velmar::IoError& e) {
        throw velmar::ExportError(fileName.toStdString() + ": " + e.what());
    } catch (const velmar::ExportError& e) {
        // Every refused message in the findings window, not the first ones in a box.
        // (A refusal of the messages begins with the first of them.)
        const QStringList refused = RefusedAlarms(sources);
        if (refused.size() < kBoxLines || !QString::fromUtf8(e.what()).startsWith(refused.front()))
            throw;
        ShowErrorList(QString::fromUtf8(e.what()).section(QLatin1Char('\n'), -1), refused);
        return;
    }
    QString text = QString::number(written.alarms) + QLatin1Char(' ') +
                   QString::fromUtf8(written.alarms == 1 ? type.format->one : type.format->many) +
                   QStringLiteral(" exportiert nach ") + fileName;
    for (const std::string& note : written.notes)
        text += QStringLiteral("\n") + WithField(QString::fromStdString(note), SettingOfNote(note));
    ShowMessage(text);
    ShowReviews(parent, reviews);
}

}  // namespace

void TForm1::DbFromTableClick()
{
    DbFromTableDialog dialog(this);
    dialog.setObjectName(QStringLiteral("DbFromTable"));
    dialog.exec();
}

void TForm1::DifferencesClick()
{
    // What importing the source would change: its import file, else the
    // list exported last, against the source.
    const QString old = !OpFileName.isEmpty() && QFileInfo::exists(OpFileName) ? OpFileName : lastExportedList_;
    DifferencesDialog dialog(old, AwlFileName, this);
    dialog.setObjectName(QStringLiteral("Differences"));
    dialog.exec();
}

void TForm1::CheckSourceClick()
{
    if (!SourceReady())
        return;
    const velmar::SourceCheck check = velmar::CheckSource(NativeName(AwlFileName));
    FindingsDialog findings(QFileInfo(AwlFileName).fileName(), check, this);
    findings.exec();
}

void TForm1::ExportListClick()
{
    if (!SourceReady())
        return;
    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("dialogExportList"));
    SetUpFileDialog(&dialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    QStringList filters{kXlsxFilter, kCsvFilter, kJsonFilter};
    for (const PanelType& type : PanelTypes())
        filters.push_back(*type.filter);
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(QStringLiteral("xlsx"));
    // Asked below in the program's own words, as the conversion asks.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // Beside the source, by its absolute folder: Qt would take a relative
    // name from the folder the last file dialog showed.
    const QString offered = QFileInfo(OfferedName(kXlsxFilter)).fileName();
    connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, filters](const QString& filter) {
        dialog.setDefaultSuffix(filter.endsWith(QLatin1String("(*.csv)"))    ? QStringLiteral("csv")
                                : filter.endsWith(QLatin1String("(*.json)")) ? QStringLiteral("json")
                                                                             : QStringLiteral("xlsx"));
        // The type's own name, unless the user typed another (Qt itself
        // gives the name the filter's extension).
        const QString typed = QFileInfo(dialog.selectedFiles().value(0)).completeBaseName();
        const bool ours = std::any_of(filters.begin(), filters.end(), [&typed](const QString& f) {
            return QFileInfo(OfferedName(f)).completeBaseName() == typed;
        });
        // After Qt's own change of the name, which follows this signal.
        if (ours || typed.isEmpty())
            QTimer::singleShot(0, &dialog, [&dialog, filter] {
                dialog.selectFile(QFileInfo(OfferedName(filter)).fileName());
            });
    });
    dialog.setDirectory(QFileInfo(OfferedName(kXlsxFilter)).absolutePath());
    dialog.selectFile(offered);
    // Asked before the options; "Nein" goes back to the choice of the file.
    QString fileName;
    for (;;) {
        if (dialog.exec() != QDialog::Accepted)
            return;
        fileName = QDir::toNativeSeparators(dialog.selectedFiles().value(0));
        if (!QFileInfo::exists(fileName) ||
            MessageDlgConfirm(QFileInfo(fileName).fileName() + QString::fromUtf8(" existiert schon, Überschreiben ?")))
            break;
    }
    // A workbook's type with a name ending in .csv is the message list.
    const PanelType* panel = PanelTypeOf(dialog.selectedNameFilter());
    if (panel && IsWorkbook(*panel) &&
        QFileInfo(fileName).suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0)
        panel = nullptr;
    // The options: languages and an earlier list for every export, each
    // panel file's own besides.
    ExportOptionsDialog alarmOptions(AwlFileName, this);
    if (panel)
        alarmOptions.ShowFields(QString::fromUtf8(panel->title), panel->format->choices,
                                QString::fromUtf8(panel->templateHint));
    else
        alarmOptions.ShowFields(QStringLiteral("Meldungsliste"), 0);
    if (alarmOptions.exec() != QDialog::Accepted)
        return;
    // The source, and any more into the same file.
    std::vector<std::string> sources{NativeName(AwlFileName)};
    for (const QString& further : alarmOptions.FurtherSources())
        sources.push_back(NativeName(further));
    if (panel) {
        ExportPanelFile(this, *panel, sources, fileName, alarmOptions.Options(), alarmOptions.Languages());
        return;
    }
    std::vector<velmar::MessageListInfo> lists;
    QStringList reviews;
    try {
        // A long export shows its progress; cancelled, the file stays as it was.
        ProgressShown progress(this, QStringLiteral("Meldungsliste wird exportiert …"));
        lists = velmar::ExportMessages(sources, FormatOf(fileName, dialog.selectedNameFilter()),
                                       NativeName(fileName), alarmOptions.Languages(), Collecting(reviews),
                                       [&progress] { progress.Tick(); });
    } catch (const Cancelled&) {
        return;
    } catch (const velmar::IoError& e) {
        // The error box names the file that failed.
        throw velmar::ExportError(fileName.toStdString() + ": " + e.what());
    }
    lastExportedList_ = fileName;
    std::int64_t n = 0;
    for (const velmar::MessageListInfo& list : lists)
        n += list.messages;
    ShowMessage(QString::number(n) + QStringLiteral(" Meldungen exportiert nach ") + fileName);
    ShowReviews(this, reviews);
}

}  // namespace velmar
