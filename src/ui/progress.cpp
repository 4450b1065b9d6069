/*
 * Shows a cancellable busy window once a job has run long enough. The constructor starts the
 * clock; the job then calls Tick, which creates the dialog after the delay, handles pending events
 * and turns a press of the cancel button into a thrown Cancelled.
 */
#include "ui/progress.h"

#include <QCoreApplication>
#include <QProgressDialog>

namespace velmar {

namespace {

int shownAfter = 500;

// Events are handled at most this often, so that ticks stay cheap.
constexpr qint64 kLookEvery = 20;

}  // namespace

ProgressShown::ProgressShown(QWidget* parent, const QString& what) : parent_(parent), what_(what)
{
    started_.start();
}

ProgressShown::~ProgressShown() = default;

void ProgressShown::SetShownAfter(int milliseconds)
{
    shownAfter = milliseconds;
}

int ProgressShown::ShownAfter()
{
    return shownAfter;
}

void ProgressShown::Tick()
{
    const qint64 now = started_.elapsed();
    if (now - lastLook_ < kLookEvery && bar_)
        return;
    if (!bar_ && now < shownAfter)
        return;
    lastLook_ = now;
    if (!bar_) {
        // With minimum and maximum both 0 the bar shows only that work goes on, not how far it is.
        bar_ = std::make_unique<QProgressDialog>(what_, QStringLiteral("Abbrechen"), 0, 0, parent_);
        bar_->setObjectName(QStringLiteral("Fortschritt"));
        bar_->setWindowModality(Qt::ApplicationModal);
        bar_->setMinimumDuration(0);
        bar_->setAutoReset(false);
        bar_->setAutoClose(false);
        bar_->show();
    }
    QCoreApplication::processEvents();
    if (bar_->wasCanceled())
        throw Cancelled();
}

}  // namespace velmar
