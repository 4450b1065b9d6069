#pragma once

#include <QElapsedTimer>
#include <QString>

#include <memory>
#include <stdexcept>

class QProgressDialog;
class QWidget;

namespace velmar {

// Thrown out of a piece of work the user cancelled.
class Cancelled : public std::runtime_error {
public:
    Cancelled() : std::runtime_error("abgebrochen") {}
};

// A progress bar with "Abbrechen" for work of unknown length, shown only
// once the work has taken longer than ShownAfter(); Tick() is called as it
// goes (per row, per message) and throws Cancelled once the user cancelled.
// The window stays painted meanwhile.
class ProgressShown {
public:
    ProgressShown(QWidget* parent, const QString& what);
    ~ProgressShown();

    void Tick();

    // How long work runs before the bar shows, in milliseconds (500); tests
    // turn it down.
    static void SetShownAfter(int milliseconds);
    static int ShownAfter();

private:
    QWidget* parent_;
    QString what_;
    QElapsedTimer started_;
    qint64 lastLook_ = 0;
    std::unique_ptr<QProgressDialog> bar_;
};

}  // namespace velmar
