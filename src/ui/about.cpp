/*
 * Builds the texts about the program and its author. BuiltInAuthorDetails turns the configured
 * constants into an AuthorDetails, which AuthorText takes by default and lays out as labelled
 * lines.
 */
#include "ui/about.h"

#include <QStringList>

#include <utility>

#include "author_details.h"

namespace velmar {

namespace {

const QString kLineEnd = QStringLiteral("\r\n");

}  // namespace

AuthorDetails BuiltInAuthorDetails()
{
    // Filled by position, so this order must match the members of AuthorDetails; swapped strings
    // would still compile.
    return {
        QString::fromUtf8(kBuiltInAuthor),
        QString::fromUtf8(kBuiltInAddress),
        QString::fromUtf8(kBuiltInPhone),
        QString::fromUtf8(kBuiltInWeb),
    };
}

QString AboutText()
{
    return QStringList{
        QStringLiteral("Velmar V2.0"),
        QString(),
        QStringLiteral("konvertiert STEP7 AWL Dateien"),
        QString::fromUtf8("in Sourcen für ProTool/Pro."),
    }.join(kLineEnd);
}

QString AuthorText(const AuthorDetails& details)
{
    const std::pair<const char*, QString> named[] = {
        {"Urheber: ", details.author},
        {"Anschrift: ", details.address},
        {"Telefon: ", details.phone},
        {"Web: ", details.web},
    };
    QStringList lines;
    // A detail of blanks alone counts as unset and loses its label too.
    for (const auto& [label, value] : named)
        if (!value.trimmed().isEmpty())
            lines << QString::fromUtf8(label) + value.trimmed();
    // Returning here keeps the empty separator line out of a text that has nothing below it.
    if (lines.isEmpty())
        return QStringLiteral("Velmar V2.0");
    return (QStringList{QStringLiteral("Velmar V2.0"), QString()} + lines).join(kLineEnd);
}

}  // namespace velmar
