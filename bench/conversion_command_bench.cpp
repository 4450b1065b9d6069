// Time of the conversion command of the main window, pauses included, on a
// source of 500 declaration lines, beside its floor of 3 s plus 10 ms per
// engine step. Runs the real window on Qt's offscreen platform unless
// QT_QPA_PLATFORM says otherwise. Exit status 1 when the overhead over the
// floor reaches 5 %.

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QThread>
#include <QWindow>

#include <algorithm>
#include <cstdio>

#include "ui/application.h"
#include "ui/awl2op_main.h"
#include "ui/globals.h"
#include "ui/startup.h"

using namespace velmar;

namespace {

constexpr int kDeclarationLines = 500;
constexpr int kRuns = 3;
constexpr double kMaxOverhead = 0.05;

// Header, STRUCT, the fault bits, END_STRUCT, and an initial-value part that
// the engine never reads. Returns the number of engine steps.
int WriteSource(const QString& path)
{
    QByteArray text = "DATA_BLOCK DB 10\r\nTITLE = St\xf6rmeldungen\r\nVERSION : 0.1\r\n\r\n  STRUCT\r\n";
    for (int k = 0; k < kDeclarationLines; ++k)
        text += QStringLiteral("   Stoer_%1 : BOOL ; //F\xf6rderband %2: Motorschutz ausgel\xf6st\r\n")
                    .arg(((k ^ 8) + 1), 4, 10, QChar('0'))
                    .arg(k % 23 + 1)
                    .toLatin1();
    text += "  END_STRUCT ;\r\nBEGIN\r\n   Stoer_0009 := FALSE;\r\nEND_DATA_BLOCK\r\n";
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        return -1;
    return 5 + kDeclarationLines + 1;
}

void WaitUntilShown(QWidget* window)
{
    QElapsedTimer clock;
    clock.start();
    while (!(window->windowHandle() && window->windowHandle()->isExposed()) && clock.elapsed() < 5000) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    QCoreApplication::processEvents();
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    VelmarApplication app(argc, argv);
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("bench.awl"));
    const QString import = dir.filePath(QStringLiteral("bench.txt"));
    const int steps = WriteSource(source);
    if (!dir.isValid() || steps < 0) {
        std::fprintf(stderr, "cannot write the source in %s\n", qPrintable(dir.path()));
        return 2;
    }

    CreateWindows({QCoreApplication::applicationFilePath(), source, import});
    WaitUntilShown(Form1);
    Form1->show();
    WaitUntilShown(Form1);
    auto* command = Form1->findChild<QAction*>(QStringLiteral("OBFileerzeugen1"));
    auto* status = Form1->findChild<QLabel*>(QStringLiteral("Label1"));

    const double floorMs = 3000.0 + 10.0 * steps;
    double best = 0;
    std::printf("conversion command, %d declaration lines, %d engine steps, floor %.0f ms\n",
                kDeclarationLines, steps, floorMs);
    for (int run = 1; run <= kRuns; ++run) {
        QFile::remove(import);  // no overwrite question
        QElapsedTimer clock;
        clock.start();
        command->trigger();
        const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        const QString expected = QStringLiteral("Konvertierung beendet, %1 Meldungen geschrieben.").arg(kDeclarationLines);
        if (status->text() != expected) {
            std::fprintf(stderr, "unexpected status line: %s\n", qPrintable(status->text()));
            DestroyWindows();
            return 2;
        }
        std::printf("  run %d: %8.1f ms  overhead %5.2f %%\n", run, ms, 100.0 * (ms - floorMs) / floorMs);
        best = run == 1 ? ms : std::min(best, ms);
        QCoreApplication::processEvents();
    }
    // The command's own work alone: the same runs with the pauses left out.
    TForm1::SetPause([](unsigned long) {});
    QFile::remove(import);
    QElapsedTimer clock;
    clock.start();
    command->trigger();
    const double ownMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    TForm1::SetPause(nullptr);
    std::printf("  without the pauses: %.1f ms (%.3f ms per step)\n", ownMs, ownMs / steps);
    DestroyWindows();
    const double overhead = (best - floorMs) / floorMs;
    std::printf("best %.1f ms, overhead %.2f %% (target < %.0f %%)\n", best, 100.0 * overhead,
                100.0 * kMaxOverhead);
    return overhead < kMaxOverhead ? 0 : 1;
}
