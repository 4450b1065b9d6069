#pragma once

// Helpers for the tests of the main window and its conversion command: the
// real windows from the program's own start-up, message boxes and file
// dialogs answered from a timer while the code under test waits in them.

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QHeaderView>
#include <QList>
#include <QListView>
#include <QMap>
#include <QMessageBox>
#include <QPushButton>
#include <QPointer>
#include <QScrollBar>
#include <QStringList>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

#include <functional>
#include <string>

#include "ui/application.h"
#include "ui/awl2op_main.h"
#include "ui/globals.h"
#include "ui/startup.h"

namespace velmar {

// What a test needs to know of a message box it answered.
struct SeenBox {
    QString name;  // "ShowMessage", "MessageDlg" or "ErrorBox"
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
};

using ModalHandler = std::function<void(QWidget*)>;

// Answers the modal windows that open while it lives, in turn: the n-th
// with the n-th handler, any further one with Esc. Records every one, so
// that an unexpected box fails a test instead of hanging it.
class ModalAnswerer : public QObject {
public:
    explicit ModalAnswerer(QList<ModalHandler> handlers = {}) : handlers_(std::move(handlers))
    {
        poll_.setInterval(20);
        connect(&poll_, &QTimer::timeout, this, [this] { Poll(); });
        poll_.start();
    }

    int Count() const { return count_; }
    const QList<SeenBox>& Boxes() const { return boxes_; }

protected:
    // A window that closes may open again (the file dialogs live on).
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Hide && watched == current_)
            current_ = nullptr;
        return false;
    }

private:
    void Poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || modal == current_)
            return;
        current_ = modal;
        modal->installEventFilter(this);
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            QStringList buttons;
            for (QAbstractButton* button : box->buttons())
                buttons << button->text();
            boxes_.append({box->objectName(), box->windowTitle(), box->text(), box->icon(), buttons});
        }
        const int index = count_++;
        if (index < handlers_.size())
            handlers_[index](modal);
        else
            QTest::keyClick(modal, Qt::Key_Escape);
    }

    QList<ModalHandler> handlers_;
    QTimer poll_;
    QPointer<QWidget> current_;
    int count_ = 0;
    QList<SeenBox> boxes_;
};

// Presses the button of a message box whose text, without its accelerator
// mark, is `answer`; "Esc" presses the Escape key.
inline ModalHandler Press(const QString& answer)
{
    return [answer](QWidget* modal) {
        if (answer != QLatin1String("Esc")) {
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                for (QAbstractButton* button : box->buttons()) {
                    if (button->text().remove(QLatin1Char('&')) == answer) {
                        button->click();
                        return;
                    }
                }
            }
        }
        QTest::keyClick(modal, Qt::Key_Escape);
    };
}

// Answers the progress bar with "Abbrechen", its name into `shown`;
// anything else than the bar (the result's box) is closed, so that the
// test fails instead of waiting.
inline ModalHandler CancelTheBar(QString& shown)
{
    return [&shown](QWidget* bar) {
        shown = bar->objectName();
        QPushButton* cancel = nullptr;
        for (QPushButton* button : bar->findChildren<QPushButton*>())
            if (button->text() == QStringLiteral("Abbrechen"))
                cancel = button;
        if (cancel)
            cancel->click();
        else
            QTest::keyClick(bar, Qt::Key_Escape);
    };
}

// Types `name` into a file dialog's name field and presses Enter, as a user
// would; `check` first looks at the dialog as it was offered.
inline ModalHandler TypeFileName(const QString& name,
                                 std::function<void(QFileDialog*)> check = nullptr)
{
    return [name, check](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        auto* field = dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
        if (!field) {
            QTest::keyClick(modal, Qt::Key_Escape);
            return;
        }
        if (check)
            check(dialog);
        // With the focus in the field, the dialog takes the typed name over
        // a file it had selected in its list.
        static_cast<void>(QTest::qWaitForWindowActive(dialog));
        field->setFocus();
        static_cast<void>(QTest::qWaitFor([field] { return field->hasFocus(); }, 2000));
        field->setText(name);
        QTest::keyClick(field, Qt::Key_Return);
        if (dialog->isVisible())  // refused: do not leave the test hanging
            dialog->reject();
    };
}

// Looks at a file dialog as it was offered, then cancels it.
inline ModalHandler LookAndCancel(std::function<void(QFileDialog*)> check)
{
    return [check](QWidget* modal) {
        if (auto* dialog = qobject_cast<QFileDialog*>(modal))
            check(dialog);
        QTest::keyClick(modal, Qt::Key_Escape);
    };
}

// What a file dialog's list shows once the rows of `names` are in it with
// their dates (the list fills from a thread of its own): the headers, each
// of those rows' four texts, every header, row or side-bar text that its
// column cuts, and whether the list has a horizontal scroll bar.
struct FileListLook {
    QStringList headers;
    QMap<QString, QStringList> rows;
    QStringList cut;
    bool scrollsSideways = true;
};

inline FileListLook LookAtFileList(QFileDialog* dialog, const QStringList& names)
{
    FileListLook look;
    auto* list = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!list)
        return look;
    QAbstractItemModel* model = list->model();
    auto row = [&](const QString& name) {
        for (int r = 0; r < model->rowCount(list->rootIndex()); ++r)
            if (model->index(r, 0, list->rootIndex()).data().toString() == name)
                return r;
        return -1;
    };
    static_cast<void>(QTest::qWaitFor([&] {
        for (const QString& name : names)
            if (row(name) < 0 || model->index(row(name), 3, list->rootIndex()).data().toString().isEmpty())
                return false;
        return true;
    }, 5000));
    QCoreApplication::processEvents();  // widths that follow the rows, the layout
    const QHeaderView* header = list->header();
    const QFontMetrics metrics = list->fontMetrics();
    auto fits = [&](const QString& text, int width) {
        if (metrics.horizontalAdvance(text) + 2 * metrics.averageCharWidth() > width)
            look.cut << text;
    };
    for (int column = 0; column < 4; ++column) {
        look.headers << model->headerData(column, Qt::Horizontal).toString();
        fits(look.headers.last(), header->sectionSize(column));
    }
    for (const QString& name : names) {
        QStringList texts;
        for (int column = 0; column < 4; ++column) {
            texts << model->index(row(name), column, list->rootIndex()).data().toString();
            if (column > 0)
                fits(texts.last(), header->sectionSize(column));
        }
        look.rows[name] = texts;
    }
    if (auto* sideBar = dialog->findChild<QListView*>(QStringLiteral("sidebar"))) {
        for (int r = 0; r < sideBar->model()->rowCount(); ++r)
            fits(sideBar->model()->index(r, 0).data().toString(),
                 sideBar->viewport()->width() - sideBar->iconSize().width());
    }
    look.scrollsSideways = list->horizontalScrollBar()->isVisible();
    return look;
}

inline QString FileNameField(QFileDialog* dialog)
{
    auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    return field ? field->text() : QStringLiteral("<no name field>");
}

// A control of a window by its designer name.
template <typename T>
T* Child(const QWidget* window, const char* name)
{
    return window ? window->findChild<T*>(QString::fromLatin1(name)) : nullptr;
}

// A control of the main window.
template <typename T>
T* Control(const char* name)
{
    return Child<T>(Form1, name);
}

// A name as the system writes it: the program splits names at the
// system's own delimiters (on Windows "\" and ":", not "/").
inline QString NativePath(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// The program's start-up with the given parameters 1, 2, ...; the main
// window shown and active.
inline bool StartWindows(const QStringList& params)
{
    CreateWindows(QStringList{NativePath(QCoreApplication::applicationFilePath())} + params);
    Form1->show();
    Form1->activateWindow();
    return QTest::qWaitForWindowActive(Form1);
}

inline QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Text lines as the tool's users write them: code page 1252, CR LF.
inline QByteArray Cp1252Lines(const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines) {
        for (QChar c : line)
            bytes.append(static_cast<char>(c.unicode() <= 0xFF ? c.unicode() : '?'));
        bytes.append("\r\n");
    }
    return bytes;
}

}  // namespace velmar

// A test that needs a tool or device the machine lacks skips, but fails
// where the tools are required (./test.sh sets VELMAR_REQUIRE_TOOLS=1): a
// skip would show as passed in ctest.
#define VELMAR_SKIP_WITHOUT(available, what)                         \
    do {                                                             \
        if (!(available)) {                                          \
            if (qgetenv("VELMAR_REQUIRE_TOOLS") == "1")              \
                QFAIL("missing: " what);                             \
            QSKIP("missing: " what);                                 \
        }                                                            \
    } while (false)

#define VELMAR_UI_TEST_MAIN(TestClass)                  \
    int main(int argc, char** argv)                     \
    {                                                   \
        velmar::VelmarApplication app(argc, argv);      \
        TestClass test;                                 \
        return QTest::qExec(&test, argc, argv);         \
    }
