/*
 * Settles which languages a panel export covers and finds an alarm's text in one of them. Language
 * codes are compared through SameLanguage, so "de-DE" and "DE-de" are one language throughout.
 * PanelLanguages gives the languages asked for; ListHasLanguage adds those that alarms are
 * translated into, and NoteTemplateLanguages holds both against a template's columns, in both
 * directions. The overloads differ in where translations are looked up: in a vector walked alarm
 * by alarm, or through Translated of an AlarmSources.
 */
#include "panel/panel_languages.h"

#include <algorithm>

#include "base/cp1252.h"
#include "base/utf8.h"

namespace velmar {

namespace {

bool SameLanguage(const std::string& a, const std::string& b)
{
    return CaselessKey(a) == CaselessKey(b);
}

}  // namespace

std::vector<std::string> PanelLanguages(const std::string& source, const std::vector<std::string>& further)
{
    // The source language goes in unchecked, so the result is never empty and its first element is
    // `source`. With "de-DE" and further "en-US", "DE-de", "EN-us" the result is "de-DE", "en-US":
    // the first spelling of a code stays.
    std::vector<std::string> out{source};
    for (const std::string& code : further) {
        if (std::none_of(out.begin(), out.end(), [&](const std::string& c) { return SameLanguage(c, code); }))
            out.push_back(code);
    }
    return out;
}

std::string AlarmTextIn(const Alarm& alarm, const std::string& language, const std::string& source)
{
    // Tested before the translations, so one filed under the source language's code is never used.
    // Text already in UTF-8 must not be converted again, or its umlauts would be garbled.
    if (SameLanguage(language, source))
        return alarm.textUtf8 ? alarm.text : Cp1252ToUtf8(alarm.text);
    for (const auto& [code, text] : alarm.translations) {
        // The first match ends the search even if its text is empty, so a caller cannot tell an
        // empty translation from a missing one.
        if (SameLanguage(code, language))
            return text;
    }
    return {};
}

bool ListHasLanguage(const std::vector<AlarmSource>& sources, const std::string& language, const std::string& source,
                     const std::vector<std::string>& further)
{
    const std::vector<std::string> named = PanelLanguages(source, further);
    if (std::any_of(named.begin(), named.end(), [&](const std::string& c) { return SameLanguage(c, language); }))
        return true;
    for (const AlarmSource& s : sources) {
        for (const Alarm& alarm : s.alarms) {
            for (const auto& [code, text] : alarm.translations) {
                if (SameLanguage(code, language))
                    return true;
            }
        }
    }
    return false;
}

bool ListHasLanguage(const AlarmSources& sources, const std::string& language, const std::string& source,
                     const std::vector<std::string>& further)
{
    const std::vector<std::string> named = PanelLanguages(source, further);
    return std::any_of(named.begin(), named.end(), [&](const std::string& c) { return SameLanguage(c, language); }) ||
           sources.Translated(language);
}

std::string MissingLanguageNote(const std::string& language)
{
    return "Die Vorlage hat die Sprache " + language + ", die Meldungsliste nicht; ihre Spalten bleiben leer";
}

void NoteTemplateLanguages(const std::vector<AlarmSource>& sources, const std::vector<std::string>& columns,
                           const std::string& source, const std::vector<std::string>& further,
                           std::vector<std::string>& notes)
{
    for (const std::string& code : columns) {
        if (!ListHasLanguage(sources, code, source, further))
            notes.push_back(MissingLanguageNote(code));
    }
    for (const std::string& code : PanelLanguages(source, further)) {
        if (std::none_of(columns.begin(), columns.end(), [&](const std::string& c) { return SameLanguage(c, code); }))
            notes.push_back("Die Vorlage hat keine Spalte für die Sprache " + code + ", sie fehlt in der Mappe");
    }
}

void NoteTemplateLanguages(const AlarmSources& sources, const std::vector<std::string>& columns,
                           const std::string& source, const std::vector<std::string>& further,
                           std::vector<std::string>& notes, std::size_t at)
{
    // Collected apart so that the notes go in as one block in this order; inserting each at `at`
    // would reverse them.
    std::vector<std::string> own;
    for (const std::string& code : columns) {
        if (!ListHasLanguage(sources, code, source, further))
            own.push_back(MissingLanguageNote(code));
    }
    for (const std::string& code : PanelLanguages(source, further)) {
        if (std::none_of(columns.begin(), columns.end(), [&](const std::string& c) { return SameLanguage(c, code); }))
            own.push_back("Die Vorlage hat keine Spalte für die Sprache " + code + ", sie fehlt in der Mappe");
    }
    // An `at` beyond the end is cut to the end, as an iterator past it would be invalid: with 3
    // notes, 5 appends and 1 inserts behind the first.
    notes.insert(notes.begin() + static_cast<std::ptrdiff_t>(std::min(at, notes.size())), own.begin(), own.end());
}

}  // namespace velmar
