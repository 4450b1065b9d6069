#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/names.h"  // CodeFault, the rule for a culture code

namespace velmar {

// The message list's columns behind "Baustein" when it carries languages:
// "Text [xx-XX]" per further language, then "Klasse" and "Zu prüfen".
inline constexpr std::string_view kClassHeader = "Klasse";
inline constexpr std::string_view kReviewHeader = "Zu prüfen";
// The member path of a portal block's message, behind "Baustein"; only in a
// list of such sources.
inline constexpr std::string_view kNameHeader = "Name";
inline std::string TranslationHeader(std::string_view code)
{
    return "Text [" + std::string(code) + "]";
}

// The culture code in the brackets of a language's column, in our tables
// and the panels' alike ("Text [en-US]", "Alarm text [en-US], Alarm text",
// "Text[en-US]"), blanks at either end taken off; empty without brackets.
std::string CodeInBrackets(std::string_view header);

// "en-US, pl-PL" and back; blanks and commas separate.
inline std::string JoinCodes(const std::vector<std::string>& codes)
{
    std::string out;
    for (const std::string& code : codes)
        out += (out.empty() ? "" : ", ") + code;
    return out;
}
std::vector<std::string> CodesIn(std::string_view text);


}  // namespace velmar
