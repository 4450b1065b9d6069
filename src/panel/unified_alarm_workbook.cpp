/*
 * Writes one row per alarm into a "DiscreteAlarms" sheet whose columns come from a template or
 * from the built-in header. The header drives everything: ColumnOf turns each header text into a
 * kind of filling, and AlarmRow makes one cell per header from that kind, so columns may stand in
 * any order. WriteUnifiedAlarms first picks the layout, then runs the checks that can throw, and
 * only then sends rows to the sink. UnifiedAlarmWorkbook runs the same path over sources held in
 * memory and collects the rows into a workbook.
 */
#include "panel/unified_alarm_workbook.h"

#include <algorithm>
#include <memory>

#include "base/numbers.h"
#include "export/alarm_numbers.h"
#include "export/export_error.h"
#include "export/message_languages.h"
#include "panel/panel_languages.h"
#include "panel/unified_tag.h"

namespace velmar {

namespace {

constexpr std::string_view kVersion = "1.1";
constexpr int kFurtherTexts = 9;
constexpr int kParameters = 10;

// Stands for how a column is filled, not for which column it is: headers filled alike share a
// value, as the acknowledgement bits and the priority share Zero. A new value needs its own case
// in AlarmRow, else the row comes out one cell short and the cells behind it shift left.
enum class Column {
    Kept, Id, Name, Text, NoValue, Empty, Class, TriggerTag, TriggerBit, TriggerMode, AckTag, Zero, Setting
};

// The language columns' prefix before " [de-DE]", folded; empty for another header.
std::string LanguagePrefix(const std::string& folded)
{
    // "alarm text [de-de], alarm text 1" gives "alarm text". The brackets of a FieldInfo header
    // hold the name of a text instead of a language, so those headers are kept out here and
    // matched by their start in ColumnOf.
    const std::size_t open = folded.find(" [");
    return open == std::string::npos || folded.starts_with("fieldinfo") ? std::string() : folded.substr(0, open);
}

Column ColumnOf(const std::string& header)
{
    const std::string h = FoldedHeader(header);
    const std::string prefix = LanguagePrefix(h);
    if (prefix == "alarm text")
        return Column::Text;
    // "additional text " has 16 characters, so the size test asks for something behind it, such as
    // the "1" of "additional text 1".
    if (prefix == "info text" || (prefix.starts_with("additional text ") && prefix.size() > 16) ||
        h.starts_with("alarm parameter "))
        return Column::NoValue;
    if (h.starts_with("fieldinfo ["))
        return Column::Empty;
    if (h == "id")
        return Column::Id;
    if (h == "name")
        return Column::Name;
    if (h == "class")
        return Column::Class;
    if (h == "trigger tag")
        return Column::TriggerTag;
    if (h == "trigger bit")
        return Column::TriggerBit;
    if (h == "trigger mode")
        return Column::TriggerMode;
    if (h == "acknowledgement tag" || h == "plc acknowledgement tag")
        return Column::AckTag;
    if (h == "acknowledgement bit" || h == "plc acknowledgement bit" || h == "priority")
        return Column::Zero;
    if (h == "area" || h == "origin")
        return Column::Setting;
    // An unknown header is no error: its column stays in the sheet and takes what KeptCell gives.
    return Column::Kept;
}

WorkbookCell Text(std::string_view t)
{
    return WorkbookCell::Text(std::string(t));
}

WorkbookRow AlarmRow(const SheetLayout& layout, const std::string& language, const AlarmWorkbookOptions& options,
                     const MessageTag& names, std::int64_t id, const Alarm& alarm)
{
    WorkbookRow row;
    // Each pass must add exactly one cell, even an empty one, because a cell belongs to its header
    // only by its position in the row.
    for (std::size_t c = 0; c < layout.header.size(); ++c) {
        switch (ColumnOf(layout.header[c])) {
        case Column::Id:
            row.push_back(WorkbookCell::Number(static_cast<double>(id)));
            break;
        case Column::Name:
            row.push_back(Text(names.alarmName));
            break;
        case Column::Text: {
            // The column's own language code selects the text, so a sheet with [de-DE] and [en-US]
            // gets two lookups per alarm. A language without a text shows the no-value mark
            // instead of a blank cell.
            std::string text = AlarmTextIn(alarm, CodeInBrackets(layout.header[c]), language);
            row.push_back(text.empty() ? Text(kUnifiedNoValue) : WorkbookCell::Text(std::move(text)));
            break;
        }
        case Column::NoValue:
            row.push_back(Text(kUnifiedNoValue));
            break;
        case Column::Empty:
            row.emplace_back();
            break;
        case Column::Class:
            row.push_back(alarm.alarmClass.empty() ? Setting(options.alarmClass, layout, c, Text("Alarm"))
                                                   : WorkbookCell::Text(alarm.alarmClass));
            break;
        case Column::TriggerTag:
            row.push_back(Text(names.tagName));
            break;
        case Column::TriggerBit:
            row.push_back(WorkbookCell::Number(0));
            break;
        case Column::TriggerMode:
            row.push_back(Text("On rising edge"));
            break;
        case Column::AckTag:
            row.push_back(Setting({}, layout, c, Text(kUnifiedNoValue)));
            break;
        case Column::Zero:
            row.push_back(Setting({}, layout, c, WorkbookCell::Number(0)));
            break;
        case Column::Setting: {
            // The real export's area names the panel's runtime; its origin is empty.
            const bool area = FoldedHeader(layout.header[c]) == "area";
            row.push_back(Setting({}, layout, c, area ? Text("HMI_RT_1::Alarming") : WorkbookCell{}));
            break;
        }
        case Column::Kept:
            row.push_back(KeptCell(layout, c));
            break;
        }
    }
    return row;
}

void RequireColumns(const SheetLayout& layout)
{
    auto has = [&](Column kind) {
        return std::any_of(layout.header.begin(), layout.header.end(),
                           [&](const std::string& h) { return ColumnOf(h) == kind; });
    };
    // Only these four are demanded. Any other column may be missing from a template, as the rows
    // follow its header and simply have no cell for it.
    const std::pair<Column, const char*> needed[] = {
        {Column::Id, "ID"}, {Column::Name, "Name"}, {Column::Text, "Alarm text [..]"}, {Column::TriggerTag, "Trigger tag"}};
    for (const auto& [kind, name] : needed) {
        if (!has(kind))
            throw ExportError("Die Vorlage hat im Blatt " + layout.name + " keine Spalte " + name);
    }
}

}  // namespace

SheetLayout BuiltInUnifiedAlarmLayout(const std::vector<std::string>& languages)
{
    SheetLayout layout{std::string(kDiscreteSheet), {"ID", "Name"}, {}};
    // Puts one text's columns side by side, one per language: for de-DE and en-US, "Alarm text
    // [de-DE], Alarm text 1" is followed by "Alarm text [en-US], Alarm text 1".
    auto texts = [&](const std::string& prefix, const std::string& behind) {
        for (const std::string& code : languages)
            layout.header.push_back(prefix + " [" + code + "], " + behind);
    };
    texts("Alarm text", "Alarm text 1");
    for (const char* h : {"FieldInfo [Alarm text 1]", "Class", "Trigger tag", "Trigger bit", "Trigger mode",
                          "Acknowledgement tag", "Acknowledgement bit", "PLC acknowledgement tag",
                          "PLC acknowledgement bit", "Priority"})
        layout.header.emplace_back(h);
    texts("Info text", "Info text");
    for (int n = 1; n <= kFurtherTexts; ++n) {
        // The alarm text itself is number 1, so the further texts count from 2: "Additional text
        // 1" belongs to "Alarm text 2", the ninth to "Alarm text 10".
        const std::string text = "Alarm text " + IntToStr(n + 1);
        texts("Additional text " + IntToStr(n), text);
        layout.header.push_back("FieldInfo [" + text + "]");
    }
    for (int n = 1; n <= kParameters; ++n)
        layout.header.push_back("Alarm parameter " + IntToStr(n));
    layout.header.emplace_back("Area");
    layout.header.emplace_back("Origin");
    // One language makes 2 + 1 + 10 + 1 + 18 + 10 + 2 = 44 columns. Each further language adds 11:
    // the alarm text, the info text and nine additional texts.
    return layout;
}

PanelWorkbook UnifiedAlarmWorkbook(const std::vector<AlarmSource>& sources, const AlarmWorkbookOptions& options,
                                   const PanelTemplate* layout, std::vector<std::string>& notes)
{
    // `held` has to live until CollectRows returns, since the lambda reads the sources through it
    // while the rows are made.
    const std::unique_ptr<AlarmSources> held = HeldSources(sources);
    return CollectRows([&](WorkbookSink& out) { return WriteUnifiedAlarms(*held, options, layout, notes, out); });
}

std::vector<WorkbookProperty> WriteUnifiedAlarms(AlarmSources& sources,
                                                 const AlarmWorkbookOptions& options, const PanelTemplate* layout,
                                                 std::vector<std::string>& notes, WorkbookSink& out)
{
    // The source's texts are in the language of its comments, whatever
    // languages a template's columns have.
    const std::string language = options.language.value_or("de-DE");
    // A template without a sheet of that name is used through its first sheet, so it must have at
    // least one. The layout is copied, and the built-in one is made only when there is no
    // template.
    const SheetLayout* chosen = layout ? layout->Sheet(kDiscreteSheet) : nullptr;
    const SheetLayout alarmLayout = layout ? (chosen ? *chosen : layout->sheets.front())
                                           : BuiltInUnifiedAlarmLayout(PanelLanguages(language, options.languages));
    RequireColumns(alarmLayout);
    const std::size_t languageNotes = notes.size();
    // Has to come before BeginSheet: a sink may pass rows on as they arrive, so a clash found
    // later would leave a half-written sheet behind.
    RefuseClashingNames(sources, options.tag, options.db);
    const std::vector<AlarmSource>& outline = sources.Outline();
    // The offsets are indexed like the outline, sources without alarms included, so offsets[s]
    // fits the `s` of the loop below even where that loop skips a source.
    const std::vector<std::int64_t> offsets = AlarmIdOffsets(outline, options.firstId, "ID");
    out.BeginSheet(alarmLayout.name);
    out.AddRow(HeaderRow(alarmLayout));
    for (std::size_t s = 0; s < outline.size(); ++s) {
        if (!HasAlarms(outline[s]))
            continue;
        sources.ForEach(s, [&](const AlarmSource& source, const Alarm& alarm) {
            out.AddRow(AlarmRow(alarmLayout, language, options, MessageTagOf(source, alarm, options.tag, options.db),
                                offsets[s] + alarm.number, alarm));
        });
    }
    if (layout) {
        std::vector<std::string> columns;
        // Gathers the languages the template really has a text column for; without a template the
        // columns were built from the requested languages, so there is nothing to compare.
        for (const std::string& header : alarmLayout.header) {
            if (ColumnOf(header) == Column::Text)
                columns.push_back(CodeInBrackets(header));
        }
        NoteTemplateLanguages(sources, columns, language, options.languages, notes, languageNotes);
    }
    const auto version = layout ? layout->Property(kVersionProperty) : std::nullopt;
    return {{std::string(kVersionProperty), version.value_or(std::string(kVersion))}};
}

}  // namespace velmar
