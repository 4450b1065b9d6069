// The conversion command of the main window: converts AwlFileName into
// OpFileName with the engine, one source line per step, and shows each line
// in the status line. It blocks the window on purpose: from the first status
// text to the last nothing but the paints it asks for is handled.

#include <QThread>

#include <cstdint>
#include <string>
#include <utility>

#include "base/file_names.h"
#include "engine/conversion.h"
#include "ui/awl2op_main.h"
#include "ui/globals.h"
#include "ui/message_boxes.h"

namespace velmar {

namespace {

constexpr unsigned long kStartPause = 1000;
constexpr unsigned long kPreparePause = 2000;
constexpr unsigned long kStepPause = 10;

TForm1::PauseFunction& PauseHook()
{
    static TForm1::PauseFunction pause;
    return pause;
}

}  // namespace

void TForm1::SetPause(PauseFunction pause)
{
    PauseHook() = std::move(pause);
}

void TForm1::Pause(unsigned long milliseconds)
{
    if (const PauseFunction& pause = PauseHook())
        pause(milliseconds);
    else
        QThread::msleep(milliseconds);
}

void TForm1::OBFileerzeugen1Click()
{
    if (AwlFileName.isEmpty()) {
        ShowMessage(QString::fromUtf8("Bitte zuerst AWL-Datei auswählen !"));
        return;
    }
    if (OpFileName.isEmpty()) {
        ShowMessage(QStringLiteral("Bitte zuerst OP-Datei angeben !"));
        return;
    }
    if (!velmar::FileExists(NativeName(AwlFileName))) {
        ShowMessage(QStringLiteral("Quelldatei ") + AwlFileName + QStringLiteral(" existiert nicht!"));
        return;
    }
    const std::string opName = NativeName(OpFileName);
    if (velmar::FileExists(opName)) {
        const QString fileName = QString::fromStdString(velmar::ExtractFileName(opName));
        if (!MessageDlgConfirm(fileName + QString::fromUtf8(" existiert schon, Überschreiben ?")))
            return;
    }

    ShowStatus(QStringLiteral("Starte Konvertierung"));
    PaintPendingNow();
    Pause(kStartPause);
    std::int32_t n = velmar::OpenConversion(NativeName(AwlFileName), NativeName(OpFileName));
    if (n < 0) {
        // Painted when the window next handles its events.
        ShowStatus(QStringLiteral("Konvertierung beendet mit code=") + QString::number(n));
        // The code alone does not say what to mend; the reason, as the
        // command line gives it, does.
        const std::string reason = velmar::RefusalText(velmar::LastRefusal());
        if (!reason.empty())
            ShowErrorBox(QString::fromStdString(reason));
        return;
    }
    ShowStatus(QStringLiteral("Bereite Dateien zur Bearbeitung vor ..."));
    PaintPendingNow();
    Pause(kPreparePause);
    while (velmar::Converting()) {
        n = velmar::ConvertStep();
        ShowStatus(FromCp1252(velmar::StatusLine()));
        Pause(kStepPause);
        PaintPendingNow();
    }
    ShowStatus(QStringLiteral("Konvertierung beendet, ") + QString::number(n) +
               QStringLiteral(" Meldungen geschrieben."));
    PaintPendingNow();
}

}  // namespace velmar
