/*
 * Recognises header words and sheet names so that differently written tables map to the same
 * columns. Headers go through FoldedHeader before ListColumnNamed compares them, while IsAlarmText
 * and IsUnifiedHeader expect a header already folded. Sheet names are compared by CaselessKey
 * instead.
 */
#include "table/column_names.h"

#include <algorithm>

#include "base/utf8.h"

namespace velmar {

std::string FoldedHeader(std::string_view header)
{
    std::string out;
    for (const char c : header) {
        if (c == ' ' && (out.empty() || out.back() == ' '))
            continue;
        // Bytes outside ASCII pass unchanged, so "Zu prüfen" is matched below but "ZU PRÜFEN" is
        // not.
        out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c);
    }
    // The loop takes off any mix of these endings: "Nr. :" ends as "nr".
    while (!out.empty() && (out.back() == ' ' || out.back() == '.' || out.back() == ':'))
        out.pop_back();
    return out;
}

ListColumn ListColumnNamed(std::string_view header)
{
    const std::string name = FoldedHeader(header);
    if (name == "nummer" || name == "nr" || name == "meldungsnummer" || name == "meldenummer" || name == "id")
        return ListColumn::Number;
    // The blank before the bracket decides: "text[de-de]" is the alarm file's text, "text [de-de]"
    // falls through to Translation.
    if (name == "text" || name == "meldetext" || name == "meldung" || name == "meldungstext" || IsAlarmText(name))
        return ListColumn::Text;
    if (name == "baustein" || name == "trigger tag")
        return ListColumn::Block;
    if (name == "trigger bit" || name == "trigger bit number")
        return ListColumn::Bit;
    // "text []" has exactly 7 characters, so the length test demands something between the
    // brackets.
    if (name.starts_with("text [") && name.ends_with("]") && name.size() > 7)
        return ListColumn::Translation;
    if (name == "klasse" || name == "class" || name == "alarm class")
        return ListColumn::Class;
    if (name == "zu prüfen")
        return ListColumn::Review;
    if (name == "name")
        return ListColumn::Name;
    // The form with slashes keeps the alarm file's header line from passing as a comment in
    // IsCommentRecord.
    if (name == "alarm type" || name == "//alarm type" || name == "alarm kind")
        return ListColumn::Kind;
    return ListColumn::None;
}

bool IsAlarmText(std::string_view folded)
{
    return folded.starts_with("alarm text [") || folded.starts_with("text[");
}

bool IsUnifiedHeader(std::string_view folded)
{
    // The final "1" matters: a column ending in "], alarm text" alone is an alarm text but no sign
    // of a Unified workbook.
    return folded == "trigger mode" || (folded.starts_with("alarm text [") && folded.ends_with("], alarm text 1"));
}

bool IsCommentRecord(const std::vector<std::string>& fields)
{
    return !fields.empty() && fields[0].starts_with("//") &&
           std::none_of(fields.begin(), fields.end(),
                        [](const std::string& f) { return ListColumnNamed(f) != ListColumn::None; });
}

bool IsAlarmSheet(std::string_view name)
{
    const std::string key = CaselessKey(name);
    // The length test asks for more than the suffix's six letters.
    return key.size() > 6 && key.ends_with(CaselessKey("Alarms"));
}

bool IsDiscreteSheet(std::string_view name)
{
    return CaselessKey(name) == CaselessKey(kDiscreteSheet);
}

}  // namespace velmar
