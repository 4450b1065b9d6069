#include "ui/genawl.h"

#include <QApplication>
#include <QFont>
#include <QKeyEvent>
#include <QPalette>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QShowEvent>
#include <QStringList>
#include <QTextDocument>
#include <QTextOption>

#include <cstdint>
#include <string>

#include "base/file_names.h"
#include "base/numbers.h"
#include "generator/fault_db.h"
#include "ui/application.h"
#include "ui/awl2op_main.h"
#include "ui/design_fonts.h"
#include "ui/file_drop.h"
#include "ui/file_open_dialog.h"
#include "ui/globals.h"
#include "ui/message_boxes.h"
#include "ui/pictures.h"
#include "ui/visible_focus.h"
#include "ui_genawl.h"

namespace velmar {

namespace {

// The instructions, line by line; lines 2, 4 and 7 end in a blank.
const char* const kInstructions[] = {
    "Hier wird ein neuer (leerer) Störmelde-DB im AWL Format erzeugt.",
    "Leer bedeutet, dass die Kommentarfelder mit einem Standardstring ",
    "vorbelegt sind.",
    "Bitte geben Sie den Name des DB (z.B. DB13), die Länge und den ",
    "Dateinamen für die Ausgabe an.",
    "Geben sie die Länge in Worten ein.",
    "Richten Sie sich nach der Anzahl der Meldungen, die Ihr ",
    "OP verarbeiten kann.",
};

const char* const kTitle = "Velmar 2.0 Störmelde-DB Generator";

// The designed face is narrower than the faces found here. A text box's
// font is narrowed first (down to 75 %), then made smaller a pixel at a time,
// until the whole text fits the box without scrolling, as in the design.
template <class TextBox>
bool FitsInBox(TextBox* box, const QFont& font)
{
    const int frame = 2 * box->frameWidth();
    QTextDocument trial;
    trial.setDocumentMargin(box->document()->documentMargin());
    trial.setDefaultFont(font);
    trial.setPlainText(box->toPlainText());
    trial.setTextWidth(box->width() - frame);
    return trial.size().height() <= box->height() - frame;
}

template <class TextBox>
void FitFontToBox(TextBox* box)
{
    QFont font = box->font();
    for (int pixels = font.pixelSize(); pixels >= 8; --pixels) {
        font.setPixelSize(pixels);
        for (int stretch = QFont::Unstretched; stretch >= 75; stretch -= 5) {
            font.setStretch(stretch);
            if (FitsInBox(box, font)) {
                box->setFont(font);
                return;
            }
        }
    }
}

QString FromResultTable(std::int32_t result)
{
    return FromCp1252(std::string(velmar::DbResultText.at(static_cast<std::size_t>(result))));
}

}  // namespace

TForm2::TForm2(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint),
      ui(std::make_unique<Ui::TForm2>())
{
    ui->setupUi(this);
    setAttribute(Qt::WA_QuitOnClose, false);
    ScrollWhenSmall();
    move(220, 183);
    SetFonts();
    SetColours();
    SetTexts();
    SetButtons();
    ConnectHandlers();
    Timer1.setObjectName(QStringLiteral("Timer1"));
    Timer1.setInterval(1000);
    Timer1.start();
    connect(qApp, &QApplication::focusChanged, this, &TForm2::ShowEnterButton);
    ShowEnterButton();
}

TForm2::~TForm2()
{
    // The children go after this object: their focus changes must not reach it.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
}


// The controls stand where the design puts them: the dialog is no smaller
// than that, and where a window manager makes it smaller all the same, it
// scrolls like the quick guide instead of cutting them.
void TForm2::ScrollWhenSmall()
{
    QList<QWidget*> chain;
    for (QWidget* w = nextInFocusChain(); w != this; w = w->nextInFocusChain())
        if (w->parentWidget() == this)
            chain << w;
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("ClientArea"));
    for (QWidget* control : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const bool shown = !control->isHidden();
        control->setParent(page);
        control->setVisible(shown);
    }
    page->setFixedSize(size());
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("ScrollBox"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidget(page);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
    for (int i = 1; i < chain.size(); ++i)
        setTabOrder(chain[i - 1], chain[i]);
    setMinimumSize(size());
}

void TForm2::SetFonts()
{
    ApplyDesignFonts(this);
    // Labels are as wide as their text in whatever face was found.
    for (QLabel* label : {ui->Label1, ui->Label2, ui->Label3})
        label->adjustSize();
}

void TForm2::SetColours()
{
    QPalette window = palette();
    window.setColor(QPalette::Window, QColor(172, 210, 213));
    setPalette(window);

    QPalette title = ui->Memo2->palette();
    title.setColor(QPalette::Base, QColor(10, 213, 4));
    ui->Memo2->setPalette(title);

    QPalette instructions = ui->Memo1->palette();
    instructions.setColor(QPalette::Base, Qt::white);
    ui->Memo1->setPalette(instructions);
}

void TForm2::SetTexts()
{
    QStringList lines;
    for (const char* line : kInstructions)
        lines << QString::fromUtf8(line);
    ui->Memo1->setPlainText(lines.join(QLatin1Char('\n')));

    ui->Memo2->document()->setDocumentMargin(2);
    ui->Memo2->document()->setDefaultTextOption(QTextOption(Qt::AlignHCenter));
    ui->Memo2->setPlainText(QString::fromUtf8(kTitle));

    // Read-only boxes still let the text be selected and walked by keyboard.
    const auto flags = Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard;
    ui->Memo1->setTextInteractionFlags(flags);
    ui->Memo2->setTextInteractionFlags(flags);
    ui->Memo1->installEventFilter(this);
    ui->Memo2->installEventFilter(this);
}

void TForm2::SetButtons()
{
    ui->BitBtn2->setIcon(CheckMarkIcon());
    ui->BitBtn1->setIcon(CloseDoorIcon());
}

void TForm2::ConnectHandlers()
{
    connect(&Timer1, &QTimer::timeout, this, &TForm2::Timer1Timer);
    connect(ui->Edit2, &QLineEdit::textChanged, this, &TForm2::Edit2Change);
    // A file dropped on the name field becomes its name, as if typed.
    new FileDropTarget(ui->Edit2, [this](const QString& fileName) { ui->Edit2->setText(fileName); });
    connect(ui->Button1, &QPushButton::clicked, this, &TForm2::Button1Click);
    connect(ui->BitBtn2, &QPushButton::clicked, this, [this] { ReportingErrors([this] { BitBtn2Click(); }); });
    // BitBtn1 has no handler: it ends the modal showing with result 1.
    connect(ui->BitBtn1, &QPushButton::clicked, this, [this] { done(1); });
}

void TForm2::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Fitting the texts lays them out many times over: done when the dialog
    // is first shown, not while the program starts.
    if (!textsFitted_) {
        FitFontToBox(ui->Memo1);
        FitFontToBox(ui->Memo2);
        textsFitted_ = true;
    }
    // A window restored from the task bar is not shown anew.
    if (!event->spontaneous())
        FormShow();
    ShowEnterButton();
}

void TForm2::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Cancel)) {
        ui->BitBtn1->click();
        return;
    }
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        QPushButton* button = EnterButton();
        if (button && button->isEnabled())
            button->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

QPushButton* TForm2::EnterButton() const
{
    QWidget* focus = focusWidget();
    if (focus == ui->Memo1 || focus == ui->Memo2)
        return nullptr;
    auto* button = qobject_cast<QPushButton*>(focus);
    return button && button->isEnabled() ? button : ui->BitBtn2;
}

void TForm2::ShowEnterButton()
{
    QPushButton* enter = EnterButton();
    for (QPushButton* button : {ui->BitBtn1, ui->Button1, ui->BitBtn2})
        if (button != enter)
            button->setDefault(false);
    // Last: in a dialog, a default button takes that look from the others.
    if (enter)
        enter->setDefault(enter->isEnabled());
}

bool TForm2::eventFilter(QObject* watched, QEvent* event)
{
    // The text boxes keep Enter and Esc to themselves.
    if ((watched == ui->Memo1 || watched == ui->Memo2) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
            event->accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TForm2::FollowAwlFileName()
{
    // Focused and disabled, "DB anlegen" hands the focus to the name field,
    // which it waits for.
    SetEnabledKeepingFocus(ui->BitBtn2, !AwlFileName.isEmpty(), ui->Edit2);
    ShowEnterButton();
}

void TForm2::FormShow()
{
    ui->Edit2->setText(AwlFileName);
}

void TForm2::Timer1Timer()
{
    FollowAwlFileName();
}

void TForm2::Edit2Change()
{
    AwlFileName = ui->Edit2->text();
    FollowAwlFileName();
}

void TForm2::Button1Click()
{
    // Form1's own dialog: both offer the name last confirmed in either.
    FileOpenDialog* dialog = Form1->OpenDialog1();
    if (dialog->Execute())
        AwlFileName = dialog->FileName();
    ui->Edit2->setText(AwlFileName);
}

void TForm2::BitBtn2Click()
{
    AwlFileName = ui->Edit2->text();
    if (velmar::FileExists(NativeName(AwlFileName)) &&
        !MessageDlgConfirm(AwlFileName + QString::fromUtf8(" existiert schon, Überschreiben ?")))
        return;
    // An invalid length ends the command here, before anything is written.
    const std::int32_t length = velmar::StrToLength(ui->Edit1->text().toStdString());
    const std::string blockName = ToCp1252(ui->Edit3->text());
    bool kept = false;
    const std::int32_t result =
        velmar::WriteFaultDbKeepingMessages(NativeName(AwlFileName), blockName, length, {}, kept);
    // The messages of the replaced block are kept beside it; the main window says where.
    if (kept)
        Form1->ShowPreviousKept(AwlFileName);
    if (result == 0)
        ShowMessage(AwlFileName + QStringLiteral("  ") + FromResultTable(0));
    else
        ShowMessage(QStringLiteral("Fehler : ") + FromResultTable(result));
}

}  // namespace velmar
