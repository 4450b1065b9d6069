#pragma once

#include <string>
#include <vector>

#include "panel/alarm_sources.h"

namespace velmar {

// The languages of a panel export, one rule for every format: the source
// language (the AWL comment's) first, the further ones behind it, each once.

// `source` and then `further`, without a code twice (compared without
// regard to case).
std::vector<std::string> PanelLanguages(const std::string& source, const std::vector<std::string>& further);

// The alarm's text in `language`, UTF-8: its own text (code page 1252) in
// the source language, else its translation, else empty.
std::string AlarmTextIn(const Alarm& alarm, const std::string& language, const std::string& source);

// Whether the list has `language`: the source language, one of `further`,
// or a translation of any alarm.
bool ListHasLanguage(const std::vector<AlarmSource>& sources, const std::string& language, const std::string& source,
                     const std::vector<std::string>& further);

// The same of sources read one at a time: the alarms read so far.
bool ListHasLanguage(const AlarmSources& sources, const std::string& language, const std::string& source,
                     const std::vector<std::string>& further);

// The "Hinweis" text for a template's language the list lacks.
std::string MissingLanguageNote(const std::string& language);

// The notes on a template whose text columns carry the languages `columns`:
// each one the list lacks, and each of the list's languages (`source`,
// `further`) without a column.
// Given after the rows are written, as the alarms' translations are known
// then; `at` is where in `notes` they go.
void NoteTemplateLanguages(const std::vector<AlarmSource>& sources, const std::vector<std::string>& columns,
                           const std::string& source, const std::vector<std::string>& further,
                           std::vector<std::string>& notes);
void NoteTemplateLanguages(const AlarmSources& sources, const std::vector<std::string>& columns,
                           const std::string& source, const std::vector<std::string>& further,
                           std::vector<std::string>& notes, std::size_t at);

}  // namespace velmar
