#pragma once

#include <QString>

#include "base/user_setting.h"

namespace velmar {

// The label of the field that gives `setting` in the windows, without its
// colon and accelerator ("DB-Nummer"); empty for UserSetting::None.
QString FieldOf(UserSetting setting);

// A refusal with the field that would mend it behind it:
// "… nennt keine DB-Nummer, sie ist anzugeben (Feld „DB-Nummer“)";
// unchanged for None.
QString WithField(const QString& message, UserSetting setting);

}  // namespace velmar
