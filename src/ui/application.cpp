#include "ui/application.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <exception>
#include <new>

#include "base/io_error.h"
#include "ui/message_boxes.h"

VelmarApplication::VelmarApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    // Qt's own dialogs speak German like the rest of the program, where the
    // translations are installed.
    auto* qtTexts = new QTranslator(this);
    if (qtTexts->load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(qtTexts);
}

void ReportingErrors(const std::function<void()>& command)
{
    try {
        command();
    } catch (const std::bad_alloc&) {
        ShowErrorBox(QString::fromUtf8(velmar::kOutOfMemoryText));
    } catch (const std::exception& e) {
        ShowErrorBox(QString::fromUtf8(e.what()));
    } catch (...) {
        ShowErrorBox(QStringLiteral("Unbekannter Fehler"));
    }
}

bool VelmarApplication::notify(QObject* receiver, QEvent* event)
{
    bool handled = false;
    ReportingErrors([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}
