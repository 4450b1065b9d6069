/*
 * Creates a DB source file from a message table. Whenever the table's name or the chosen sheet
 * changes, the table is read for its sheets, blocks and languages, which fill the lists and decide
 * whether the user has to type a block name. The create button checks the entries, reads the texts
 * in full and writes only when nothing was refused. On success the new file becomes the main
 * window's source and the dialog closes; otherwise it stays open with its entries.
 */
#include "ui/db_from_table.h"

#include <QFileInfo>
#include <QPushButton>

#include <string>

#include "base/file_names.h"
#include "base/numbers.h"
#include "base/same_file.h"
#include "export/table_texts.h"
#include "export/text_table.h"
#include "generator/fault_db.h"
#include "table/column_names.h"
#include "ui/application.h"
#include "ui/awl2op_main.h"
#include "ui/file_drop.h"
#include "ui/file_open_dialog.h"
#include "ui/globals.h"
#include "ui/message_boxes.h"
#include "ui/progress.h"
#include "ui/setting_fields.h"
#include "ui_db_from_table.h"

namespace velmar {

namespace {

// A list of the table's choices: preset where there is only one; with
// several, none until the user chooses.
void Fill(QComboBox* list, const std::vector<std::string>& items, const QString& preset = {})
{
    // Clearing and refilling can change the current index and so emit its signal; ReadChoices()
    // holds filling_ set meanwhile.
    list->clear();
    for (const std::string& item : items)
        list->addItem(QString::fromStdString(item));
    // A combo box selects the first item added to an empty list by itself, so the index is set
    // explicitly afterwards. With "de-DE" and "en-US", the preset "de-DE" is selected; without a
    // preset the index becomes -1 and Create() asks for a choice. A preset missing from the list
    // counts as none.
    if (!preset.isEmpty() && list->findText(preset) >= 0)
        list->setCurrentIndex(list->findText(preset));
    else
        list->setCurrentIndex(items.size() == 1 ? 0 : -1);
    list->setEnabled(!items.empty());
}

}  // namespace

DbFromTableDialog::DbFromTableDialog(QWidget* parent)
    : QDialog(parent),
      ui(std::make_unique<Ui::DbFromTableDialog>()),
      tableDialog_(new FileOpenDialog(QStringLiteral("TableDialog"),
                                      {QString::fromUtf8("Tabellen (*.csv *.xlsx *.json *.txt)"),
                                       QStringLiteral("Alle Dateien (*.*)")},
                                      this))
{
    ui->setupUi(this);
    setWindowTitle(ApplicationTitleText() + QStringLiteral(" - DB aus Tabelle erzeugen"));
    ui->editDbFile->setText(AwlFileName);
    // The lists as wide as the fields, whatever they hold.
    for (QComboBox* list : {ui->comboSheet, ui->comboTag, ui->comboLanguage})
        list->setSizePolicy(QSizePolicy::Expanding, list->sizePolicy().verticalPolicy());
    ConnectHandlers();
    // With no table named yet, this empties and disables the lists, enables the block name and
    // hides the state label, before the height is taken from the size hint.
    ReadChoices({});
    resize(qMax(width(), 560), sizeHint().height());
}

DbFromTableDialog::~DbFromTableDialog() = default;

void DbFromTableDialog::ConnectHandlers()
{
    connect(ui->editTable, &QLineEdit::editingFinished, this, &DbFromTableDialog::TableEdited);
    connect(ui->comboSheet, &QComboBox::currentIndexChanged, this, &DbFromTableDialog::SheetChosen);
    connect(ui->buttonBrowseTable, &QPushButton::clicked, this, &DbFromTableDialog::BrowseTableClick);
    connect(ui->buttonBrowseDbFile, &QPushButton::clicked, this, &DbFromTableDialog::BrowseDbFileClick);
    connect(ui->buttonCreate, &QPushButton::clicked, this, &DbFromTableDialog::CreateClick);
    connect(ui->buttonCancel, &QPushButton::clicked, this, &QDialog::reject);
    // A table dropped on the dialog or its field is taken as if chosen.
    new FileDropTarget(this, [this](const QString& fileName) { TakeTable(fileName); });
    // A line edit handles drops of its own, so it gets a target besides the dialog's.
    new FileDropTarget(ui->editTable, [this](const QString& fileName) { TakeTable(fileName); });
}

void DbFromTableDialog::TakeTable(const QString& fileName)
{
    // setText() does not emit editingFinished, so the reading has to be started by hand.
    ui->editTable->setText(fileName);
    TableEdited();
}

void DbFromTableDialog::TableEdited()
{
    // The signal can come without a change of the text; reading again would reset the user's
    // choices in the lists.
    if (ui->editTable->text() != readTable_)
        ReadChoices({});
}

void DbFromTableDialog::SheetChosen()
{
    // Without the filling_ check, ReadChoices() would call itself through the signals of the list
    // it is filling.
    if (!filling_ && ui->comboSheet->currentIndex() >= 0)
        ReadChoices(ui->comboSheet->currentText());
}

void DbFromTableDialog::ReadChoices(const QString& sheet)
{
    // Stored before the reading, so a table that fails is not read again until its name changes.
    readTable_ = ui->editTable->text();
    filling_ = true;
    velmar::TableChoices choices;
    QString state;
    if (!readTable_.isEmpty()) {
        try {
            choices = velmar::ChoicesOf(NativeName(readTable_), NativeName(sheet));
        } catch (const std::exception& e) {
            // The reason goes to the label instead of a box. The choices stay empty, so the lists
            // are disabled and the block name can be typed.
            state = QString::fromUtf8(e.what());
        }
    }
    // Without a sheet chosen, the one a reading takes: the discrete alarms', else the first.
    QString presetSheet = sheet;
    if (presetSheet.isEmpty() && !choices.sheets.empty()) {
        presetSheet = QString::fromStdString(choices.sheets.front());
        for (const std::string& name : choices.sheets)
            if (velmar::IsDiscreteSheet(name))
                presetSheet = QString::fromStdString(name);
    }
    Fill(ui->comboSheet, choices.sheets, presetSheet);
    Fill(ui->comboTag, choices.blocks);
    // With several languages German is preselected if present; "en-US" and "fr-FR" alone leave the
    // choice open.
    Fill(ui->comboLanguage, choices.languages, choices.languages.size() == 1 ? QString() : QStringLiteral("de-DE"));
    // From here the block name comes either from the table or from the field, and Create() follows
    // the same flag.
    tableNamesBlock_ = !choices.blocks.empty();
    ui->editBlockName->setEnabled(!tableNamesBlock_);
    ui->labelTableState->setText(state);
    ui->labelTableState->setVisible(!state.isEmpty());
    filling_ = false;
}

void DbFromTableDialog::BrowseTableClick()
{
    tableDialog_->SetFileName(ui->editTable->text());
    if (tableDialog_->Execute())
        TakeTable(tableDialog_->FileName());
}

void DbFromTableDialog::BrowseDbFileClick()
{
    FileOpenDialog* dialog = Form1->OpenDialog1();
    dialog->SetFileName(ui->editDbFile->text());
    // Only the field changes here; AwlFileName stays as it is until the DB is written.
    if (dialog->Execute())
        ui->editDbFile->setText(dialog->FileName());
}

void DbFromTableDialog::CreateClick()
{
    // An error raised in Create() is shown in a box and skips accept(), so the dialog stays open.
    ReportingErrors([this] {
        if (Create())
            accept();
    });
}

bool DbFromTableDialog::Create()
{
    // The name may not have been read yet. Reading it now makes the checks below look at this
    // table's choices, not the previous one's.
    TableEdited();
    const QString table = ui->editTable->text();
    const QString dbFile = ui->editDbFile->text();
    if (table.isEmpty()) {
        ShowMessage(QString::fromUtf8("Bitte zuerst die Tabelle wählen !"));
        return false;
    }
    if (dbFile.isEmpty()) {
        ShowMessage(QString::fromUtf8("Bitte die AWL-Datei angeben, die erzeugt wird !"));
        return false;
    }
    // Only an open choice among several stops here; an empty list or a single, preselected entry
    // passes.
    if (ui->comboTag->count() > 1 && ui->comboTag->currentIndex() < 0) {
        ShowMessage(QString::fromUtf8("Die Tabelle hält mehrere Bausteine: bitte einen wählen !"));
        return false;
    }
    if (ui->comboLanguage->count() > 1 && ui->comboLanguage->currentIndex() < 0) {
        ShowMessage(QString::fromUtf8("Die Tabelle hält mehrere Sprachen: bitte eine wählen !"));
        return false;
    }
    // Writing the DB would otherwise replace the very table it is made from.
    if (velmar::SameFile(NativeName(table), NativeName(dbFile))) {
        ShowMessage(dbFile + QString::fromUtf8(" ist die Tabelle, aus der die Texte kommen; der DB braucht eine "
                                               "eigene Datei."));
        return false;
    }
    std::string typedName;
    if (!tableNamesBlock_) {
        if (ui->editBlockName->text().trimmed().isEmpty()) {
            ShowMessage(QString::fromUtf8("Die Tabelle nennt keinen Baustein: bitte den Namen des DB angeben !"));
            return false;
        }
        // The call returns the fault, if there is one, and leaves the name to use in typedName.
        if (const auto fault = velmar::BlockNameFault(ui->editBlockName->text().toStdString(), typedName)) {
            ShowMessage(QStringLiteral("Name des DB: ") + QString::fromStdString(*fault));
            return false;
        }
    }
    if (velmar::FileExists(NativeName(dbFile)) &&
        !MessageDlgConfirm(dbFile + QString::fromUtf8(" existiert schon, Überschreiben ?")))
        return false;

    // Fields without a selection keep their defaults, as with a table that names no language.
    velmar::TextChoice choice;
    if (ui->comboLanguage->currentIndex() >= 0)
        choice.language = ui->comboLanguage->currentText().toStdString();
    if (ui->comboTag->currentIndex() >= 0)
        choice.block = ui->comboTag->currentText().toStdString();
    const std::string sheet = ui->comboSheet->currentIndex() >= 0 ? NativeName(ui->comboSheet->currentText())
                                                                   : std::string();
    // A long table shows its progress; cancelled, nothing is written.
    velmar::TableTexts read;
    // Cancelling is caught here because ReportingErrors() would show it as an error. The progress
    // display ends with the try block, before any box below opens.
    try {
        ProgressShown progress(this, QStringLiteral("Tabelle wird gelesen …"));
        read = velmar::ReadTableTexts(NativeName(table), sheet, choice, std::nullopt, [&progress] { progress.Tick(); });
    } catch (const Cancelled&) {
        return false;
    }
    if (!read.error.empty()) {
        ShowErrorBox(WithField(QString::fromStdString(read.error), read.wanted));
        return false;
    }
    velmar::CheckedTexts& checked = read.checked;
    std::string name = typedName;
    // A block name found in the reading replaces the typed one, even if the first look at the
    // table found none.
    if (tableNamesBlock_ || !read.block.empty()) {
        name.clear();
        if (const auto fault = velmar::BlockNameFault(read.block, name)) {
            // A bad block name joins the rows' refusals, so that the user sees them in one list.
            // Each added entry must also raise refusalCount, which the "weitere" line is worked
            // out from.
            checked.refusals.push_back("Spalte Baustein: " + *fault);
            ++checked.refusalCount;
        }
    }
    if (checked.texts.empty() && checked.refusals.empty()) {
        checked.refusals.push_back("keine Meldung in der Tabelle");
        ++checked.refusalCount;
    }
    if (!checked.refusals.empty()) {
        QStringList lines;
        for (const std::string& refusal : checked.refusals)
            lines << QString::fromStdString(NativeName(table) + ": " + refusal);
        // The count can exceed the reasons kept: 250 refusals with 100 kept add the line "… und
        // 150 weitere".
        const auto kept = static_cast<std::int64_t>(checked.refusals.size());
        if (checked.refusalCount > kept)
            lines << QStringLiteral("… und ") + QString::number(checked.refusalCount - kept) +
                         QStringLiteral(" weitere");
        // A single refusal stops the whole write; no partial DB is made from the remaining rows.
        ShowErrorList(QStringLiteral("Nichts geschrieben"), lines);
        return false;
    }
    bool keptPrevious = false;
    const std::int32_t result = velmar::WriteFaultDbKeepingMessages(NativeName(dbFile), name, checked.length,
                                                                    checked.texts, keptPrevious);
    // Shown before the result is looked at, so the user learns of the kept file even if the
    // writing failed.
    if (keptPrevious)
        Form1->ShowPreviousKept(dbFile);
    // The result is the index of its message, 0 being success. at() throws for a number outside
    // the table, and CreateClick() gets that reported.
    if (result != 0) {
        ShowMessage(QStringLiteral("Fehler : ") +
                    FromCp1252(std::string(velmar::DbResultText.at(static_cast<std::size_t>(result)))));
        return false;
    }
    // The block written becomes the source, as the generator's does.
    AwlFileName = dbFile;
    QString text = dbFile + QStringLiteral("  ") + FromCp1252(std::string(velmar::DbResultText[0]));
    for (const std::string& note : read.notes)
        text += QStringLiteral("\nHinweis: ") + QString::fromStdString(note);
    ShowMessage(text);
    return true;
}

}  // namespace velmar
