#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "export/message_languages.h"
#include "panel/alarm_list.h"

namespace velmar {

// The sources of a panel export, one at a time: every writer first checks
// what spans them all on their outlines (names, DBs, IDs), then writes each
// source's rows as it reads it, so that memory holds one source's alarms.
class AlarmSources {
public:
    virtual ~AlarmSources() = default;
    // Every source, its alarms possibly left out (count and highest kept).
    virtual const std::vector<AlarmSource>& Outline() const = 0;
    // Each alarm of source `i` in number order, with its translations;
    // the translations are held for a part of the source's alarms at a
    // time (LanguageOptions::translationBudget).
    virtual void ForEach(std::size_t i, const std::function<void(const AlarmSource&, const Alarm&)>& row) = 0;
    // Source `i` with its alarms without translations, for checks on names
    // and numbers; valid until the next call.
    virtual const AlarmSource& ReadPlain(std::size_t i) = 0;
    // Whether an alarm read so far had a translation in `language`.
    virtual bool Translated(const std::string& language) const = 0;
};

// Sources held whole (their outline's count and highest filled from their
// alarms).
std::unique_ptr<AlarmSources> HeldSources(std::vector<AlarmSource> sources);

// Sources read again from their files, each with the message list's
// translations as it is read, its notes to `note`. ForEach and ReadPlain
// throw ExportError when a file no longer gives its outline's alarms.
// `eachRow`, when given, is called before each alarm is handed out.
std::unique_ptr<AlarmSources> SourcesFromFiles(std::vector<AlarmSource> outline, const LanguageOptions& options,
                                               const NoteSink& note, const std::function<void()>& eachRow = {});

}  // namespace velmar
