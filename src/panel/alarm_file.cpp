/*
 * Writes alarms as a tab-separated panel file whose columns follow a layout, either the built-in
 * one or the header and first "D" line of a template file. Each header is mapped to a kind of
 * column, and that kind decides whether a cell comes from the alarm, the options or the template's
 * own value. The export reads the message lists into sources, checks layout, tags and numbers, and
 * only then opens the output and streams one line per alarm. Notes about languages and
 * acknowledgment gather along the way for the caller.
 */
#include "panel/alarm_file.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "base/cp1252.h"
#include "base/file_names.h"
#include "base/numbers.h"
#include "base/utf8.h"
#include "export/export_error.h"
#include "export/message_languages.h"
#include "export/text_table.h"
#include "table/file_kind.h"
#include "table/table_error.h"
#include "panel/panel_languages.h"
#include "panel/panel_template.h"
#include "panel/tab_file.h"
#include "panel/trigger_tag.h"

namespace velmar {

namespace {

constexpr std::string_view kKindHeader = "//Alarm type";

// A header without its leading "//", as headers are compared.
std::string Folded(std::string_view header)
{
    if (header.starts_with("//"))
        header.remove_prefix(2);
    return FoldedHeader(header);
}

// Kept marks a column this code does not know: its header is written unchanged and its cells
// repeat the template's value, so a template's extra columns survive.
enum class Column { Kept, Kind, Number, Class, TriggerTag, TriggerBit, AckTag, AckBit, Group, Reported, Text, Infotext };

struct ColumnOf {
    Column column = Column::Kept;
    std::string language;  // Text, Infotext: the culture code in brackets
};

// Matching works on the folded header, but the culture code is cut from the header as it stands.
// HMI and PLC acknowledgment columns map to the same two kinds, so a layout can hold each kind
// twice and only the position tells which tag belongs to which bit.
ColumnOf ColumnNamed(const std::string& header)
{
    const std::string h = Folded(header);
    if (h.starts_with("text["))
        return {Column::Text, CodeInBrackets(header)};
    if (h.starts_with("infotext["))
        return {Column::Infotext, CodeInBrackets(header)};
    static const struct {
        std::string_view name;
        Column column;
    } kNames[] = {
        {"alarm type", Column::Kind},
        {"alarm number", Column::Number},
        {"alarm class", Column::Class},
        {"trigger tag", Column::TriggerTag},
        {"trigger bit number", Column::TriggerBit},
        {"acknowledgment hmi tag", Column::AckTag},
        {"acknowledgment hmi tag bit number", Column::AckBit},
        {"acknowledgment plc tag", Column::AckTag},
        {"acknowledgment plc tag bit number", Column::AckBit},
        {"alarm group", Column::Group},
        {"reported", Column::Reported},
    };
    for (const auto& n : kNames) {
        if (h == n.name)
            return {n.column, {}};
    }
    return {};
}

bool SameLanguage(std::string_view a, std::string_view b)
{
    return CaselessKey(a) == CaselessKey(b);
}

// A language chosen needs its column; the default one, any language's.
void RequireColumns(const AlarmFileLayout& layout, const std::string& language, bool chosen)
{
    const struct {
        Column column;
        std::string name;
    } needed[] = {
        {Column::Kind, std::string(kKindHeader)},
        {Column::Number, "Alarm number"},
        {Column::TriggerTag, "Trigger tag"},
        {Column::TriggerBit, "Trigger bit number"},
        {Column::Text, "Text[" + language + "]"},
    };
    for (const auto& n : needed) {
        // With a chosen language, a text column of another language does not count: for "en-US" a
        // template with only Text[de-DE] is refused. Without a choice, any Text column will do.
        if (std::none_of(layout.header.begin(), layout.header.end(), [&](const std::string& h) {
                const ColumnOf c = ColumnNamed(h);
                return c.column == n.column && (c.column != Column::Text || !chosen || SameLanguage(c.language, language));
            }))
            throw ExportError("Die Vorlage hat keine Spalte " + n.name);
    }
}

// The template's value of the first column of kind `kind` before `before`
// (or anywhere); empty without one.
std::string TemplateValue(const AlarmFileLayout& layout, Column kind, std::size_t before = std::string::npos)
{
    std::optional<std::size_t> found;
    for (std::size_t c = 0; c < layout.header.size() && c < before; ++c) {
        // Without `before` the first match stays. With it, each later match replaces the one
        // found, so the nearest column to the left wins. In the built-in header the PLC bit at
        // index 8 thus finds the PLC tag at 7 and not the HMI tag at 5.
        if (ColumnNamed(layout.header[c]).column == kind && (before != std::string::npos || !found))
            found = c;
    }
    // A template line can be shorter than its header; a column beyond its end counts as empty.
    return found && *found < layout.values.size() ? layout.values[*found] : std::string();
}

// Every case has to add exactly one cell, since a cell belongs to its header by position alone; a
// case that added none or two would shift the rest of the line.
std::vector<std::string> AlarmLine(const AlarmFileLayout& layout, const std::string& language,
                                   const AlarmWorkbookOptions& options, const std::string& tag, std::int64_t id,
                                   const Alarm& alarm, std::int64_t& unacknowledged)
{
    // A setting keeps the template's value, empty or not, else its default.
    auto setting = [&](std::size_t c, std::string fallback) {
        // The fallback serves only where the template has no cell at all, as in the built-in
        // layout, which carries no values. An empty cell is a setting too and stays empty.
        return c < layout.values.size() ? layout.values[c] : fallback;
    };
    const std::string templateTag = TemplateValue(layout, Column::TriggerTag);
    std::vector<std::string> line;
    for (std::size_t c = 0; c < layout.header.size(); ++c) {
        const ColumnOf column = ColumnNamed(layout.header[c]);
        switch (column.column) {
        case Column::Kind:
            line.emplace_back("D");
            break;
        case Column::Number:
            line.push_back(IntToStr(id));
            break;
        case Column::Class:
            // The alarm's own class goes first, then the one from the options, then the
            // template's. Here an empty template cell does not stand: it gives "Errors".
            if (!alarm.alarmClass.empty())
                line.push_back(alarm.alarmClass);
            else if (options.alarmClass)
                line.push_back(*options.alarmClass);
            else
                line.push_back(c < layout.values.size() && !layout.values[c].empty() ? layout.values[c] : "Errors");
            break;
        case Column::TriggerTag:
            line.push_back(tag);
            break;
        case Column::TriggerBit:
            line.push_back(IntToStr(alarm.trigger));
            break;
        case Column::AckTag:
            // The template's trigger tag acknowledges on the alarm's own tag.
            line.push_back(NamesAcknowledgementTag(setting(c, "")) && setting(c, "") == templateTag ? tag
                                                                                                   : setting(c, ""));
            break;
        case Column::AckBit:
            // The tag this bit belongs to is the nearest one to its left. If that names no tag,
            // the template's cell or "0" stands. Otherwise the bit is worked out from the
            // template's trigger and acknowledgment bits and this alarm's trigger; where that
            // gives none, the cell stays empty and the alarm is counted for the note.
            if (!NamesAcknowledgementTag(TemplateValue(layout, Column::AckTag, c))) {
                line.push_back(setting(c, "0"));
            } else if (const auto bit = AcknowledgementBit(TemplateValue(layout, Column::TriggerBit), setting(c, ""),
                                                           alarm.trigger)) {
                line.push_back(IntToStr(*bit));
            } else {
                line.emplace_back();
                ++unacknowledged;
            }
            break;
        case Column::Group:
            line.push_back(setting(c, ""));
            break;
        case Column::Reported:
            line.push_back(setting(c, "0"));
            break;
        case Column::Text:
            // The cell repeats the column's culture code before the text, as in "de-DE=Text", and
            // an info text has the code with nothing behind it.
            line.push_back(column.language + "=" + AlarmTextIn(alarm, column.language, language));
            break;
        case Column::Infotext:
            line.push_back(column.language + "=");
            break;
        case Column::Kept:
            line.push_back(setting(c, ""));
            break;
        }
    }
    return line;
}

}  // namespace

// Sets no values, so that each setting in AlarmLine falls back to its default.
AlarmFileLayout BuiltInAlarmFileLayout(const std::string& language, const std::vector<std::string>& languages)
{
    const std::vector<std::string> all = PanelLanguages(language, languages);
    AlarmFileLayout layout;
    layout.header = {std::string(kKindHeader),
                     "Alarm number",
                     "Alarm class",
                     "Trigger tag",
                     "Trigger bit number",
                     "Acknowledgment HMI tag",
                     "Acknowledgment HMI tag bit number",
                     "Acknowledgment PLC tag",
                     "Acknowledgment PLC tag bit number",
                     "Alarm group",
                     "Reported"};
    for (const std::string& code : all)
        layout.header.push_back("Text[" + code + "]");
    layout.header.insert(layout.header.end(), {"Field info[01]", "Field info[02]"});
    for (const std::string& code : all)
        layout.header.push_back("Infotext[" + code + "]");
    return layout;
}

AlarmFileLayout ReadAlarmFileTemplate(const std::string& path)
{
    if (!FileExists(path))
        throw ExportError(MissingFileReason("Vorlage", path));
    if (IsSpreadsheetFile(path)) {
        throw ExportError("Die Vorlage " + path + " ist eine Arbeitsmappe; die Alarmdatei braucht eine Alarmdatei "
                          "(Text, UTF-16) als Vorlage");
    }
    AlarmFileLayout layout;
    try {
        // Returning true asks for the next row, false ends the reading. An empty header means that
        // the header row is still being looked for; after it the first row of type "D" supplies
        // the values and rows of other types are passed over. A template with a header but no such
        // row is valid and leaves the defaults in force.
        ReadDelimitedFile(path, '\t', [&](std::int64_t, std::vector<std::string>& fields) {
            if (fields.empty() || fields[0].empty())
                return true;
            if (layout.header.empty()) {
                if (ColumnNamed(fields[0]).column == Column::Kind)
                    layout.header = std::move(fields);
                return true;  // a comment line before it
            }
            if (fields[0] != "D")
                return true;
            layout.values = std::move(fields);
            return false;
        });
    } catch (const TableError& e) {
        throw ExportError(e.what());  // a template's refusal is the panel file's, as for a workbook template
    }
    if (layout.header.empty()) {
        throw ExportError("Die Vorlage " + path + " ist keine Alarmdatei: keine Kopfzeile, die mit " +
                          std::string(kKindHeader) + " beginnt");
    }
    // Tabs at the end of the header row read as empty columns, which would otherwise be written on
    // every line. The first header is never empty, so at least one column remains.
    while (!layout.header.empty() && layout.header.back().empty())
        layout.header.pop_back();
    return layout;
}

std::int64_t WriteAlarmFile(const std::vector<AlarmSource>& sources, const AlarmWorkbookOptions& options,
                            const std::string& output, std::time_t when, std::vector<std::string>& notes)
{
    // Has to live until the other overload returns, because that one works on a reference to it.
    const std::unique_ptr<AlarmSources> held = HeldSources(sources);
    return WriteAlarmFile(*held, options, output, when, notes);
}

std::int64_t WriteAlarmFile(AlarmSources& sources, const AlarmWorkbookOptions& options, const std::string& output,
                            std::time_t when, std::vector<std::string>& notes)
{
    const AlarmFileLayout layout =
        options.templatePath.empty() ? BuiltInAlarmFileLayout(options.language.value_or("de-DE"), options.languages)
                                     : ReadAlarmFileTemplate(options.templatePath);
    // The AWL texts' language; a template's column of another language takes
    // the list's translations into it, never the AWL text.
    const std::string language = options.language.value_or("de-DE");
    // This and the two checks that follow run before the TabFile on `output` is constructed, so a
    // refused export does not get as far as opening it.
    RequireColumns(layout, language, options.language.has_value());
    const std::vector<AlarmSource>& outline = sources.Outline();
    RefuseSharedTags(outline, options.tag, options.db);
    const std::vector<std::int64_t> offsets = AlarmIdOffsets(outline, options.firstId, "Alarmnummer");
    const std::size_t languageNotes = notes.size();
    TabFile file(output);
    file.Stamp("//", "alarm", when);
    file.Line("");
    std::string header;
    // An empty string stands for "no column yet", which works because the first header of either
    // layout is not empty.
    for (const std::string& h : layout.header)
        header += (header.empty() ? "" : "\t") + h;
    file.Line(header);
    file.Line("");
    std::int64_t lines = 0;
    std::int64_t unacknowledged = 0;
    for (std::size_t s = 0; s < outline.size(); ++s) {
        if (!HasAlarms(outline[s]))
            continue;
        const std::string tag = TriggerTagName(outline[s], options.tag);
        sources.ForEach(s, [&](const AlarmSource&, const Alarm& alarm) {
            // The alarm's number is added to its source's offset: offset 100 and number 5 give
            // 105. Offsets are indexed like the outline, so a source skipped above must not shift
            // `s`.
            file.Values(AlarmLine(layout, language, options, tag, offsets[s] + alarm.number, alarm, unacknowledged));
            ++lines;
        });
    }
    // Only a template can disagree with the languages asked for; the built-in columns are made
    // from them. Notes go both ways: a template column whose language the list lacks, and a
    // language wanted that has no column.
    if (!options.templatePath.empty()) {
        std::vector<std::string> columns;
        for (const std::string& h : layout.header) {
            if (const ColumnOf c = ColumnNamed(h); c.column == Column::Text)
                columns.push_back(c.language);
        }
        std::vector<std::string> own;
        for (const std::string& code : columns) {
            if (!ListHasLanguage(sources, code, language, options.languages))
                own.push_back(MissingLanguageNote(code));
        }
        for (const std::string& code : PanelLanguages(language, options.languages)) {
            if (std::none_of(columns.begin(), columns.end(), [&](const std::string& c) { return SameLanguage(c, code); }))
                own.push_back("Sprache " + code + " fehlt in der Datei, die Vorlage hat keine Spalte Text[" + code + "]");
        }
        // Inserted where the notes ended on entry, so what the caller already had stays in front
        // and the acknowledgment note comes last. An index is kept because an iterator would not
        // survive the vector's growth.
        notes.insert(notes.begin() + static_cast<std::ptrdiff_t>(languageNotes), own.begin(), own.end());
    }
    if (unacknowledged > 0)
        notes.push_back(AcknowledgementNote(unacknowledged));
    file.Close();
    return lines;
}

AlarmExport ExportAlarmFile(const std::vector<std::string>& sources, const AlarmWorkbookOptions& chosen,
                            const std::string& output, const LanguageOptions& languages, const NoteSink& note)
{
    // A copy, so that `chosen` stays as given while reading and writing work with the same
    // options.
    AlarmWorkbookOptions options = chosen;
    const std::unique_ptr<AlarmSources> lists =
        SourcesFromFiles(ReadAlarmSources(sources, output, options, languages, note), languages, note,
                         options.eachRow);
    AlarmExport result;
    result.alarms = WriteAlarmFile(*lists, options, output, std::time(nullptr), result.notes);
    return result;
}

}  // namespace velmar
