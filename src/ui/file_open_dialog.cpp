#include "ui/file_open_dialog.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QIdentityProxyModel>
#include <QListView>
#include <QScrollBar>
#include <QSplitter>
#include <QTimer>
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

// Room beside a column's text: the header's margins and a few letters.
int Padding(const QTreeView* list)
{
    return 3 * list->fontMetrics().averageCharWidth() +
           2 * list->header()->style()->pixelMetric(QStyle::PM_HeaderMargin);
}

// Qt gives the columns of size, type and date a fixed narrow width, which
// cuts German texts ("Verzeichnis", "Änderungsdatum") to a few letters. Each
// starts at the width of its longest usual text; the name column takes what
// is left, so that the list never needs a horizontal scroll bar; the dialog
// grows to hold them beside a name column of useful width.
void SizeColumnsToTheirTexts(QFileDialog* dialog, QTreeView* list)
{
    QHeaderView* header = list->header();
    const QFontMetrics metrics = list->fontMetrics();
    const QLocale locale;
    const int padding = Padding(list);
    const QString sample = locale.toString(QDateTime(QDate(2026, 12, 28), QTime(23, 58)), QLocale::ShortFormat);
    // Column: 0 name, 1 size, 2 type, 3 date of change.
    const QStringList longest[] = {
        {},
        {locale.formattedDataSize(999 * 1024 * 1024 + 900 * 1024)},
        {QStringLiteral("Verzeichnis"), QStringLiteral("einfaches Textdokument")},
        {sample},
    };
    header->setStretchLastSection(false);
    int total = 0;
    for (int column = 1; column < 4; ++column) {
        QStringList texts = longest[column];
        texts << header->model()->headerData(column, Qt::Horizontal).toString();
        int width = 0;
        for (const QString& text : texts)
            width = std::max(width, metrics.horizontalAdvance(text));
        header->setSectionResizeMode(column, QHeaderView::Interactive);
        header->resizeSection(column, width + padding);
        total += width + padding;
    }
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    const int nameColumn = 28 * metrics.averageCharWidth();
    header->setMinimumSectionSize(std::min(header->minimumSectionSize(), 8 * metrics.averageCharWidth()));
    // The list stands right of the side bar of places.
    const int sideBar = 18 * metrics.averageCharWidth();
    dialog->resize(std::max(dialog->width(), sideBar + nameColumn + total + 6 * metrics.averageCharWidth()),
                   std::max(dialog->height(), 26 * metrics.height()));
}

// A file type the usual texts did not foresee ("Microsoft
// Excel-Arbeitsblatt") widens its column when it turns up in the list.
void WidenColumnsForRows(QTreeView* list, const QModelIndex& parent, int first, int last)
{
    if (parent != list->rootIndex())
        return;
    constexpr int kRowsLooked = 2000;  // a huge folder is not measured whole
    QHeaderView* header = list->header();
    const QFontMetrics metrics = list->fontMetrics();
    const int padding = Padding(list);
    for (int column = 1; column < 4; ++column) {
        int width = header->sectionSize(column);
        for (int row = first; row <= std::min(last, first + kRowsLooked); ++row) {
            const QString text = list->model()->index(row, column, parent).data().toString();
            width = std::max(width, metrics.horizontalAdvance(text) + padding);
        }
        if (width > header->sectionSize(column))
            header->resizeSection(column, width);
    }
    // Wider columns take from the name column down to its minimum; beyond
    // that the dialog grows rather than scroll sideways.
    const int overflow = header->length() - list->viewport()->width();
    if (overflow > 0) {
        QWidget* dialog = list->window();
        dialog->resize(dialog->width() + overflow, dialog->height());
    }
}

// The side bar of places is as wide as its longest entry ("Computer", a
// folder's name), not cut to its first letters.
void FitSideBar(QFileDialog* dialog)
{
    auto* sideBar = dialog->findChild<QListView*>(QStringLiteral("sidebar"));
    if (!sideBar || !sideBar->model())
        return;
    const QFontMetrics metrics = sideBar->fontMetrics();
    int width = 0;
    for (int row = 0; row < sideBar->model()->rowCount(); ++row)
        width = std::max(width, metrics.horizontalAdvance(sideBar->model()->index(row, 0).data().toString()));
    width += sideBar->iconSize().width() + 4 * metrics.averageCharWidth() +
             sideBar->verticalScrollBar()->sizeHint().width() + 2 * sideBar->frameWidth();
    sideBar->setMinimumWidth(width);
    if (auto* splitter = dialog->findChild<QSplitter*>(QStringLiteral("splitter"))) {
        QList<int> sizes = splitter->sizes();
        if (sizes.size() == 2 && sizes[0] < width) {
            sizes[1] = std::max(0, sizes[1] - (width - sizes[0]));
            sizes[0] = width;
            splitter->setSizes(sizes);
        }
    }
}

}  // namespace

void SetUpFileDialog(QFileDialog* dialog)
{
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setSizeGripEnabled(true);
    dialog->setProxyModel(new ProgramLocaleFileList(dialog));
    FitSideBar(dialog);
    auto* list = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!list)
        return;
    SizeColumnsToTheirTexts(dialog, list);
    QObject::connect(list->model(), &QAbstractItemModel::rowsInserted, list,
                     [list](const QModelIndex& parent, int first, int last) {
                         WidenColumnsForRows(list, parent, first, last);
                     });
    // A folder entered or a filter changed shows rows already in the model.
    auto wholeList = [list] {
        QTimer::singleShot(0, list, [list] {
            const int rows = list->model()->rowCount(list->rootIndex());
            if (rows > 0)
                WidenColumnsForRows(list, list->rootIndex(), 0, rows - 1);
        });
    };
    QObject::connect(dialog, &QFileDialog::directoryEntered, list, wholeList);
    QObject::connect(list->model(), &QAbstractItemModel::layoutChanged, list, wholeList);
    QObject::connect(list->model(), &QAbstractItemModel::modelReset, list, wholeList);
}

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
    SetUpFileDialog(dialog_);
    dialog_->setAcceptMode(QFileDialog::AcceptOpen);
    dialog_->setFileMode(QFileDialog::AnyFile);
    dialog_->setNameFilters(filters_);
    connect(dialog_, &QFileDialog::filterSelected, this, &FileOpenDialog::ListEveryFileForStarDotStar);
    return dialog_;
}

bool FileOpenDialog::Execute()
{
    QFileDialog* dialog = Dialog();
    Preset();
    const QPointer<QWidget> focus = QApplication::focusWidget();
    const int result = dialog->exec();
    GiveBackFocus(focus);
    if (result != QDialog::Accepted)
        return false;
    // Qt hands names with "/"; the program shows and splits them as the
    // system writes them.
    fileName_ = QDir::toNativeSeparators(dialog->selectedFiles().value(0));
    filter_ = dialog->selectedNameFilter();
    return true;
}

// A dialog kept after its run, closed by Enter in its name field, leaves
// the completer's list open and its window still taking the keys (seen
// under X11 and wine): the window that ran it got no key and lost its
// first click. The list goes, and the focus goes back where it was.
void FileOpenDialog::GiveBackFocus(QWidget* focus)
{
    if (auto* nameField = dialog_->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        if (QCompleter* completer = nameField->completer())
            completer->popup()->hide();
    QWidget* back = focus ? focus : window_;
    if (!back)
        return;
    back->window()->activateWindow();
    // Without a window manager (wine, bare X) the system may not hand the
    // activation back by itself.
    QApplication::setActiveWindow(back->window());
    if (focus)
        focus->setFocus(Qt::ActiveWindowFocusReason);
}

void FileOpenDialog::Preset()
{
    if (!initialDir_.isEmpty())
        dialog_->setDirectory(initialDir_);
    dialog_->selectNameFilter(filter_);
    ListEveryFileForStarDotStar();
    if (!fileName_.isEmpty()) {
        // Qt strips the folder off a name only in its own spelling, with
        // "/"; else the name field would show the whole path. It goes to the
        // folder of an absolute name only: a relative one with a folder (from
        // the command line) would be offered by its last part in the folder
        // shown, so it is made absolute, as the program opens it.
        const QString name = QDir::fromNativeSeparators(fileName_);
        dialog_->selectFile(name.contains(QLatin1Char('/')) ? QFileInfo(name).absoluteFilePath() : name);
    } else if (auto* nameField = dialog_->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
        // selectFile() ignores an empty name; what a cancelled run left in
        // the field must not be offered.
        nameField->clear();
    }
}

// The pattern "*.*" stands for every file, as it does in Windows' own
// dialogs; Qt would list only names that hold a dot, on Windows too.
void FileOpenDialog::ListEveryFileForStarDotStar()
{
    if (!dialog_->selectedNameFilter().endsWith(QStringLiteral("(*.*)")))
        return;
    if (auto* model = dialog_->findChild<QFileSystemModel*>(QStringLiteral("qt_filesystem_model")))
        model->setNameFilters({QStringLiteral("*")});
}

}  // namespace velmar
