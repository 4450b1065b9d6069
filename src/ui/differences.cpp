/*
 * Compares two message lists and shows the result as rows of a tree, a line of counts and a
 * verdict in words. Compare drives the work: it reads both files through callbacks that advance
 * the progress display, first for the messages, then once more for each language the two files
 * share. Every difference becomes a row as it is found, while the labels are filled only after all
 * passes have finished. ChangesText later builds the copied text from those rows, so the tree is
 * the only store of the result. Compare can throw, and its callers here wrap it in
 * ReportingErrors.
 */
#include "ui/differences.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QHeaderView>
#include <QPushButton>

#include <algorithm>
#include <string>
#include <vector>

#include "base/io_error.h"
#include "engine/message_diff.h"
#include "export/message_file.h"
#include "ui/application.h"
#include "ui/file_drop.h"
#include "ui/file_open_dialog.h"
#include "ui/message_boxes.h"
#include "ui/progress.h"
#include "ui_differences.h"

namespace velmar {

namespace {

// The list, each message read a tick of `progress`.
velmar::DiffList ListOf(const std::string& path, ProgressShown& progress)
{
    // The reading happens when the returned callback is run, not here. The path is therefore
    // copied into it, while progress is held by reference and must outlive the list.
    return {path, [path, &progress](const velmar::MessageSink& sink) {
                return velmar::ReadMessageFile(path, [&](const velmar::ListedMessage& m) {
                    progress.Tick();
                    sink(m);
                });
            }};
}

// The languages both tables carry, in OLD's order.
std::vector<std::string> CommonLanguages(const std::string& older, const std::string& newer)
{
    // A language found in only one file is left out. With de, en, fr in the old file and fr, de in
    // the new one, the result is de, fr.
    std::vector<std::string> common;
    const std::vector<std::string> ofOld = velmar::LanguagesOfMessageFile(older);
    // With no language in the old file nothing can be shared, so the new file is not searched for
    // languages.
    if (ofOld.empty())
        return common;
    const std::vector<std::string> ofNew = velmar::LanguagesOfMessageFile(newer);
    for (const std::string& code : ofOld)
        if (std::find(ofNew.begin(), ofNew.end(), code) != ofNew.end())
            common.push_back(code);
    return common;
}

QString Utf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The words contain umlauts as UTF-8 bytes, so the caller has to decode them with
// QString::fromUtf8.
const char* KindName(velmar::MessageChange::Kind kind)
{
    switch (kind) {
    case velmar::MessageChange::Kind::Added:
        return "hinzugefügt";
    case velmar::MessageChange::Kind::Removed:
        return "entfernt";
    case velmar::MessageChange::Kind::Changed:
        return "geändert";
    case velmar::MessageChange::Kind::Repeated:
        return "doppelt";
    }
    // Reached only by a value outside the enumerators. As the switch has no default, compilers can
    // warn when a new kind is not handled.
    return "";
}

}  // namespace

DifferencesDialog::DifferencesDialog(const QString& oldFile, const QString& newFile, QWidget* parent)
    : QDialog(parent),
      ui(std::make_unique<Ui::DifferencesDialog>()),
      fileDialog_(new FileOpenDialog(QStringLiteral("DiffFileDialog"),
                                     {QString::fromUtf8("Meldungslisten (*.awl *.txt *.csv *.xlsx *.json)"),
                                      QStringLiteral("Alle Dateien (*.*)")},
                                     this))
{
    ui->setupUi(this);
    setWindowTitle(ApplicationTitleText() + QStringLiteral(" - Unterschiede anzeigen"));
    ui->editOld->setText(oldFile);
    ui->editNew->setText(newFile);
    QHeaderView* header = ui->listChanges->header();
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setStretchLastSection(false);
    ui->listChanges->setTextElideMode(Qt::ElideNone);
    ConnectHandlers();
    // Both names must be filled in and exist, otherwise the dialog opens with its fields set and
    // waits for the button. The wrapper is needed because an exception from Compare would
    // otherwise leave the constructor.
    if (!oldFile.isEmpty() && !newFile.isEmpty() && QFileInfo::exists(oldFile) && QFileInfo::exists(newFile))
        ReportingErrors([this] { Compare(); });
}

// Defined here because unique_ptr needs the complete Ui type to delete it, and the header only
// declares that type.
DifferencesDialog::~DifferencesDialog() = default;

void DifferencesDialog::ConnectHandlers()
{
    connect(ui->buttonBrowseOld, &QPushButton::clicked, this, &DifferencesDialog::BrowseOldClick);
    connect(ui->buttonBrowseNew, &QPushButton::clicked, this, &DifferencesDialog::BrowseNewClick);
    // Qt does not support exceptions passing out of a slot, so Compare is wrapped here too.
    connect(ui->buttonCompare, &QPushButton::clicked, this, [this] { ReportingErrors([this] { Compare(); }); });
    connect(ui->buttonCopy, &QPushButton::clicked, this, &DifferencesDialog::CopyClick);
    connect(ui->buttonClose, &QPushButton::clicked, this, &QDialog::accept);
    // A drop only replaces the name in the field; the rows shown stay those of the last comparison
    // until the button is pressed.
    new FileDropTarget(ui->editOld, [this](const QString& name) { ui->editOld->setText(name); });
    new FileDropTarget(ui->editNew, [this](const QString& name) { ui->editNew->setText(name); });
}

// One file dialog serves both fields, so it is given the field's own name before each use. Leaving
// it without a choice keeps the field as it was.
void DifferencesDialog::Browse(QLineEdit* field)
{
    fileDialog_->SetFileName(field->text());
    if (fileDialog_->Execute())
        field->setText(fileDialog_->FileName());
}

void DifferencesDialog::BrowseOldClick()
{
    Browse(ui->editOld);
}

void DifferencesDialog::BrowseNewClick()
{
    Browse(ui->editNew);
}

void DifferencesDialog::Compare()
{
    // The earlier result goes first, so it cannot stand beside the new names if this run is
    // cancelled or fails.
    ui->listChanges->clear();
    ui->labelCounts->clear();
    ui->labelVerdict->clear();
    const std::string older = NativeName(ui->editOld->text());
    const std::string newer = NativeName(ui->editNew->text());
    auto add = [this](const QString& kind, const std::string& number, const QString& language, const QString& old,
                      const QString& now) {
        // Constructing the item with the tree as parent appends it and gives the tree ownership,
        // so clear() deletes it.
        auto* item = new QTreeWidgetItem(ui->listChanges);
        item->setText(0, kind);
        item->setText(1, Utf8(number));
        item->setText(2, language);
        item->setText(3, old);
        item->setText(4, now);
        for (int c = 3; c <= 4; ++c)
            item->setToolTip(c, item->text(c));
    };
    auto quoted = [](const std::string& text) { return QLatin1Char('"') + Utf8(text) + QLatin1Char('"'); };
    velmar::DiffSummary summary;
    std::int64_t translations = 0;
    // Declared before the lists that refer to it, and outside the try block, so it outlives every
    // callback.
    ProgressShown progress(this, QStringLiteral("Vergleiche …"));
    try {
        summary = velmar::DiffMessages(ListOf(older, progress), ListOf(newer, progress), [&](const velmar::MessageChange& change) {
            const QString kind = QString::fromUtf8(KindName(change.kind));
            switch (change.kind) {
            case velmar::MessageChange::Kind::Added:
                add(kind, change.number, {}, {}, Utf8(change.newText));
                break;
            case velmar::MessageChange::Kind::Removed:
                add(kind, change.number, {}, Utf8(change.oldText), {});
                break;
            case velmar::MessageChange::Kind::Changed:
                add(kind, change.number, {}, Utf8(change.oldText), Utf8(change.newText));
                break;
            case velmar::MessageChange::Kind::Repeated:
                // Both texts of the one list, with its name and lines.
                add(kind, change.number, {},
                    quoted(change.oldText) + QStringLiteral(" (Zeile ") + QString::number(change.firstLine) +
                        QLatin1Char(')'),
                    quoted(change.newText) + QStringLiteral(" (Zeile ") + QString::number(change.otherLine) +
                        QStringLiteral(", ") + QFileInfo(Utf8(change.path)).fileName() + QLatin1Char(')'));
                break;
            }
        });
        // A language that only one file has yields no rows and does not enter the counts.
        for (const std::string& code : CommonLanguages(older, newer)) {
            auto listOf = [&code, &progress](const std::string& path) {
                return velmar::DiffList{path, [path, code, &progress](const velmar::MessageSink& s) {
                                            return velmar::ReadTranslationFile(path, code, [&](const velmar::ListedMessage& m) {
                                                progress.Tick();
                                                s(m);
                                            });
                                        }};
            };
            // Only changed texts are summed: a message added or removed has already been counted
            // in the first pass.
            translations += velmar::DiffMessages(
                                listOf(older), listOf(newer),
                                [&](const velmar::MessageChange& c) {
                                    add(QString::fromUtf8("Übersetzung geändert"), c.number, Utf8(code),
                                        Utf8(c.oldText), Utf8(c.newText));
                                },
                                velmar::KindBit(velmar::MessageChange::Kind::Changed))
                                .changed;
        }
    } catch (const Cancelled&) {
        // Half a comparison is none: the list stays empty.
        ui->listChanges->clear();
        // The counts were cleared at the start and remain empty, so this word is all that is
        // shown.
        ui->labelVerdict->setText(QStringLiteral("abgebrochen"));
        return;
    } catch (const velmar::IoError& e) {
        throw std::runtime_error(WithFullStop(e.what()));
    }
    // Unchanged messages stay out of the sum, but repeated ones count: 2 added, 1 repeated and 1
    // translation give "4 Unterschiede".
    const std::int64_t differences = summary.added + summary.removed + summary.changed + summary.repeated + translations;
    QString counts = QString::number(summary.added) + QString::fromUtf8(" hinzugefügt, ") +
                     QString::number(summary.removed) + QStringLiteral(" entfernt, ") +
                     QString::number(summary.changed) + QString::fromUtf8(" geändert, ") +
                     QString::number(summary.repeated) + QStringLiteral(" doppelt mit anderem Text, ") +
                     QString::number(translations) +
                     QString::fromUtf8(translations == 1 ? " Übersetzung geändert, " : " Übersetzungen geändert, ") +
                     QString::number(summary.unchanged) + QStringLiteral(" gleich");
    for (const std::string& note : summary.notes)
        counts += QLatin1Char('\n') + Utf8(note);
    ui->labelCounts->setText(counts);
    ui->labelVerdict->setText(differences == 0 ? QStringLiteral("gleich")
                                               : QString::number(differences) +
                                                     QString::fromUtf8(differences == 1 ? " Unterschied"
                                                                                        : " Unterschiede"));
}

QString DifferencesDialog::ChangesText() const
{
    // Before any comparison the text is just the header line. A tab goes before each column except
    // the first, so empty cells, such as the language of a message row, keep their place.
    QString text;
    const QTreeWidgetItem* header = ui->listChanges->headerItem();
    for (int c = 0; c < header->columnCount(); ++c)
        text += (c ? QStringLiteral("\t") : QString()) + header->text(c);
    text += QLatin1Char('\n');
    for (int i = 0; i < ui->listChanges->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = ui->listChanges->topLevelItem(i);
        // A tab inside a text would split its cell.
        for (int c = 0; c < item->columnCount(); ++c)
            text += (c ? QStringLiteral("\t") : QString()) + QString(item->text(c)).replace(QLatin1Char('\t'), QLatin1Char(' '));
        text += QLatin1Char('\n');
    }
    return text;
}

void DifferencesDialog::CopyClick()
{
    QApplication::clipboard()->setText(ChangesText());
}

}  // namespace velmar
