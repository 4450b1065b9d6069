/*
 * Watches a widget's drag events through an event filter and passes on the name of a single
 * dropped file. The payload is judged only at the drop, where an empty name from DroppedFileName
 * means refusal.
 */
#include "ui/file_drop.h"

#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include "ui/message_boxes.h"

namespace velmar {

const char* const kDropRefusalText =
    "Hier lässt sich genau eine Datei ablegen, kein Ordner, nicht mehrere Dateien und kein Text.";

QString DroppedFileName(const QMimeData* data)
{
    if (!data || !data->hasUrls() || data->urls().size() != 1)
        return {};
    const QUrl url = data->urls().front();
    if (!url.isLocalFile())
        return {};
    const QString name = url.toLocalFile();
    if (!QFileInfo(name).isFile())
        return {};
    return QDir::toNativeSeparators(name);
}

FileDropTarget::FileDropTarget(QWidget* target, std::function<void(const QString&)> take)
    : QObject(target), take_(std::move(take))
{
    target->setAcceptDrops(true);
    target->installEventFilter(this);
}

bool FileDropTarget::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
        // Taken whatever it carries: a refused drop is told, not ignored.
        static_cast<QDropEvent*>(event)->acceptProposedAction();
        // Returning true ends the event here; the widget's own drag handling does not see it.
        return true;
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        drop->acceptProposedAction();
        const QString name = DroppedFileName(drop->mimeData());
        // take_ runs before the drop event returns. The refusal waits for the event loop, and is
        // discarded if this object goes first.
        if (!name.isEmpty())
            take_(name);
        else
            QTimer::singleShot(0, this, [] { ShowMessage(QString::fromUtf8(kDropRefusalText)); });
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}

}  // namespace velmar
