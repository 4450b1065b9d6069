#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "export/message_languages.h"
#include "panel/alarm_workbook.h"

namespace velmar {

struct AlarmExport {
    std::int64_t alarms = 0;         // or tags, for the tag files
    std::vector<std::string> notes;  // German, UTF-8: what the file leaves out
};

// The alarms of `sources`, to be written to `output`. Refused with
// ExportError, before anything is written, for a tag, class or connection
// given that NameFault refuses, a missing source, an output
// that is one of them, and messages that cannot sit on the bit of their
// number: every such line is named. Gives the sources' outlines (no
// alarms held), and the languages to write (PanelListLanguages, a portal
// block's own among them) in `options.languages`; SourcesFromFiles then
// reads each with the list's translations, those to review going to
// `note`. A format whose trigger tags stand at absolute addresses
// (`addressed`) refuses an optimized portal block, which has none; the
// Unified panels' own BOOL tags take it.
std::vector<AlarmSource> ReadAlarmSources(const std::vector<std::string>& sources, const std::string& output,
                                          AlarmWorkbookOptions& options, const LanguageOptions& languages,
                                          const NoteSink& note, bool addressed = true);

// The list's notes on every source (SourcesFromFiles), for the exports
// that need no alarms of them.
void ReadForNotes(AlarmSources& sources, const LanguageOptions& languages);

// Every panel export has this form: the sources, their options, the output
// and the message list's languages.

// The alarm workbook of `sources` (one trigger tag each) into `output`.
AlarmExport ExportAlarms(const std::vector<std::string>& sources, const AlarmWorkbookOptions& options,
                         const std::string& output, const LanguageOptions& languages = {},
                         const NoteSink& note = {});

// The tag workbook of the same sources' trigger tags.
AlarmExport ExportTags(const std::vector<std::string>& sources, const AlarmWorkbookOptions& options,
                       const std::string& output, const LanguageOptions& languages = {},
                       const NoteSink& note = {});

// The Unified panels' workbooks of the same sources: one alarm, and one
// BOOL tag, per message.
AlarmExport ExportUnifiedAlarms(const std::vector<std::string>& sources, const AlarmWorkbookOptions& options,
                                const std::string& output, const LanguageOptions& languages = {},
                                const NoteSink& note = {});
AlarmExport ExportUnifiedTags(const std::vector<std::string>& sources, const AlarmWorkbookOptions& options,
                              const std::string& output, const LanguageOptions& languages = {},
                              const NoteSink& note = {});

// The panels' files.
enum class PanelKind { Alarms, Tags, AlarmFile, TagFile, UnifiedAlarms, UnifiedTags };

// The choices of a panel file beside the languages, one bit each; which a
// format takes says PanelFormat::choices.
enum PanelChoice : unsigned {
    kChoiceTag = 1,
    kChoiceClass = 2,
    kChoiceFirstId = 4,
    kChoiceConnection = 8,
    kChoiceDb = 16,
    kChoiceTemplate = 32,
};

// A panel file: its kind, the name of its format (the one place of these
// names), what it is (German, for a list of the formats), the end that
// replaces a source's extension for the file beside it, what the file counts
// (UTF-8: one, several), the choices it takes, those it still takes from
// before without using them, and its export.
struct PanelFormat {
    PanelKind kind;
    std::string_view name;
    std::string_view summary;
    std::string_view besideSource;
    std::string_view one, many;
    unsigned choices;
    unsigned formerChoices;
    AlarmExport (*write)(const std::vector<std::string>&, const AlarmWorkbookOptions&, const std::string&,
                         const LanguageOptions&, const NoteSink&);
};

// hmi-alarms, hmi-tags, alarms-csv, tags-csv, unified-alarms,
// unified-tags, in this order. The tag workbook lies beside the alarm
// workbook, not over it, the text files not over the message list's
// DB13.csv, and the Unified workbooks beside them all (DB13_Unified_Alarme.xlsx,
// DB13_Unified_Variablen.xlsx).
const std::vector<PanelFormat>& PanelFormats();

// The format of that name; nothing for another.
const PanelFormat* PanelFormatNamed(std::string_view name);
// The format of that kind.
const PanelFormat& PanelFormatOf(PanelKind kind);

}  // namespace velmar
