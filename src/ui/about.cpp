#include "ui/about.h"

#include <QStringList>

namespace {

const QString kLineEnd = QStringLiteral("\r\n");

}  // namespace

QString AboutText()
{
    return QStringList{
        QStringLiteral("Velmar V2.0"),
        QString(),
        QStringLiteral("konvertiert STEP7 AWL Dateien"),
        QString::fromUtf8("in Sourcen für ProTool/Pro."),
    }.join(kLineEnd);
}

QString AuthorText()
{
    return QStringList{
        QStringLiteral("Velmar V2.0"),
        QString(),
        QStringLiteral("Urheber: ") + QString::fromUtf8(kProjectAuthors),
        QStringLiteral("Web: ") + QString::fromUtf8(kProjectWebAddress),
    }.join(kLineEnd);
}
