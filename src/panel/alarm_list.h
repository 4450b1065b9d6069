#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/db_layout.h"
#include "engine/portal_file.h"
#include "export/message_languages.h"

namespace velmar {

// The messages of a fault-message DB as discrete alarms of the newer panels:
// each one on the trigger bit of its BOOL's address (engine/db_layout.h),
// named and numbered by its "Stoer_" number.
struct Alarm {
    std::int32_t number = 0;   // the "Stoer_" number
    std::int32_t trigger = 0;  // the bit of the DB's words its BOOL sits on
    std::int64_t line = 0;     // of the source
    std::string text;          // code page 1252, as the conversion copies it; UTF-8 where textUtf8
    bool textUtf8 = false;     // a portal block's text, UTF-8 as its source has it
    // The member path in a portal block ("Pumps.ContactorNotON_1",
    // "Faults[3]"); empty for a classic source.
    std::string name;
    // From a message list with languages (export --texts): the further
    // languages' texts by culture code ("en-US"), UTF-8, and the alarm class,
    // UTF-8; empty: the export's default class.
    std::map<std::string, std::string> translations;
    std::string alarmClass;
};

struct AlarmSource {
    std::string source;                 // as given
    std::string block;                  // the DATA_BLOCK name, code page 1252
    std::vector<Alarm> alarms;          // by ascending number; empty in an outline
    std::int64_t length = 0;            // the DB's length in bytes, whole words
    bool portal = false;                // a block source or XML export of the portal
    bool optimized = false;             // a portal block without addresses
    std::int32_t number = 0;            // the DB number a portal block's XML gives; 0: none
    // One German line (UTF-8) per message that cannot be an alarm, by line:
    // no BOOL declared on its line, no "Stoer_" number (the fallback by
    // position), a number that is none, a number that repeats; or the one
    // reason the DB's addresses cannot be laid out.
    std::vector<std::string> refusals;  // the first ones: ReadAlarms' keptRefusals
    std::int64_t refused = 0;           // every refusal
    std::int64_t count = 0;             // the alarms, in an outline too
    std::int32_t highest = 0;           // their highest number; 0 without one
    std::vector<std::string> languages;  // a portal block's further languages
};

// Reads the messages of `path` by the conversion's rules; a portal block
// (engine/portal_file.h) as `portal` says: a standard block's Bools on the
// bits of their addresses, an optimized block's without (trigger 0), each
// with its member path as name and its block's further languages as
// translations. Throws IoError, PortalSourceError (a type not given);
// ExportError when the file does not exist. An outline (`withAlarms`
// false) holds no alarm, only their count, highest number, a portal
// block's languages and the refusals: of these the first `keptRefusals`,
// and their number.
inline constexpr std::size_t kKeptRefusals = 64;
AlarmSource ReadAlarms(const std::string& path, const PortalReading& portal = {}, bool withAlarms = true,
                       std::size_t keptRefusals = kKeptRefusals);

// The languages a panel export writes beside the source language with
// `options` (the chosen ones, else the list's and the portal blocks'; the
// list checked whole, CheckTranslationList).
std::vector<std::string> PanelListLanguages(const LanguageOptions& options,
                                            const std::vector<std::string>& blockLanguages = {});

// The further languages of the portal blocks among `sources` (their
// alarms' translations, or an outline's languages), first seen first.
std::vector<std::string> BlockLanguages(const std::vector<AlarmSource>& sources);

// One source's alarms' translations and classes from the list, matched by
// number; `note` as below.
void TakeTranslations(AlarmSource& source, const LanguageOptions& options, const NoteSink& note);

// The same in parts: the list's rows of as many numbers at a time as
// options.translationBudget holds; `row` gets each alarm once its
// translations are in.
void TakeTranslationsInParts(AlarmSource& source, const LanguageOptions& options, const NoteSink& note,
                             const std::function<void(Alarm&)>& row);

// The step every panel export takes with a message list with languages
// (export --texts, --languages): the languages to write into
// `languages` (the chosen ones, else the list's), and each alarm's
// translations and class from the list, matched by number, one source's
// block at a time. `note` gets the translations to review and the list's
// numbers that a source lacks. Throws as CheckTranslationList does.
void TakeTranslations(std::vector<AlarmSource>& sources, const LanguageOptions& options,
                      std::vector<std::string>& languages, const NoteSink& note);

// What each source adds to its alarms' numbers to give their IDs (the
// alarm file's alarm numbers): first ID - 1 for the first source, and a
// further source continues behind the previous one's highest ID. Throws
// ExportError when an ID would pass 2147483647; `idName` ("ID",
// "Alarmnummer") names it there.
std::vector<std::int64_t> AlarmIdOffsets(const std::vector<AlarmSource>& sources, std::int64_t firstId,
                                         std::string_view idName);

// Whether a source has alarms, by its outline or its alarms.
inline bool HasAlarms(const AlarmSource& source)
{
    return source.count > 0 || !source.alarms.empty();
}

}  // namespace velmar
