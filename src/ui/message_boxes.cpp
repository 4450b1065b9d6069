#include "ui/message_boxes.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

#include "base/cp1252.h"
#include "base/file_names.h"
#include "base/io_error.h"
#include "ui/befunde.h"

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

// The lines of a text too long for a box; empty when it fits.
QStringList OverlongLines(const QString& text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    while (!lines.isEmpty() && lines.back().isEmpty())
        lines.pop_back();
    return lines.size() > kBoxLines ? lines : QStringList();
}

QString InFindings(const QString& conclusion, qsizetype count)
{
    return conclusion + QStringLiteral("\n\n") + QString::number(count) +
           QString::fromUtf8(count == 1 ? " Zeile steht im Fenster „Befunde“." : " Zeilen stehen im Fenster „Befunde“.");
}

void ShowFindings(const QString& conclusion, const QStringList& lines)
{
    FindingsDialog findings(QStringLiteral("Befunde"), conclusion, lines, QApplication::activeWindow());
    findings.setObjectName(QStringLiteral("Befunde"));
    findings.exec();
}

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
    // A report leads with its result, the details follow.
    QStringList listed = OverlongLines(text);
    const QString conclusion = listed.isEmpty() ? text : listed.takeFirst();
    ScreenCentredBox box(QMessageBox::NoIcon, ApplicationTitleText(),
                         listed.isEmpty() ? text : InFindings(conclusion, listed.size()), QMessageBox::Ok);
    box.setObjectName(QStringLiteral("ShowMessage"));
    box.setTextFormat(Qt::PlainText);
    box.exec();
    if (!listed.isEmpty())
        ShowFindings(conclusion, listed);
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
    // A refusal ends in its conclusion, after the reasons.
    QStringList listed = OverlongLines(text);
    if (!listed.isEmpty()) {
        const QString conclusion = listed.takeLast();
        ShowErrorList(conclusion, listed);
        return;
    }
    const QString shown = QString::fromStdString(velmar::WithFullStop(text.toStdString()));
    ScreenCentredBox box(QMessageBox::Critical, ApplicationTitleText(), shown, QMessageBox::Ok);
    box.setObjectName(QStringLiteral("ErrorBox"));
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void ShowErrorList(const QString& conclusion, const QStringList& lines)
{
    const QString shown = QString::fromStdString(velmar::WithFullStop(conclusion.toStdString()));
    ScreenCentredBox box(QMessageBox::Critical, ApplicationTitleText(), InFindings(shown, lines.size()),
                         QMessageBox::Ok);
    box.setObjectName(QStringLiteral("ErrorBox"));
    box.setTextFormat(Qt::PlainText);
    box.exec();
    ShowFindings(shown, lines);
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
