/*
 * Writes one BOOL tag per message into an "Hmi Tags" sheet, the counterpart to the Unified alarm
 * workbook. The table in Rules serves two ends: it lists the built-in header in order, and through
 * RuleOf it tells TagRow how to fill a column, also one of a template. WriteUnifiedTags chooses
 * the layout, makes its checks, sends the tag rows to the sink and then adds the remaining sheets
 * with their headers only. Names and addresses come from MessageTagOf with the same options as in
 * the alarm export, so an alarm's trigger tag is found here under the same name.
 */
#include "panel/unified_tag_workbook.h"

#include <algorithm>
#include <memory>

#include "base/utf8.h"
#include "export/export_error.h"
#include "export/message_languages.h"
#include "panel/panel_languages.h"
#include "panel/unified_tag.h"

namespace velmar {

namespace {

constexpr std::string_view kTagSheet = "Hmi Tags";
constexpr std::string_view kNoValue = "<No Value>";  // so, with a capital V, in tag exports
constexpr std::string_view kVersion = "1.7";

// Setting takes the template's value before the rule's own, whereas Fixed always writes the
// rule's. The data types and the length are Fixed because each tag is a single Bool, whatever the
// template's first tag was.
enum class TagColumn { Setting, Fixed, Name, Connection, PlcTag, Access, Address, Comment };

struct ColumnRule {
    std::string_view header;  // as the built-in header writes it; the comment without its code
    TagColumn kind;
    WorkbookCell value;       // a setting's fallback, a fixed column's value
};

WorkbookCell Text(std::string_view t)
{
    return WorkbookCell::Text(std::string(t));
}

const std::vector<ColumnRule>& Rules()
{
    // Built once and never changed, so the pointers that RuleOf returns into it stay valid. The
    // order of the entries is the order of the built-in columns.
    static const std::vector<ColumnRule> rules = {
        {"Name", TagColumn::Name, {}},
        {"Path", TagColumn::Setting, Text("Default tag table")},
        {"Connection", TagColumn::Connection, {}},
        {"PLC tag", TagColumn::PlcTag, {}},
        {"DataType", TagColumn::Fixed, Text("Bool")},
        {"HMI DataType", TagColumn::Fixed, Text("Bool")},
        {"Length", TagColumn::Fixed, WorkbookCell::Number(1)},
        {"Access Method", TagColumn::Access, {}},
        {"Address", TagColumn::Address, {}},
        {"Start value", TagColumn::Setting, Text(kNoValue)},
        {"Persistency", TagColumn::Setting, Text("False")},
        {"Substitute value", TagColumn::Setting, Text(kNoValue)},
        {"ID tag", TagColumn::Setting, WorkbookCell::Number(0)},
        {"Comment", TagColumn::Comment, {}},
        {"Acquisition mode", TagColumn::Setting, Text("Cyclic in operation")},
        {"Acquisition cycle", TagColumn::Setting, Text("T1s")},
        {"Limit Upper 2 Type", TagColumn::Setting, Text("None")},
        {"Limit Upper 2", TagColumn::Setting, Text(kNoValue)},
        {"Limit Lower 2 Type", TagColumn::Setting, Text("None")},
        {"Limit Lower 2", TagColumn::Setting, Text(kNoValue)},
        {"Linear scaling", TagColumn::Setting, Text("False")},
        {"End value PLC", TagColumn::Setting, WorkbookCell::Number(10)},
        {"Start value PLC", TagColumn::Setting, WorkbookCell::Number(0)},
        {"End value HMI", TagColumn::Setting, WorkbookCell::Number(100)},
        {"Start value HMI", TagColumn::Setting, WorkbookCell::Number(0)},
        {"Gmp relevant", TagColumn::Setting, Text("False")},
        {"Confirmation Type", TagColumn::Setting, Text("None")},
        {"RequiredFunctionRights", TagColumn::Setting, Text(kNoValue)},
        {"Mandatory Commenting", TagColumn::Setting, Text("False")},
        {"Scope", TagColumn::Setting, Text("System-wide")},
    };
    return rules;
}

// The rule of a header ("Comment [en-US]" is the comment's); nothing for an
// unknown one, which keeps the template's value.
const ColumnRule* RuleOf(const std::string& header)
{
    std::string h = FoldedHeader(header);
    // Cuts the language code off, so "comment [en-us]" finds the rule "Comment". The code is read
    // again from the full header when the cell is filled.
    if (const std::size_t open = h.find(" ["); open != std::string::npos)
        h.erase(open);
    // Headers written with a space, "Data type" and "HMI data type", are brought to the spelling
    // of the table; without this they would count as unknown and keep the template's type instead
    // of Bool.
    if (h == "data type" || h == "hmi data type")
        h = h == "data type" ? "datatype" : "hmi datatype";
    for (const ColumnRule& rule : Rules()) {
        if (FoldedHeader(rule.header) == h)
            return &rule;
    }
    return nullptr;
}

WorkbookRow TagRow(const SheetLayout& layout, const AlarmWorkbookOptions& options, const std::string& language,
                   const MessageTag& names, const Alarm& alarm)
{
    // An empty address is the mark of symbolic access. The three columns for PLC tag, access
    // method and address all depend on this one flag, so they cannot contradict each other.
    const bool symbolic = names.address.empty();
    WorkbookRow row;
    for (std::size_t c = 0; c < layout.header.size(); ++c) {
        const ColumnRule* rule = RuleOf(layout.header[c]);
        if (!rule) {
            // The cell is needed even without a rule, as skipping it would move all later values
            // one column to the left.
            row.push_back(KeptCell(layout, c));
            continue;
        }
        switch (rule->kind) {
        case TagColumn::Setting:
            row.push_back(Setting({}, layout, c, rule->value));
            break;
        case TagColumn::Fixed:
            row.push_back(rule->value);
            break;
        case TagColumn::Name:
            row.push_back(Text(names.tagName));
            break;
        case TagColumn::Connection:
            row.push_back(Setting(options.connection, layout, c, Text("HMI_Connection_1")));
            break;
        case TagColumn::PlcTag:
            // With the address "%DB13.DBX1.0" this column holds the no-value mark and the address
            // column the address; with a plcTag it is the other way round.
            row.push_back(Text(symbolic ? names.plcTag : kNoValue));
            break;
        case TagColumn::Access:
            row.push_back(Text(symbolic ? "Symbolic access" : "Absolute access"));
            break;
        case TagColumn::Address:
            row.push_back(Text(symbolic ? kNoValue : names.address));
            break;
        case TagColumn::Comment: {
            std::string text = AlarmTextIn(alarm, CodeInBrackets(layout.header[c]), language);
            // A comment missing in the column's language is written as the no-value mark, with the
            // capital V of the tag sheet.
            row.push_back(text.empty() ? Text(kNoValue) : WorkbookCell::Text(std::move(text)));
            break;
        }
        }
    }
    return row;
}

}  // namespace

SheetLayout BuiltInUnifiedTagLayout(const std::vector<std::string>& languages)
{
    SheetLayout layout{std::string(kTagSheet), {}, {}};
    for (const ColumnRule& rule : Rules()) {
        if (rule.kind != TagColumn::Comment) {
            layout.header.emplace_back(rule.header);
            continue;
        }
        // Only the comment depends on the language: one language gives 30 columns, two give 31,
        // with the comments next to each other.
        for (const std::string& code : languages)
            layout.header.push_back(std::string(rule.header) + " [" + code + "]");
    }
    return layout;
}

PanelWorkbook UnifiedTagWorkbook(const std::vector<AlarmSource>& sources, const AlarmWorkbookOptions& options,
                                 const PanelTemplate* layout, std::vector<std::string>& notes)
{
    const std::unique_ptr<AlarmSources> held = HeldSources(sources);
    return CollectRows([&](WorkbookSink& out) { return WriteUnifiedTags(*held, options, layout, notes, out); });
}

std::vector<WorkbookProperty> WriteUnifiedTags(AlarmSources& sources,
                                               const AlarmWorkbookOptions& options, const PanelTemplate* layout,
                                               std::vector<std::string>& notes, WorkbookSink& out)
{
    const std::string language = options.language.value_or("de-DE");
    const SheetLayout* chosen = layout ? layout->Sheet(kTagSheet) : nullptr;
    const SheetLayout tags = layout ? (chosen ? *chosen : layout->sheets.front())
                                    : BuiltInUnifiedTagLayout(PanelLanguages(language, options.languages));
    // Each kind is looked for on its own, so a template lacking just one of the three is refused.
    // All three are needed even when every tag uses the same access, since the unused column has
    // to carry its no-value mark.
    for (const TagColumn kind : {TagColumn::Name, TagColumn::PlcTag, TagColumn::Address}) {
        if (std::none_of(tags.header.begin(), tags.header.end(), [&](const std::string& h) {
                const ColumnRule* rule = RuleOf(h);
                return rule && rule->kind == kind;
            }))
            throw ExportError("Die Vorlage hat im Blatt " + tags.name + " keine Spalte Name, PLC tag oder Address");
    }
    const std::size_t languageNotes = notes.size();
    // Both this check and the next must pass before the first BeginSheet, so that a refused export
    // sends nothing to the sink.
    RefuseClashingNames(sources, options.tag, options.db);

    const std::vector<AlarmSource>& outline = sources.Outline();
    // The outline is enough to tell whether any tag will come; without this test the result would
    // be a sheet with a header and no tags.
    if (std::none_of(outline.begin(), outline.end(), [](const AlarmSource& s) { return HasAlarms(s); }))
        throw ExportError("Keine Variable geschrieben: keine Quelle hat Meldungen");
    out.BeginSheet(tags.name);
    out.AddRow(HeaderRow(tags));
    for (std::size_t s = 0; s < outline.size(); ++s) {
        if (!HasAlarms(outline[s]))
            continue;
        sources.ForEach(s, [&](const AlarmSource& source, const Alarm& alarm) {
            // Rows are made and handed on one by one, so the number of messages does not add to
            // the memory used here.
            out.AddRow(TagRow(tags, options, language, MessageTagOf(source, alarm, options.tag, options.db), alarm));
        });
    }
    if (layout) {
        std::vector<std::string> columns;
        for (const std::string& header : tags.header) {
            const ColumnRule* rule = RuleOf(header);
            // RuleOf gives null for an unknown header, so the pointer is tested before its kind is
            // read.
            if (rule && rule->kind == TagColumn::Comment)
                columns.push_back(CodeInBrackets(header));
        }
        NoteTemplateLanguages(sources, columns, language, options.languages, notes, languageNotes);
    }
    // The template's other sheets keep their headers; their rows belong to
    // the template's own tags.
    if (layout) {
        for (const SheetLayout& sheet : layout->sheets) {
            // Leaves out the sheet already written above, compared by its address: the one found
            // by name or, when the template has none of that name, its first. Without the second
            // half of the test that first sheet would appear twice.
            if (&sheet != chosen && !(chosen == nullptr && &sheet == &layout->sheets.front())) {
                out.BeginSheet(sheet.name);
                out.AddRow(HeaderRow(sheet));
            }
        }
    } else {
        // Without a template this second sheet is written with its header row alone.
        out.BeginSheet("Substitute Value Usage");
        out.AddRow({Text("HMI Tag name"), Text("Substitute Value Usage")});
    }
    // A template's own version property is passed on; the built-in one stands in when there is no
    // template or it lacks the property.
    const auto version = layout ? layout->Property(kVersionProperty) : std::nullopt;
    return {{std::string(kVersionProperty), version.value_or(std::string(kVersion))}};
}

}  // namespace velmar
