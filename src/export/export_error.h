#pragma once

#include <stdexcept>
#include <string>

#include "base/user_setting.h"

namespace velmar {

// A table or panel file that cannot be written as asked; German, UTF-8.
// Where the user can mend it by a setting, `Wanted()` says which; the edge
// that shows the error adds its own word for where to give it.
class ExportError : public std::runtime_error {
public:
    explicit ExportError(const std::string& what, UserSetting wanted = UserSetting::None)
        : std::runtime_error(what), wanted_(wanted)
    {
    }
    UserSetting Wanted() const noexcept { return wanted_; }

private:
    UserSetting wanted_ = UserSetting::None;
};

// An export that would hold no message at all: nothing is written.
class NoMessagesError : public ExportError {
public:
    using ExportError::ExportError;
};

}  // namespace velmar
