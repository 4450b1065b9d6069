#pragma once

#include <QFileDialog>
#include <QString>
#include <QStringList>

// A file-open dialog that lives as long as its window and keeps its settings,
// the last confirmed name and the filter of that choice: every run offers
// them again, whoever runs it. Qt's own dialog, so that it looks and behaves
// the same everywhere. Single selection; the name may be of a file (or in a
// folder) that does not exist yet; no extension is added.
class FileOpenDialog : public QFileDialog {
    Q_OBJECT
public:
    FileOpenDialog(const QString& objectName, const QStringList& filters, QWidget* parent);

    // The name offered by the next run and, after a confirmed run, the
    // chosen name as a full path.
    QString FileName() const { return fileName_; }
    void SetFileName(const QString& name) { fileName_ = name; }
    // The folder the next run starts in, unless the name holds one.
    void SetInitialDir(const QString& dir) { initialDir_ = dir; }

    // True when the user confirmed a name.
    bool Execute();

    // Presets the kept name, folder and filter, then runs the dialog.
    int exec() override;

private:
    void Preset();
    void ListEveryFileForStarDotStar();

    QString fileName_;
    QString initialDir_;
    QString filter_;
};
