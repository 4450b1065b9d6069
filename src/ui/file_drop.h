#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QMimeData;
class QWidget;

namespace velmar {

// What a drop must carry to be taken, told to the user when it does not.
extern const char* const kDropRefusalText;

// The one file that `data` carries, as the system writes its name; empty
// when it carries several, a folder, a name of no existing file or no file
// at all.
QString DroppedFileName(const QMimeData* data);

// Takes drops of any kind on `target`, in place of its own handling: one
// file goes to `take`; anything else is refused with a message box, shown
// once the drop has ended, so that the program the drag came from does not
// wait for it.
class FileDropTarget : public QObject {
public:
    FileDropTarget(QWidget* target, std::function<void(const QString& fileName)> take);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(const QString&)> take_;
};

}  // namespace velmar
