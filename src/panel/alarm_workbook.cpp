/*
 * Builds the alarm sheet of a panel workbook from alarm lists, led by the header row of a layout,
 * a template's or the built-in one. AlarmWorkbook settles the source language first, as the
 * built-in columns and the checks depend on it, then has RequireColumns reject a layout that lacks
 * a needed column, and lets AlarmRow write one row per alarm. Check and rows both read headers
 * through AlarmColumnOf, so they agree on what a column is. Further languages that only the
 * template or only the list has end up as notes, not as errors.
 */
#include "panel/alarm_workbook.h"

#include <algorithm>

#include "base/numbers.h"
#include "base/utf8.h"
#include "export/message_table.h"
#include "panel/panel_languages.h"
#include "panel/trigger_tag.h"

namespace velmar {

namespace {

constexpr std::string_view kAlarmSheet = "DiscreteAlarms";
constexpr std::string_view kNoValue = "<No value>";
constexpr std::string_view kVersion = "1.1";

// What a column is filled with. Empty columns stay blank even if the template has a value there;
// Kept, the answer for an unknown header, copies that value.
enum class AlarmColumn { Kept, Id, Name, Text, Empty, Class, TriggerTag, TriggerBit, AckTag, AckBit, Group, Report };

AlarmColumn AlarmColumnOf(const std::string& header)
{
    const std::string h = FoldedHeader(header);
    if (h == "id")
        return AlarmColumn::Id;
    if (h == "name")
        return AlarmColumn::Name;
    // Matches at the start of the header only, so "FieldInfo [Alarm text]" is not taken for a text
    // column.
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

// With a template that has no alarm text column, the de-DE at the end only leads on to
// RequireColumns, which rejects such a template.
std::string ChosenLanguage(const AlarmWorkbookOptions& options, const SheetLayout& alarms)
{
    if (options.language)
        return *options.language;
    for (const std::string& header : alarms.header) {
        if (const auto code = HeaderLanguage(header, "alarm text"))
            return *code;
    }
    return "de-DE";
}

// Reports the first missing column in the order of the table. Other columns may be absent, as
// AlarmRow writes only the columns the layout has.
void RequireColumns(const SheetLayout& layout, const std::string& language)
{
    auto has = [&](auto&& match) { return std::any_of(layout.header.begin(), layout.header.end(), match); };
    // The inner lambda takes c by value, as it is called after the outer one has returned and its
    // parameter is gone.
    auto column = [&](AlarmColumn c) { return [c](const std::string& h) { return AlarmColumnOf(h) == c; }; };
    const struct {
        bool there;
        std::string name;
    } needed[] = {
        {has(column(AlarmColumn::Id)), "ID"},
        {has([&](const std::string& h) {
             // Codes match without regard to case, so a column [de-de] serves for de-DE.
             const auto code = HeaderLanguage(h, "alarm text");
             return code && CaselessKey(*code) == CaselessKey(language);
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

// Each case adds exactly one cell, which keeps the row in step with the header; a case that added
// none would shift the cells behind it to the left.
WorkbookRow AlarmRow(const SheetLayout& layout, const std::string& language, const AlarmWorkbookOptions& options,
                     const std::string& tag, std::int64_t id, const Alarm& alarm)
{
    WorkbookRow row;
    for (std::size_t c = 0; c < layout.header.size(); ++c) {
        switch (AlarmColumnOf(layout.header[c])) {
        case AlarmColumn::Id:
            row.push_back(WorkbookCell::Number(static_cast<double>(id)));
            break;
        case AlarmColumn::Name:
            row.push_back(WorkbookCell::Text(tag + "_" + FormatNumber4(alarm.number)));
            break;
        case AlarmColumn::Text: {
            // HeaderLanguage has a value here, since AlarmColumnOf returned Text because of the
            // same call.
            std::string text = AlarmTextIn(alarm, *HeaderLanguage(layout.header[c], "alarm text"), language);
            // An alarm without a translation for this column gets an empty cell, not a text cell
            // with nothing in it.
            row.push_back(text.empty() ? WorkbookCell{} : WorkbookCell::Text(std::move(text)));
            break;
        }
        case AlarmColumn::Empty:
            row.emplace_back();
            break;
        case AlarmColumn::Class:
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
        case AlarmColumn::Group:
            // No option exists for these columns, so the empty first argument leaves the choice to
            // the template's value and the fallback.
            row.push_back(Setting({}, layout, c, WorkbookCell::Text(std::string(kNoValue))));
            break;
        case AlarmColumn::AckBit:
            row.push_back(Setting({}, layout, c, WorkbookCell::Number(0)));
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

// The template's languages the list lacks, and the list's languages the
// template has no column for.
void NoteLanguages(const std::vector<AlarmSource>& sources, const AlarmWorkbookOptions& options,
                   const SheetLayout& layout, const std::string& language, std::vector<std::string>& notes)
{
    // Held as caseless keys for the second loop, which looks for the languages to be written among
    // them.
    std::vector<std::string> columns;
    for (const std::string& header : layout.header) {
        if (const auto code = HeaderLanguage(header, "alarm text")) {
            columns.push_back(CaselessKey(*code));
            if (!ListHasLanguage(sources, *code, language, options.languages))
                notes.push_back(MissingLanguageNote(*code));
        }
    }
    // The source language has its column, as RequireColumns has run before, so this finds further
    // languages only.
    for (const std::string& code : PanelLanguages(language, options.languages)) {
        if (std::find(columns.begin(), columns.end(), CaselessKey(code)) == columns.end())
            notes.push_back("Die Vorlage hat keine Spalte für die Sprache " + code + ", sie fehlt in der Mappe");
    }
}

}  // namespace

const SheetLayout& AlarmSheetOf(const PanelTemplate& layout)
{
    const SheetLayout* sheet = layout.Sheet(kAlarmSheet);
    // front() needs a sheet to be there; ReadPanelTemplate throws for a template without one.
    return sheet ? *sheet : layout.sheets.front();
}

// The row of template values stays empty, so AlarmRow falls back to its defaults. Two languages
// give 16 columns: ID and Name, 2 texts, 10 fixed ones and 2 info texts.
SheetLayout BuiltInAlarmLayout(const std::vector<std::string>& languages)
{
    SheetLayout layout{std::string(kAlarmSheet), {"ID", "Name"}, {}};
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
    const std::string language =
        layout ? ChosenLanguage(options, AlarmSheetOf(*layout)) : options.language.value_or("de-DE");
    const SheetLayout alarmLayout =
        layout ? AlarmSheetOf(*layout) : BuiltInAlarmLayout(PanelLanguages(language, options.languages));
    RequireColumns(alarmLayout, language);
    if (layout) {
        NoteLanguages(sources, options, alarmLayout, language, notes);
        if (layout->Sheet("Hmi Tags"))
            notes.push_back("Das Blatt Hmi Tags der Vorlage bleibt weg; die Triggervariablen schreibt "
                            "--format hmi-tags, mit derselben Vorlage");
    }
    RefuseSharedTags(sources, options.tag, options.db);
    // The header is the first row; ExportWorkbook takes it off again when it counts the alarms.
    WorkbookSheet alarms{alarmLayout.name, {HeaderRow(alarmLayout)}};
    const std::vector<std::int64_t> offsets = AlarmIdOffsets(sources, options.firstId, "ID");
    for (std::size_t s = 0; s < sources.size(); ++s) {
        if (sources[s].alarms.empty())
            continue;
        const std::string tag = TriggerTagName(sources[s], options.tag);
        // Offset 120 and number 5 give ID 125.
        for (const Alarm& alarm : sources[s].alarms)
            alarms.rows.push_back(AlarmRow(alarmLayout, language, options, tag, offsets[s] + alarm.number, alarm));
    }
    const auto version = layout ? layout->Property(kVersionProperty) : std::nullopt;
    return {{std::move(alarms)}, {{std::string(kVersionProperty), version.value_or(std::string(kVersion))}}};
}

}  // namespace velmar
