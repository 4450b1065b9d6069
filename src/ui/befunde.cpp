/*
 * Fills one dialog from three kinds of list: the checker's findings, translations to review, and
 * plain lines that may carry a file and line number. Each constructor sets the summary label,
 * writes its entries into the same three-column tree, sizes the columns and connects the buttons.
 * The tree is then the only store of the data: copying reads the text back from the label and the
 * rows, so whatever a constructor puts there is also what reaches the clipboard.
 */
#include "ui/befunde.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QHeaderView>
#include <QRegularExpression>

#include "ui/message_boxes.h"
#include "ui_befunde.h"

namespace velmar {

namespace {

// Only exactly 1 takes the singular: 0 gives "0 Befunde", 1 gives "1 Befund".
QString Counted(qint64 n, const char* one, const char* many)
{
    return QString::number(n) + QLatin1Char(' ') + QString::fromUtf8(n == 1 ? one : many);
}

// The window's words for the checker's codes; the codes themselves stay
// what the command line and its JSON give, where scripts rely on them.
struct CodeName {
    // Both members point at string literals, so the table can be constexpr and nothing has to be
    // freed. The names hold umlauts and must be read as UTF-8.
    const char* code;
    const char* name;
};
constexpr CodeName kCodeNames[] = {
    {"lf-line-ends", "Zeilenende nur LF"},
    {"no-struct", "STRUCT fehlt"},
    {"no-end-struct", "END_STRUCT fehlt"},
    {"utf8-source", "Quelle in UTF-8"},
    {"number-in-comment", "Nummer im Kommentar"},
    {"duplicate-number", "Nummer doppelt"},
    {"number-format", "Nummer ungültig"},
    {"positional-number", "Nummer aus Position"},
    {"panel-without-number", "Keine Stoer_-Nummer"},
    {"number-position", "Nummer passt nicht zur Adresse"},
    {"empty-text", "Text leer"},
    {"placeholder-text", "Text Platzhalter"},
    {"quote-in-text", "Anführungszeichen"},
    {"lf-in-text", "Zeilenvorschub im Text"},
    {"nul-in-text", "Nullbyte im Text"},
};

// A code this table does not know yet is shown as it is.
QString CodeName(const std::string& code)
{
    // The function hides the struct of the same name from here on, so the table has to stand above
    // it, and the loop uses auto. The comparison is by content, since code is a std::string.
    for (const auto& entry : kCodeNames)
        if (code == entry.code)
            return QString::fromUtf8(entry.name);
    return QString::fromStdString(code);
}

}  // namespace

// Columns here are the source line, the German name of the code and the finding's text.
FindingsDialog::FindingsDialog(const QString& sourceName, const velmar::SourceCheck& check, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::FindingsDialog>())
{
    ui->setupUi(this);
    setWindowTitle(ApplicationTitleText() + QStringLiteral(" - Quelle prüfen"));
    const QString count = Counted(check.messages, "Meldung", "Meldungen");
    ui->labelSummary->setText(sourceName + QStringLiteral(": ") + count + QStringLiteral(", ") +
                        Counted(static_cast<qint64>(check.findings.size()), "Befund", "Befunde"));
    for (const velmar::CheckFinding& finding : check.findings) {
        // Constructing the item with the tree as parent appends it and hands its ownership to the
        // tree.
        auto* item = new QTreeWidgetItem(ui->listFindings);
        item->setText(0, QString::number(finding.line));
        item->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
        item->setText(1, CodeName(finding.code));
        item->setText(2, QString::fromUtf8(finding.text.c_str()));
        item->setToolTip(2, item->text(2));  // the whole text where the column cuts it
    }
    if (check.findings.empty()) {
        // A note across the whole row, not a finding: nothing to select or
        // to put the focus on, in the list's usual text colour.
        auto* item = new QTreeWidgetItem(ui->listFindings);
        item->setText(0, QStringLiteral("Keine Befunde"));
        // Without flags the item counts as disabled and would be drawn greyed; the brush set next
        // restores the normal text colour.
        item->setFlags(Qt::NoItemFlags);
        item->setForeground(0, ui->listFindings->palette().brush(QPalette::Active, QPalette::Text));
        // This works only once the item is in the tree. It also marks the row as a note for
        // FindingsText(), which then copies its first column alone.
        item->setFirstColumnSpanned(true);
        ui->listFindings->setFocusPolicy(Qt::NoFocus);
    }
    FitColumns();
    connect(ui->buttonCopy, &QPushButton::clicked, this, &FindingsDialog::CopyClick);
    connect(ui->buttonClose, &QPushButton::clicked, this, &FindingsDialog::CloseClick);
}

FindingsDialog::FindingsDialog(const QString& sourceName, const QStringList& reviews, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::FindingsDialog>())
{
    ui->setupUi(this);
    setWindowTitle(ApplicationTitleText() + QString::fromUtf8(" - Übersetzungen prüfen"));
    ui->labelSummary->setText(sourceName + QStringLiteral(": ") +
                        Counted(reviews.size(), "Hinweis", "Hinweise") + QString::fromUtf8(" zu den Übersetzungen"));
    // The first column holds message numbers here, not source lines, so its heading changes.
    ui->listFindings->headerItem()->setText(0, QStringLiteral("Meldung"));
    for (const QString& review : reviews) {
        auto* item = new QTreeWidgetItem(ui->listFindings);
        // "Meldung 2: …" gives the number; a vanished row names its list.
        const QString number = review.startsWith(QStringLiteral("Meldung "))
                                   ? review.section(QLatin1Char(':'), 0, 0).mid(8)
                                   : QString();
        // "Meldung 2: Text" is cut at the first colon to "Meldung 2", and mid(8) drops the eight
        // characters of "Meldung ", leaving "2". Other reviews leave the column empty; the whole
        // review stands in the third column either way.
        item->setText(0, number);
        item->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
        item->setText(1, QString::fromUtf8("Zu prüfen"));
        item->setText(2, review);
        item->setToolTip(2, review);
    }
    FitColumns();
    connect(ui->buttonCopy, &QPushButton::clicked, this, &FindingsDialog::CopyClick);
    connect(ui->buttonClose, &QPushButton::clicked, this, &FindingsDialog::CloseClick);
}

FindingsDialog::FindingsDialog(const QString& title, const QString& summary, const QStringList& lines, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::FindingsDialog>())
{
    ui->setupUi(this);
    setWindowTitle(ApplicationTitleText() + QStringLiteral(" - ") + title);
    ui->labelSummary->setText(summary);
    ui->listFindings->headerItem()->setText(1, QStringLiteral("Datei"));
    // Compiled once and shared by later dialogs. The file part is optional and lazy, so it ends at
    // the first ": Zeile N: ". "C:/t/a.csv: Zeile 12: Text fehlt" gives "C:/t/a.csv", "12" and
    // "Text fehlt"; the colon after the drive letter does not split it.
    static const QRegularExpression kRow(QStringLiteral("^(?:(.+?): )?Zeile (\\d+): (.*)$"));
    for (const QString& line : lines) {
        auto* item = new QTreeWidgetItem(ui->listFindings);
        const QRegularExpressionMatch row = kRow.match(line);
        if (row.hasMatch()) {
            item->setText(0, row.captured(2));
            // The column shows the bare file name, the tooltip the path as given. Without a file
            // part both are empty.
            item->setText(1, QFileInfo(row.captured(1)).fileName());
            item->setToolTip(1, row.captured(1));
            item->setText(2, row.captured(3));
        } else {
            item->setText(2, line);
        }
        item->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
        item->setToolTip(2, item->text(2));
    }
    FitColumns();
    connect(ui->buttonCopy, &QPushButton::clicked, this, &FindingsDialog::CopyClick);
    connect(ui->buttonClose, &QPushButton::clicked, this, &FindingsDialog::CloseClick);
}

// Defined here because the header only declares Ui::FindingsDialog, and unique_ptr needs the
// complete type to delete it.
FindingsDialog::~FindingsDialog() = default;

void FindingsDialog::FitColumns()
{
    QHeaderView* header = ui->listFindings->header();
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    // A stretched last section would take the width left over instead of its text's width, and
    // long texts would be cut rather than scrolled to.
    header->setStretchLastSection(false);
    ui->listFindings->setTextElideMode(Qt::ElideNone);
    ui->listFindings->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

QString FindingsDialog::FindingsText() const
{
    QString text = ui->labelSummary->text() + QLatin1Char('\n');
    for (int i = 0; i < ui->listFindings->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = ui->listFindings->topLevelItem(i);
        if (item->isFirstColumnSpanned()) {
            text += item->text(0) + QLatin1Char('\n');
            continue;
        }
        text += item->text(0) + QLatin1Char('\t') + item->text(1) + QLatin1Char('\t') + item->text(2) +
                QLatin1Char('\n');
    }
    return text;
}

void FindingsDialog::CopyClick()
{
    QApplication::clipboard()->setText(FindingsText());
}

void FindingsDialog::CloseClick()
{
    accept();
}

}  // namespace velmar
