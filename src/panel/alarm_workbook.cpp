/*
 * Turns alarm sources into the rows of one alarm sheet, laid out by a template's columns or by a
 * built-in set. The header steers the work: each header text is sorted into a kind, and the kind
 * decides whether a cell comes from the alarm, the options or the template's value in that column.
 * WriteAlarmWorkbook checks columns, tags and IDs on the outlines, then passes rows to the sink as
 * the alarms arrive, and adds last the notes that depend on what was read. AlarmWorkbook takes the
 * same path for sources held in memory and collects the result whole.
 */
#include "panel/alarm_workbook.h"

#include <algorithm>

#include "base/numbers.h"
#include "base/utf8.h"
#include "export/export_error.h"
#include "panel/panel_export.h"
#include "panel/panel_languages.h"
#include "panel/trigger_tag.h"
#include "panel/unified_tag.h"

namespace velmar {

namespace {

constexpr std::string_view kNoValue = "<No value>";
constexpr std::string_view kVersion = "1.1";

// Kept stands for a header that AlarmColumnOf does not know, Empty for a known column that is left
// blank in each row.
enum class AlarmColumn { Kept, Id, Name, Text, Empty, Class, TriggerTag, TriggerBit, AckTag, AckBit, Group, Report };

AlarmColumn AlarmColumnOf(const std::string& header)
{
    // The folded header is compared with the literals below, so a new literal has to be written in
    // folded form too. HeaderLanguage takes the header as it stands.
    const std::string h = FoldedHeader(header);
    if (h == "id")
        return AlarmColumn::Id;
    if (h == "name")
        return AlarmColumn::Name;
    if (HeaderLanguage(header, "alarm text"))
        return AlarmColumn::Text;
    if (h.starts_with("info text [") || h.starts_with("fieldinfo ["))
        return AlarmColumn::Empty;
    if (h == "class")
        return AlarmColumn::Class;
    if (h == "trigger tag")
        return AlarmColumn::TriggerTag;
    if (h == "trigger bit")
        return AlarmColumn::TriggerBit;
    // Both acknowledgement pairs share one kind, so a sheet can hold several AckTag and AckBit
    // columns; TemplateValue tells them apart by position.
    if (h == "acknowledgement tag" || h == "plc acknowledgement tag")
        return AlarmColumn::AckTag;
    if (h == "acknowledgement bit" || h == "plc acknowledgement bit")
        return AlarmColumn::AckBit;
    if (h == "group")
        return AlarmColumn::Group;
    if (h == "report")
        return AlarmColumn::Report;
    return AlarmColumn::Kept;
}

// A language chosen needs its column; the default one, any language's.
void RequireColumns(const SheetLayout& layout, const std::string& language, bool chosen)
{
    auto has = [&](auto&& match) { return std::any_of(layout.header.begin(), layout.header.end(), match); };
    auto column = [&](AlarmColumn c) { return [c](const std::string& h) { return AlarmColumnOf(h) == c; }; };
    // Checked in this order, and the first column missing is the one named in the error. Without a
    // chosen language, a template with just "Alarm text [en-US]" passes although the source
    // language is de-DE; with de-DE chosen it is refused.
    const struct {
        bool there;
        std::string name;
    } needed[] = {
        {has(column(AlarmColumn::Id)), "ID"},
        {has([&](const std::string& h) {
             const auto code = HeaderLanguage(h, "alarm text");
             return code && (!chosen || CaselessKey(*code) == CaselessKey(language));
         }),
         "Alarm text [" + language + "]"},
        {has(column(AlarmColumn::TriggerTag)), "Trigger tag"},
        {has(column(AlarmColumn::TriggerBit)), "Trigger bit"},
    };
    for (const auto& n : needed) {
        if (!n.there)
            throw ExportError("Die Vorlage hat im Blatt " + layout.name + " keine Spalte " + n.name);
    }
}

// The template's value of the column of kind `kind`: the first one, or the
// last before `before`; empty without one.
std::string TemplateValue(const SheetLayout& layout, AlarmColumn kind, std::size_t before = std::string::npos)
{
    // With `before` given, later matches overwrite earlier ones. In the built-in layout for one
    // language the acknowledgement tags stand at columns 7 and 9, so the bit at column 8 finds 7
    // and the bit at column 10 finds 9.
    std::optional<std::size_t> found;
    for (std::size_t c = 0; c < layout.header.size() && c < before; ++c) {
        if (AlarmColumnOf(layout.header[c]) == kind && (before != std::string::npos || !found))
            found = c;
    }
    // The template's value row may be shorter than its header; a column beyond its end counts as
    // empty.
    return found && *found < layout.values.size() ? layout.values[*found] : std::string();
}

WorkbookRow AlarmRow(const SheetLayout& layout, const std::string& language, const AlarmWorkbookOptions& options,
                     const std::string& tag, std::int64_t id, const Alarm& alarm, std::int64_t& unacknowledged)
{
    const std::string templateTag = TemplateValue(layout, AlarmColumn::TriggerTag);
    auto value = [&](std::size_t c) { return c < layout.values.size() ? layout.values[c] : std::string(); };
    WorkbookRow row;
    // Each case has to add exactly one cell, blank ones included, or the cells behind it would
    // slip under the wrong headers.
    for (std::size_t c = 0; c < layout.header.size(); ++c) {
        switch (AlarmColumnOf(layout.header[c])) {
        case AlarmColumn::Id:
            row.push_back(WorkbookCell::Number(static_cast<double>(id)));
            break;
        case AlarmColumn::Name:
            row.push_back(WorkbookCell::Text(tag + "_" + FormatNumber4(alarm.number)));
            break;
        case AlarmColumn::Text: {
            // The dereference holds because AlarmColumnOf answers Text just when HeaderLanguage
            // finds a language in this same header.
            std::string text = AlarmTextIn(alarm, *HeaderLanguage(layout.header[c], "alarm text"), language);
            row.push_back(text.empty() ? WorkbookCell{} : WorkbookCell::Text(std::move(text)));
            break;
        }
        case AlarmColumn::Empty:
            row.emplace_back();
            break;
        case AlarmColumn::Class:
            // A class carried by the alarm itself goes before the option and the template's value.
            row.push_back(alarm.alarmClass.empty()
                              ? Setting(options.alarmClass, layout, c, WorkbookCell::Text("Errors"))
                              : WorkbookCell::Text(alarm.alarmClass));
            break;
        case AlarmColumn::TriggerTag:
            row.push_back(WorkbookCell::Text(tag));
            break;
        case AlarmColumn::TriggerBit:
            row.push_back(WorkbookCell::Number(alarm.trigger));
            break;
        case AlarmColumn::AckTag:
            // The template's trigger tag acknowledges on the alarm's own tag.
            if (NamesAcknowledgementTag(value(c)) && value(c) == templateTag)
                row.push_back(WorkbookCell::Text(tag));
            else
                row.push_back(Setting({}, layout, c, WorkbookCell::Text(std::string(kNoValue))));
            break;
        case AlarmColumn::Group:
            row.push_back(Setting({}, layout, c, WorkbookCell::Text(std::string(kNoValue))));
            break;
        case AlarmColumn::AckBit:
            // The bit belongs to the nearest acknowledgement tag column on its left. If that names
            // no tag, the column falls back to the template's setting or 0. If it does, the bit is
            // derived from the alarm's trigger bit, and where none results the cell stays blank
            // and is counted for the closing note.
            if (!NamesAcknowledgementTag(TemplateValue(layout, AlarmColumn::AckTag, c))) {
                row.push_back(Setting({}, layout, c, WorkbookCell::Number(0)));
            } else if (const auto bit =
                           AcknowledgementBit(TemplateValue(layout, AlarmColumn::TriggerBit), value(c), alarm.trigger)) {
                row.push_back(WorkbookCell::Number(static_cast<double>(*bit)));
            } else {
                row.emplace_back();
                ++unacknowledged;
            }
            break;
        case AlarmColumn::Report:
            row.push_back(Setting({}, layout, c, WorkbookCell::Text("False")));
            break;
        case AlarmColumn::Kept:
            row.push_back(KeptCell(layout, c));
            break;
        }
    }
    return row;
}

}  // namespace

const SheetLayout& AlarmSheetOf(const PanelTemplate& layout)
{
    const SheetLayout* sheet = layout.Sheet(kDiscreteSheet);
    // The result points into `layout`, which must outlive it and must hold at least one sheet,
    // since front() on an empty list is undefined.
    return sheet ? *sheet : layout.sheets.front();
}

SheetLayout BuiltInAlarmLayout(const std::vector<std::string>& languages)
{
    // The value row stays empty, so TemplateValue gives an empty text for each of these columns.
    // Two languages make 16 columns: ID and Name, two alarm texts, the ten fixed ones and two info
    // texts.
    SheetLayout layout{std::string(kDiscreteSheet), {"ID", "Name"}, {}};
    for (const std::string& code : languages)
        layout.header.push_back("Alarm text [" + code + "], Alarm text");
    for (const char* h : {"FieldInfo [Alarm text]", "Class", "Trigger tag", "Trigger bit", "Acknowledgement tag",
                          "Acknowledgement bit", "PLC acknowledgement tag", "PLC acknowledgement bit", "Group",
                          "Report"})
        layout.header.emplace_back(h);
    for (const std::string& code : languages)
        layout.header.push_back("Info text [" + code + "], Info text");
    return layout;
}

PanelWorkbook AlarmWorkbook(const std::vector<AlarmSource>& sources, const AlarmWorkbookOptions& options,
                            const PanelTemplate* layout, std::vector<std::string>& notes)
{
    // HeldSources takes its list by value, so the caller's sources are copied and stay unchanged.
    const std::unique_ptr<AlarmSources> held = HeldSources(sources);
    return CollectRows([&](WorkbookSink& out) { return WriteAlarmWorkbook(*held, options, layout, notes, out); });
}

std::vector<WorkbookProperty> WriteAlarmWorkbook(AlarmSources& sources, const AlarmWorkbookOptions& options,
                                                 const PanelTemplate* layout, std::vector<std::string>& notes,
                                                 WorkbookSink& out)
{
    // The AWL texts' language; a template's column of another language takes
    // the list's translations into it, never the AWL text.
    const std::string language = options.language.value_or("de-DE");
    // Held as a copy, because the built-in layout is a temporary while the template's sheet is a
    // reference.
    const SheetLayout alarmLayout =
        layout ? AlarmSheetOf(*layout) : BuiltInAlarmLayout(PanelLanguages(language, options.languages));
    RequireColumns(alarmLayout, language, options.language.has_value());
    // Marks the place in `notes` before the tag sheet's note; NoteTemplateLanguages receives it
    // once the rows are done.
    const std::size_t languageNotes = notes.size();
    if (layout && layout->Sheet("Hmi Tags"))
        notes.push_back("Das Blatt Hmi Tags der Vorlage bleibt weg; die Triggervariablen schreibt das Format " +
                        std::string(PanelFormatOf(PanelKind::Tags).name) + ", mit derselben Vorlage");
    const std::vector<AlarmSource>& outline = sources.Outline();
    // Both checks span all sources and run before BeginSheet, so sources that clash are refused
    // before the sink has received anything.
    RefuseSharedTags(outline, options.tag, options.db);
    const std::vector<std::int64_t> offsets = AlarmIdOffsets(outline, options.firstId, "ID");
    out.BeginSheet(alarmLayout.name);
    out.AddRow(HeaderRow(alarmLayout));
    std::int64_t unacknowledged = 0;
    // `s` indexes the outline, the offsets and the sources alike, so sources without alarms are
    // skipped here and not removed from the list beforehand.
    for (std::size_t s = 0; s < outline.size(); ++s) {
        if (!HasAlarms(outline[s]))
            continue;
        const std::string tag = TriggerTagName(outline[s], options.tag);
        sources.ForEach(s, [&](const AlarmSource&, const Alarm& alarm) {
            // With a first ID of 1000 the first source's offset is 999, so its message 5 gets ID
            // 1004.
            out.AddRow(AlarmRow(alarmLayout, language, options, tag, offsets[s] + alarm.number, alarm, unacknowledged));
        });
    }
    // Has to follow the loop: sources read from files know their translated languages after their
    // rows have been handed out. The built-in layout needs no such note, as its columns were made
    // from the languages asked for.
    if (layout) {
        std::vector<std::string> columns;
        for (const std::string& header : alarmLayout.header) {
            if (const auto code = HeaderLanguage(header, "alarm text"))
                columns.push_back(*code);
        }
        NoteTemplateLanguages(sources, columns, language, options.languages, notes, languageNotes);
    }
    if (unacknowledged > 0)
        notes.push_back(AcknowledgementNote(unacknowledged));
    // Returned and not sent to the sink, so that the caller can set the properties once the rows
    // are complete.
    const auto version = layout ? layout->Property(kVersionProperty) : std::nullopt;
    return {{std::string(kVersionProperty), version.value_or(std::string(kVersion))}};
}

}  // namespace velmar
