/*
 * Maps a setting to the option that supplies it and appends that option to a message in
 * parentheses.
 */
#include "cli/setting_words.h"

namespace velmar {

std::string_view OptionFor(UserSetting setting)
{
    // Without a default label a compiler can warn about an enumerator that has no case; the return
    // behind the switch serves values outside the enumeration.
    switch (setting) {
    case UserSetting::None:
        return {};
    case UserSetting::Block:  // the block to read is chosen as a trigger tag is
    case UserSetting::Tag:
        return "--tag";
    case UserSetting::Sheet:
        return "--sheet";
    case UserSetting::Language:
        return "--language";
    case UserSetting::DbNumber:
        return "--db";
    case UserSetting::FirstId:
        return "--first-id";
    case UserSetting::Name:
        return "--name";
    case UserSetting::Format:
        return "--format";
    }
    return {};
}

std::string WithOption(const std::string& message, UserSetting setting)
{
    const std::string_view option = OptionFor(setting);
    if (option.empty())
        return message;
    return message + " (" + std::string(option) + ")";
}

}  // namespace velmar
