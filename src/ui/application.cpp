#include "ui/application.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <exception>
#include <new>

#include "base/io_error.h"
#include "export/message_table.h"
#include "table/table_error.h"
#include "ui/message_boxes.h"
#include "ui/setting_fields.h"
#include "ui/visible_focus.h"

namespace velmar {

VelmarApplication::VelmarApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    setStyle(new VisibleFocusStyle);
    // The program speaks German whatever the machine's locale: dates, sizes
    // and file types in Qt's own dialogs too, and their texts where Qt's
    // translations are installed.
    const QLocale german(QLocale::German, QLocale::Germany);
    QLocale::setDefault(german);
    // The Windows program carries them (:/translations); elsewhere they
    // are the system's.
    auto* qtTexts = new QTranslator(this);
    if (qtTexts->load(german, QStringLiteral("qtbase"), QStringLiteral("_"), QStringLiteral(":/translations")) ||
        qtTexts->load(german, QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(qtTexts);
}

void ReportingErrors(const std::function<void()>& command)
{
    try {
        command();
    } catch (const std::bad_alloc&) {
        ShowErrorBox(QString::fromUtf8(velmar::kOutOfMemoryText));
    } catch (const TableError& e) {
        ShowErrorBox(WithField(QString::fromUtf8(e.what()), e.Wanted()));
    } catch (const ExportError& e) {
        ShowErrorBox(WithField(QString::fromUtf8(e.what()), e.Wanted()));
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

}  // namespace velmar
