/*
 * Maps a setting to the German label of its input field and appends that label to a refusal.
 * WithField asks FieldOf, and an empty label means the message goes back unchanged.
 */
#include "ui/setting_fields.h"

namespace velmar {

QString FieldOf(UserSetting setting)
{
    switch (setting) {
    case UserSetting::None:
        return {};
    case UserSetting::Block:  // "DB aus Tabelle erzeugen"
        return QStringLiteral("Triggervariable / Baustein");
    case UserSetting::Tag:  // the export's options
        return QStringLiteral("Triggervariable");
    case UserSetting::Sheet:
        return QStringLiteral("Blatt");
    case UserSetting::Language:
        return QStringLiteral("Sprache");
    case UserSetting::DbNumber:
        return QStringLiteral("DB-Nummer");
    case UserSetting::FirstId:
        return QStringLiteral("Erste ID");
    case UserSetting::Name:
        return QStringLiteral("Name des DB");
    case UserSetting::Format:  // the file type of the save dialog
        return QStringLiteral("Dateityp");
    }
    // Reached only by a value that no case names; it counts as having no field, so WithField
    // leaves the message alone.
    return {};
}

QString WithField(const QString& message, UserSetting setting)
{
    const QString field = FieldOf(setting);
    if (field.isEmpty())
        return message;
    return message + QString::fromUtf8(" (Feld „") + field + QString::fromUtf8("“)");
}

}  // namespace velmar
