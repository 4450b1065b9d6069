#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/portal_file.h"

namespace velmar {

// What a message takes from an earlier list: texts UTF-8.
struct MessageTranslation {
    std::map<std::string, std::string> texts;  // by culture code; only non-empty ones
    std::string alarmClass;
    std::vector<std::string> review;  // codes whose translation awaits review
};

inline constexpr std::size_t kLanguageColumnLimit = 64;
inline constexpr std::size_t kListRowWindow = std::size_t{1} << 19;
inline constexpr std::size_t kTranslationBudget = std::size_t{16} << 20;

// The choices of an export with languages.
struct LanguageOptions {
    std::string sourceLanguage = "de-DE";  // the code of "Text"
    std::vector<std::string> languages;    // chosen; empty: those of the list
    std::string textsList;                 // the earlier list; empty: none
    // The exports of the PLC data types that portal blocks use; the source
    // language above is their texts' too.
    std::vector<std::string> types;
    // The most language columns a list may have beside "Text"; more are
    // refused, as each one is held for every message taken.
    std::size_t languageLimit = kLanguageColumnLimit;
    // The most rows CheckTranslationList holds at once (24 bytes each) for
    // a number given twice; a larger list is read in several passes.
    std::size_t rowWindow = kListRowWindow;
    // About the most bytes of translations an export holds of one source
    // at a time (TranslationList's budget): the panel exports read the rows
    // of the further numbers afterwards, the message list keeps them in a
    // scratch file.
    std::size_t translationBudget = kTranslationBudget;
    bool Any() const { return !languages.empty() || !textsList.empty(); }
};

// One German line (UTF-8) for the user: a translation to review, a
// number of the list that the source lacks.
using NoteSink = std::function<void(const std::string&)>;

// How the export reads portal blocks: its source language and types.
inline PortalReading PortalReadingOf(const LanguageOptions& options)
{
    PortalReading reading;
    reading.language = options.sourceLanguage;
    reading.types = options.types;
    return reading;
}

}  // namespace velmar
