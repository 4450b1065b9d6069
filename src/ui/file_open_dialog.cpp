#include "ui/file_open_dialog.h"

#include <QDateTime>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QIdentityProxyModel>
#include <QTreeView>

#include <algorithm>

namespace velmar {

namespace {

// Qt's file list writes sizes and dates in the machine's locale; this puts
// them in the program's own (German) one, like every other text of it.
class ProgramLocaleFileList : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override
    {
        auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !files || (index.column() != 1 && index.column() != 3))
            return QIdentityProxyModel::data(index, role);
        const QModelIndex file = mapToSource(index);
        const QLocale locale;
        if (index.column() == 3)
            return locale.toString(files->lastModified(file), QLocale::ShortFormat);
        return files->isDir(file) ? QString() : locale.formattedDataSize(files->size(file));
    }
};

}  // namespace

FileOpenDialog::FileOpenDialog(const QString& objectName, const QStringList& filters, QWidget* parent)
    : QObject(parent), window_(parent), filters_(filters), filter_(filters.value(0))
{
    setObjectName(objectName);
}

QFileDialog* FileOpenDialog::Dialog()
{
    if (dialog_)
        return dialog_;
    dialog_ = new QFileDialog(window_);
    dialog_->setObjectName(objectName());
    dialog_->setOption(QFileDialog::DontUseNativeDialog);
    dialog_->setAcceptMode(QFileDialog::AcceptOpen);
    dialog_->setFileMode(QFileDialog::AnyFile);
    dialog_->setNameFilters(filters_);
    dialog_->setSizeGripEnabled(true);
    dialog_->setProxyModel(new ProgramLocaleFileList(dialog_));
    SizeColumnsToTheirTexts();
    connect(dialog_, &QFileDialog::filterSelected, this, &FileOpenDialog::ListEveryFileForStarDotStar);
    return dialog_;
}

bool FileOpenDialog::Execute()
{
    QFileDialog* dialog = Dialog();
    Preset();
    if (dialog->exec() != QDialog::Accepted)
        return false;
    fileName_ = dialog->selectedFiles().value(0);
    filter_ = dialog->selectedNameFilter();
    return true;
}

void FileOpenDialog::Preset()
{
    if (!initialDir_.isEmpty())
        dialog_->setDirectory(initialDir_);
    dialog_->selectNameFilter(filter_);
    ListEveryFileForStarDotStar();
    if (!fileName_.isEmpty()) {
        dialog_->selectFile(fileName_);
    } else if (auto* nameField = dialog_->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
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
    if (!dialog_->selectedNameFilter().endsWith(QStringLiteral("(*.*)")))
        return;
    if (auto* model = dialog_->findChild<QFileSystemModel*>(QStringLiteral("qt_filesystem_model")))
        model->setNameFilters({QStringLiteral("*")});
#endif
}

// Qt gives the columns of size, type and date a fixed narrow width, which
// cuts German texts ("Verzeichnis", "Änderungsdatum") to a few letters. Each
// gets the width of its longest usual text; the dialog grows to hold them
// beside a name column of useful width.
void FileOpenDialog::SizeColumnsToTheirTexts()
{
    auto* list = dialog_->findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!list)
        return;
    QHeaderView* header = list->header();
    const QFontMetrics metrics = list->fontMetrics();
    const QLocale locale;
    const int padding = 3 * metrics.averageCharWidth() + 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin);
    const QString sample = locale.toString(QDateTime(QDate(2026, 12, 28), QTime(23, 58)), QLocale::ShortFormat);
    // Column: 0 name, 1 size, 2 type, 3 date of change.
    const QStringList longest[] = {
        {},
        {locale.formattedDataSize(999 * 1024 * 1024 + 900 * 1024)},
        {QStringLiteral("Verzeichnis"), QStringLiteral("einfaches Textdokument")},
        {sample},
    };
    int total = 0;
    for (int column = 1; column < 4; ++column) {
        QStringList texts = longest[column];
        texts << header->model()->headerData(column, Qt::Horizontal).toString();
        int width = 0;
        for (const QString& text : texts)
            width = std::max(width, metrics.horizontalAdvance(text));
        header->resizeSection(column, width + padding);
        total += width + padding;
    }
    const int nameColumn = 28 * metrics.averageCharWidth();
    header->resizeSection(0, nameColumn);
    // The list stands right of the side bar of places.
    const int sideBar = 18 * metrics.averageCharWidth();
    dialog_->resize(std::max(dialog_->width(), sideBar + nameColumn + total + 6 * metrics.averageCharWidth()),
                    std::max(dialog_->height(), 26 * metrics.height()));
}

}  // namespace velmar
