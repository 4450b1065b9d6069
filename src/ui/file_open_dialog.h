#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QFileDialog;
class QWidget;

namespace velmar {

// The set-up every file dialog of the program shares, open and save alike:
// Qt's own dialog (not the platform's), sizes, dates and types in the
// program's German, columns and side bar as wide as their texts, the name
// column taking the rest, so that nothing is cut and no horizontal scroll
// bar appears.
void SetUpFileDialog(QFileDialog* dialog);

// A file-open dialog that lives as long as its window and keeps its settings,
// the last confirmed name and the filter of that choice: every run offers
// them again, whoever runs it. Qt's own dialog, so that it looks and behaves
// the same everywhere; it is built on its first run (building it looks up a
// whole icon theme, which would slow the program's start) and kept from then
// on. Single selection; the name may be of a file (or in a folder) that does
// not exist yet; no extension is added.
class FileOpenDialog : public QObject {
    Q_OBJECT
public:
    FileOpenDialog(const QString& objectName, const QStringList& filters, QWidget* parent);

    // The name offered by the next run and, after a confirmed run, the
    // chosen name as a full path.
    QString FileName() const { return fileName_; }
    void SetFileName(const QString& name) { fileName_ = name; }
    // The folder the next run starts in, unless the name holds one.
    void SetInitialDir(const QString& dir) { initialDir_ = dir; }

    // Presets the kept name, folder and filter, runs the dialog and keeps
    // what the user confirmed. True when the user confirmed a name.
    bool Execute();

    // Qt's dialog, built on the first call; it carries this object's name.
    QFileDialog* Dialog();
    // The dialog, or null while it has not been needed yet.
    QFileDialog* DialogIfBuilt() const { return dialog_; }

private:
    void Preset();
    void GiveBackFocus(QWidget* focus);
    void ListEveryFileForStarDotStar();

    QWidget* window_;
    QStringList filters_;
    QFileDialog* dialog_ = nullptr;
    QString fileName_;
    QString initialDir_;
    QString filter_;
};

}  // namespace velmar
