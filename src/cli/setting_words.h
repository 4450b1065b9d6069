#pragma once

#include <string>
#include <string_view>

#include "base/user_setting.h"

namespace velmar {

// The option that gives `setting` on the command line ("--db"); empty for
// UserSetting::None.
std::string_view OptionFor(UserSetting setting);

// A refusal with the option that would mend it behind it:
// "… nennt keine DB-Nummer, sie ist anzugeben (--db)"; unchanged for None.
std::string WithOption(const std::string& message, UserSetting setting);

}  // namespace velmar
