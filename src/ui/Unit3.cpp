#include "ui/Unit3.h"

#include <QStringList>

#include "ui/design_fonts.h"
#include "ui/pictures.h"
#include "ui_Unit3.h"

namespace velmar {

namespace {

// The guide, line by line. Lines 9 and 32 end in a blank, line 11 is one
// blank.
const char* const kGuide[] = {
    "Und so gehts:",
    "",
    "   1. Velmar V2.0 verarbeitet beliebige DB, d.h. der Name einer Variablen",
    "     ist beliebig. In diesem Fall entscheidet die Zeilennummer über die",
    "     Position der Meldung im OP.",
    "",
    "     Sie können jedoch auch das alte Verfahren verwenden, bei dem",
    "     die Adressierung im Variablennamen kodiert ist:",
    "     Falls Sie noch keinen DB haben, so wählen Sie im Hauptmenue Extras-->AWL-Quelle erzeugen. ",
    "     Importieren Sie den vorbereiteten Störmelde-DB in Ihr STEP7 Projekt.",
    " ",
    "   2.Dokumentieren Sie Ihre Störmeldungen im DB, d.h. Geben Sie bei den Bits die Texte als Kommentar ein !",
    "",
    "   3.Export des Störmelde-DB in eine AWL-Quelle:",
    "         DB öffnen",
    "         Datei -> Quelle generieren <name>",
    "         DB als ASCII-Quelle exportieren:",
    "         Gehen Sie in \"Quellen\".",
    "         Maus auf <name> und rechte Maustaste -> Quelle exportieren",
    "         Erzeugen Sie eine Datei vom Typ AWL",
    "",
    "   4.VELMAR aufrufen und Datei übersetzen in <name>.txt",
    "",
    "   5.Einfügen der Störmeldungen in Protool/Pro:",
    "     Gehen Sie in Meldungen -> Störmeldungen",
    "     danach :",
    "     Bearbeiten -> Import-> (Auswahl von <name>.txt)",
    "",
    "   6.... fertig !",
    "",
    "",
    "HINWEIS für Protool/Pro V6.0: ",
    "",
    "Falls Sie Protool/Pro V6.0 benutzen, so müssen Sie zuerst den passenden",
    "Menüeintrag aktivieren. Setzen Sie dazu mit einem Editor in der Datei",
    "\"Protool.ini\" den Wert der Variablen \"OldMessageImportExport\" auf 1.",
    "Beim nächsten Start von Protool/Pro V6.0 ist der Menüeintrag verfügbar.",
    "Sie können dann Velmar wie gewohnt verwenden.",
};

}  // namespace

// A window of its own even when given a parent; it does not keep the
// program alive when the main window closes.
TForm3::TForm3(QWidget* parent) : QWidget(parent, Qt::Window), ui(std::make_unique<Ui::TForm3>())
{
    ui->setupUi(this);
    setAttribute(Qt::WA_QuitOnClose, false);
    move(192, 107);
    SetFonts();
    SetGuideText();
    ui->BitBtn1->setIcon(CloseDoorIcon());
    // The stock close button: no handler, it closes the form it sits on.
    connect(ui->BitBtn1, &QPushButton::clicked, this, &QWidget::close);
}

TForm3::~TForm3() = default;


void TForm3::SetFonts()
{
    ApplyDesignFonts(this);
    ui->Label1->adjustSize();
}

void TForm3::SetGuideText()
{
    QStringList lines;
    for (const char* line : kGuide)
        lines << QString::fromUtf8(line);
    ui->Memo1->setPlainText(lines.join(QLatin1Char('\n')));
    // Read-only, but the text can still be selected and copied.
    ui->Memo1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

}  // namespace velmar
