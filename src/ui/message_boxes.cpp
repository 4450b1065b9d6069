#include "ui/message_boxes.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

#include "base/cp1252.h"
#include "base/file_names.h"
#include "base/io_error.h"

namespace velmar {

namespace {

// A message box centred on the screen, not on the active window: it takes its
// final size only while being shown.
class ScreenCentredBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override
    {
        QMessageBox::showEvent(event);
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    }
};

}  // namespace

QString ApplicationTitleText()
{
    // Qt gives '/' on Windows too; the name rule splits at the system's own.
    const QString path = QDir::toNativeSeparators(QCoreApplication::applicationFilePath());
#ifdef _WIN32
    // The title's letter rule is of code page 1252, as the Windows names are.
    return FromCp1252(velmar::ApplicationTitle(velmar::Utf8ToCp1252(NativeName(path))));
#else
    return QString::fromStdString(velmar::ApplicationTitle(NativeName(path)));
#endif
}

void ShowMessage(const QString& text)
{
    ScreenCentredBox box(QMessageBox::NoIcon, ApplicationTitleText(), text, QMessageBox::Ok);
    box.setObjectName(QStringLiteral("ShowMessage"));
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

bool MessageDlgConfirm(const QString& text)
{
    ScreenCentredBox box(QMessageBox::Question, QString::fromUtf8("Bestätigung"), text);
    box.setObjectName(QStringLiteral("MessageDlg"));
    box.setTextFormat(Qt::PlainText);
    QPushButton* yes = box.addButton(QStringLiteral("&Ja"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("&Nein"), QMessageBox::NoRole);
    yes->setObjectName(QStringLiteral("Ja"));
    no->setObjectName(QStringLiteral("Nein"));
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

void ShowErrorBox(const QString& text)
{
    const QString shown = QString::fromStdString(velmar::WithFullStop(text.toStdString()));
    ScreenCentredBox box(QMessageBox::Critical, ApplicationTitleText(), shown, QMessageBox::Ok);
    box.setObjectName(QStringLiteral("ErrorBox"));
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

std::string NativeName(const QString& name)
{
    return name.toStdString();  // UTF-8, the file names of base on every system
}

QString FromCp1252(const std::string& bytes)
{
    return QString::fromStdString(velmar::Cp1252ToUtf8(bytes));
}

std::string ToCp1252(const QString& text)
{
    return velmar::Utf8ToCp1252(text.toStdString());
}

}  // namespace velmar
