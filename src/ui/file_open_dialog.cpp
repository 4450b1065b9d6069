#include "ui/file_open_dialog.h"

#include <QFileSystemModel>
#include <QLineEdit>

FileOpenDialog::FileOpenDialog(const QString& objectName, const QStringList& filters, QWidget* parent)
    : QFileDialog(parent)
{
    setObjectName(objectName);
    setOption(QFileDialog::DontUseNativeDialog);
    setAcceptMode(QFileDialog::AcceptOpen);
    setFileMode(QFileDialog::AnyFile);
    setNameFilters(filters);
    setSizeGripEnabled(true);
    filter_ = filters.value(0);
    connect(this, &QFileDialog::filterSelected, this, &FileOpenDialog::ListEveryFileForStarDotStar);
}

bool FileOpenDialog::Execute()
{
    return exec() == QDialog::Accepted;
}

int FileOpenDialog::exec()
{
    Preset();
    const int result = QFileDialog::exec();
    if (result == QDialog::Accepted) {
        fileName_ = selectedFiles().value(0);
        filter_ = selectedNameFilter();
    }
    return result;
}

void FileOpenDialog::Preset()
{
    if (!initialDir_.isEmpty())
        setDirectory(initialDir_);
    selectNameFilter(filter_);
    ListEveryFileForStarDotStar();
    if (!fileName_.isEmpty()) {
        selectFile(fileName_);
    } else if (auto* nameField = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
        // selectFile() ignores an empty name; what a cancelled run left in
        // the field must not be offered.
        nameField->clear();
    }
}

// The pattern "*.*" stands for every file, as it does on Windows; Qt would
// list only names that hold a dot.
void FileOpenDialog::ListEveryFileForStarDotStar()
{
#ifndef Q_OS_WIN
    if (!selectedNameFilter().endsWith(QStringLiteral("(*.*)")))
        return;
    if (auto* model = findChild<QFileSystemModel*>(QStringLiteral("qt_filesystem_model")))
        model->setNameFilters({QStringLiteral("*")});
#endif
}
