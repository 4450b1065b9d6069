#include "ui/awl2op_main.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QResizeEvent>
#include <QTextDocument>
#include <QTextOption>
#include <QTimer>

#include "base/file_names.h"
#include "generator/fault_db.h"
#include "ui/Unit3.h"
#include "ui/about.h"
#include "ui/application.h"
#include "ui/design_fonts.h"
#include "ui/file_drop.h"
#include "ui/file_open_dialog.h"
#include "ui/genawl.h"
#include "ui/globals.h"
#include "ui/message_boxes.h"
#include "ui/pictures.h"
#include "ui/visible_focus.h"
#include "ui_awl2op_main.h"

namespace velmar {

namespace {

constexpr int kTimerInterval = 1000;
// The name fields' width in the design, at the window's smallest.
constexpr int kDesignedNameWidth = 409;

QString ParamStr(const QStringList& commandLine, int index)
{
    return commandLine.value(index);
}

void CenterLines(QTextDocument* document)
{
    QTextOption option = document->defaultTextOption();
    option.setAlignment(Qt::AlignHCenter);
    document->setDefaultTextOption(option);
}

}  // namespace

TForm1::TForm1(const QStringList& commandLine, QWidget* parent)
    : QMainWindow(parent),
      ui(std::make_unique<Ui::TForm1>()),
      openDialog1_(new FileOpenDialog(QStringLiteral("OpenDialog1"),
                                      {QStringLiteral("Anweisungsliste (*.awl)"),
                                       QStringLiteral("alle Dateien (*.*)")},
                                      this)),
      openDialog2_(new FileOpenDialog(QStringLiteral("OpenDialog2"),
                                      {QStringLiteral("Textdateien (*.txt)"),
                                       QStringLiteral("Alle Dateien (*.*)")},
                                      this)),
      timer1_(new QTimer(this))
{
    ui->setupUi(this);
    setWindowTitle(ApplicationTitleText());
    ApplyDesignFonts(this);
    CenterLines(ui->Memo1->document());
    ui->BitBtn1->setIcon(CloseDoorIcon());
    ui->Label2->adjustSize();  // sized to its text in whatever font stands in
    resize(minimumSizeHint());
    ConnectHandlers();
    // A file dropped on the window becomes the source, as if chosen.
    new FileDropTarget(this, [this](const QString& fileName) {
        TakeSource(fileName);
        ShowNames();
    });
    FormCreate(commandLine);
    timer1_->setObjectName(QStringLiteral("Timer1"));
    timer1_->setInterval(kTimerInterval);
    timer1_->start();
    ui->BitBtn1->setFocus();
    connect(qApp, &QApplication::focusChanged, this, &TForm1::ShowEnterButton);
    ShowEnterButton();
}

TForm1::~TForm1()
{
    // The children go after this object: their focus changes must not reach it.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
}

FileOpenDialog* TForm1::OpenDialog1() const
{
    return openDialog1_;
}

void TForm1::ConnectHandlers()
{
    connect(timer1_, &QTimer::timeout, this, &TForm1::Timer1Timer);
    connect(ui->Oeffnen1, &QAction::triggered, this, &TForm1::Oeffnen1Click);
    connect(ui->VelmarDateiangeben1, &QAction::triggered, this, &TForm1::VelmarDateiangeben1Click);
    connect(ui->Schliessen1, &QAction::triggered, this, &TForm1::Schliessen1Click);
    connect(ui->Beenden1, &QAction::triggered, this, &TForm1::Beenden1Click);
    // The conversion can fail with an I/O error: it ends at the handler's edge.
    connect(ui->OBFileerzeugen1, &QAction::triggered, this,
            [this] { ReportingErrors([this] { OBFileerzeugen1Click(); }); });
    connect(ui->AWLQuelleerzeugen1, &QAction::triggered, this, &TForm1::AWLQuelleerzeugen1Click);
    // Reading the source or writing the table can fail with an I/O error.
    connect(ui->actionCheckSource, &QAction::triggered, this,
            [this] { ReportingErrors([this] { CheckSourceClick(); }); });
    connect(ui->actionExportList, &QAction::triggered, this,
            [this] { ReportingErrors([this] { ExportListClick(); }); });
    connect(ui->actionDbFromTable, &QAction::triggered, this, &TForm1::DbFromTableClick);
    connect(ui->actionDifferences, &QAction::triggered, this, &TForm1::DifferencesClick);
    connect(ui->Bedienungsanleitung1, &QAction::triggered, this, &TForm1::Bedienungsanleitung1Click);
    connect(ui->About1, &QAction::triggered, this, &TForm1::About1Click);
    connect(ui->Info1, &QAction::triggered, this, &TForm1::Info1Click);
    connect(ui->Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(ui->Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
    connect(ui->Button3, &QPushButton::clicked, this, [this] { ReportingErrors([this] { Button3Click(); }); });
    connect(ui->BitBtn1, &QPushButton::clicked, this, &TForm1::BitBtn1Click);
}

void TForm1::FormCreate(const QStringList& commandLine)
{
    AwlFileName.clear();
    OpFileName.clear();
    OpFileName = ParamStr(commandLine, 2);
    // A source named alone (an "open with", the desktop entry's %f) gets
    // its import name as from the dialog, so that it converts at once.
    if (!ParamStr(commandLine, 1).isEmpty())
        TakeSource(ParamStr(commandLine, 1));
    ShowNames();
}

void TForm1::Timer1Timer()
{
    ShowNames();
    const bool bothNamed = !AwlFileName.isEmpty() && !OpFileName.isEmpty();
    ui->OBFileerzeugen1->setEnabled(bothNamed);
    // Focused and disabled, the button hands the focus to the one Enter
    // then presses.
    SetEnabledKeepingFocus(ui->Button3, bothNamed, ui->Button1);
    // The commands on the source alone need its name only.
    ui->actionCheckSource->setEnabled(!AwlFileName.isEmpty());
    ui->actionExportList->setEnabled(!AwlFileName.isEmpty());
    PaintPendingNow();
}

void TForm1::Oeffnen1Click()
{
    if (openDialog1_->Execute())
        TakeSource(openDialog1_->FileName());
}

void TForm1::TakeSource(const QString& fileName)
{
    AwlFileName = fileName;
    if (OpFileName.isEmpty())
        OpFileName = QString::fromStdString(velmar::WithTxtExtension(NativeName(AwlFileName)));
}

void TForm1::VelmarDateiangeben1Click()
{
    openDialog2_->SetInitialDir(QDir::currentPath());
    openDialog2_->SetFileName(OpFileName);
    if (openDialog2_->Execute())
        OpFileName = openDialog2_->FileName();
}

void TForm1::Schliessen1Click()
{
    AwlFileName.clear();
    OpFileName.clear();
}

void TForm1::Beenden1Click()
{
    close();
}

void TForm1::AWLQuelleerzeugen1Click()
{
    Form2->exec();
}

void TForm1::Bedienungsanleitung1Click()
{
    Form3->show();
    Form3->raise();
    Form3->activateWindow();
}

void TForm1::About1Click()
{
    ShowMessage(AboutText());
}

void TForm1::Info1Click()
{
    ShowMessage(AuthorText());
}

void TForm1::Button1Click()
{
    Oeffnen1Click();
}

void TForm1::Button2Click()
{
    VelmarDateiangeben1Click();
}

void TForm1::Button3Click()
{
    OBFileerzeugen1Click();
}

void TForm1::BitBtn1Click()
{
    Beenden1Click();
}

QPushButton* TForm1::EnterButton() const
{
    QWidget* focus = focusWidget();
    if (focus == ui->Memo1)
        return nullptr;
    auto* button = qobject_cast<QPushButton*>(focus);
    return button && button->isEnabled() ? button : ui->Button1;
}

void TForm1::ShowEnterButton()
{
    QPushButton* enter = EnterButton();
    for (QPushButton* button : {ui->Button1, ui->Button2, ui->Button3, ui->BitBtn1})
        button->setDefault(button == enter);
}

// Enter clicks EnterButton(); Esc clicks the cancel button BitBtn1. The memo
// keeps both keys to itself.
void TForm1::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (!enter && key != Qt::Key_Escape) {
        QMainWindow::keyPressEvent(event);
        return;
    }
    if (focusWidget() == ui->Memo1)
        return;
    QPushButton* button = enter ? EnterButton() : ui->BitBtn1;
    if (button && button->isEnabled())
        button->click();
}

void TForm1::closeEvent(QCloseEvent* event)
{
    QMainWindow::closeEvent(event);
    if (event->isAccepted())
        emit Closed();
}

namespace {

// A long name shows its end, where the file's own name stands; the whole
// name is the tooltip.
void ShowName(QLabel* field, const QString& name)
{
    const int room = field->contentsRect().width() - 2 * field->margin() - qMax(field->indent(), 0) - 2;
    field->setText(field->fontMetrics().horizontalAdvance(name) <= room
                       ? name
                       : field->fontMetrics().elidedText(name, Qt::ElideLeft, room));
    field->setToolTip(name);
}

}  // namespace

void TForm1::ShowNames()
{
    ShowName(ui->quelle, AwlFileName);
    ShowName(ui->ziel, OpFileName);
}

// The name fields grow with the window, keeping the design's margin.
void TForm1::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    const int right = ui->clientArea->minimumWidth() - (ui->quelle->x() + kDesignedNameWidth);
    for (QLabel* field : {ui->quelle, ui->ziel})
        field->resize(qMax(kDesignedNameWidth, ui->clientArea->width() - field->x() - right), field->height());
    ShowNames();
}

void TForm1::ShowStatus(const QString& text)
{
    ui->Label1->setText(text);
}

void TForm1::ShowPreviousKept(const QString& fileName)
{
    const QString kept = QString::fromStdString(velmar::PreviousVersionName(NativeName(fileName)));
    ShowStatus(QStringLiteral("vorherige Fassung in ") + QFileInfo(kept).fileName());
    PaintPendingNow();
}

void TForm1::PaintPendingNow()
{
    // Qt collects a window's pending paints in one posted update request;
    // delivering just that paints them without touching any other event.
    QCoreApplication::sendPostedEvents(this, QEvent::UpdateRequest);
}

}  // namespace velmar
