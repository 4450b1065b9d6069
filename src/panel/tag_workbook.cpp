/*
 * Builds the workbook of trigger tags, either after a template or with the built-in layout.
 * TagWorkbook picks the layout, and TagRow makes one row per source by asking RuleOf what belongs
 * under each header, so a template may order its columns freely. Values come from the source, the
 * options, the template's first tag or the fallbacks in Rules. Sources without a DB number are
 * left out with a note, which SettingOfNote later recognises by its beginning.
 */
#include "panel/tag_workbook.h"

#include <algorithm>

#include "base/numbers.h"
#include "export/export_error.h"
#include "panel/panel_export.h"
#include "panel/trigger_tag.h"

namespace velmar {

namespace {

// Ties TagWorkbook to SettingOfNote: notes are written with this beginning and recognised by it.
constexpr std::string_view kUntagged = "Nicht alle Triggervariablen geschrieben: ";

constexpr std::string_view kTagSheet = "Hmi Tags";
constexpr std::string_view kMultiplexSheet = "Multiplexing";
constexpr std::string_view kNoValue = "<No Value>";  // so, with a capital V, in tag exports
constexpr std::string_view kVersion = "1.4";

// Setting takes the option, the template's value or the fallback; the others are worked out in
// TagRow. Empty also stands in there for a header without a rule.
enum class TagColumn { Setting, Name, Connection, PlcTag, DataType, Length, Access, Address, Empty };

struct ColumnRule {
    std::string_view header;  // as the built-in header writes it; language columns without their code
    TagColumn kind;
    WorkbookCell fallback;    // of a setting
};

WorkbookCell Text(std::string_view t)
{
    return WorkbookCell::Text(std::string(t));
}

// The order is the column order of the built-in sheet. For a template it does not matter, since
// RuleOf looks up by header.
const std::vector<ColumnRule>& Rules()
{
    static const std::vector<ColumnRule> rules = {
        {"Name", TagColumn::Name, {}},
        {"Path", TagColumn::Setting, Text("Default tag table")},
        {"Connection", TagColumn::Connection, {}},
        {"PLC tag", TagColumn::PlcTag, {}},
        {"DataType", TagColumn::DataType, {}},
        {"Length", TagColumn::Length, {}},
        {"Coding", TagColumn::Setting, Text("Binary")},
        {"Access Method", TagColumn::Access, {}},
        {"Address", TagColumn::Address, {}},
        {"Indirect addressing", TagColumn::Setting, Text("False")},
        {"Index tag", TagColumn::Setting, Text(kNoValue)},
        {"Start value", TagColumn::Setting, Text(kNoValue)},
        {"ID tag", TagColumn::Setting, WorkbookCell::Number(0)},
        {"Display name", TagColumn::Empty, {}},
        {"Comment", TagColumn::Empty, {}},
        {"Acquisition mode", TagColumn::Setting, Text("Cyclic in operation")},
        {"Acquisition cycle", TagColumn::Setting, Text("1 s")},
        {"Limit Upper 2 Type", TagColumn::Setting, Text("None")},
        {"Limit Upper 2", TagColumn::Setting, Text(kNoValue)},
        {"Limit Upper 1 Type", TagColumn::Setting, Text("None")},
        {"Limit Upper 1", TagColumn::Setting, Text(kNoValue)},
        {"Limit Lower 1 Type", TagColumn::Setting, Text("None")},
        {"Limit Lower 1", TagColumn::Setting, Text(kNoValue)},
        {"Limit Lower 2 Type", TagColumn::Setting, Text("None")},
        {"Limit Lower 2", TagColumn::Setting, Text(kNoValue)},
        {"Linear scaling", TagColumn::Setting, Text("False")},
        {"End value PLC", TagColumn::Setting, WorkbookCell::Number(10)},
        {"Start value PLC", TagColumn::Setting, WorkbookCell::Number(0)},
        {"End value HMI", TagColumn::Setting, WorkbookCell::Number(100)},
        {"Start value HMI", TagColumn::Setting, WorkbookCell::Number(0)},
        {"Gmp relevant", TagColumn::Setting, Text("False")},
        {"Confirmation Type", TagColumn::Setting, Text("None")},
        {"Mandatory Commenting", TagColumn::Setting, Text("False")},
    };
    return rules;
}

// The rule of a header; "Display name [en-US]" is the display name's, the
// other spellings of the data type are the data type's, an unknown header
// keeps the template's value.
const ColumnRule* RuleOf(const std::string& header)
{
    // Static because its address is returned; the entries of Rules() last as long for the same
    // reason.
    static const ColumnRule kDataType{"DataType", TagColumn::DataType, {}};
    std::string h = FoldedHeader(header);
    // Cut before any comparison, so the language code plays no part: "Comment [de-DE]" and
    // "Comment [en-US]" both find the rule of "Comment".
    if (const std::size_t open = h.find(" ["); open != std::string::npos)
        h.erase(open);
    if (h == "data type" || h == "hmi datatype" || h == "hmi data type")
        return &kDataType;
    for (const ColumnRule& rule : Rules()) {
        // The whole header must match, which keeps "Limit Upper 2" apart from "Limit Upper 2
        // Type".
        if (FoldedHeader(rule.header) == h)
            return &rule;
    }
    return nullptr;
}

// Adds exactly one cell per header column, whatever the case; a branch that added none would shift
// the rest of the row to the left.
WorkbookRow TagRow(const SheetLayout& layout, const AlarmWorkbookOptions& options, const std::string& tag,
                   std::int32_t db, std::int32_t words)
{
    WorkbookRow row;
    for (std::size_t c = 0; c < layout.header.size(); ++c) {
        const ColumnRule* rule = RuleOf(layout.header[c]);
        // A header without a rule goes to Empty, so the other cases can use `rule` without a
        // check.
        switch (rule ? rule->kind : TagColumn::Empty) {
        case TagColumn::Setting:
            row.push_back(Setting({}, layout, c, rule->fallback));
            break;
        case TagColumn::Name:
            row.push_back(WorkbookCell::Text(tag));
            break;
        case TagColumn::Connection:
            row.push_back(Setting(options.connection, layout, c, Text("HMI_Verbindung_1")));
            break;
        case TagColumn::PlcTag:
            row.push_back(Text(kNoValue));  // the tag is reached by its address alone
            break;
        case TagColumn::DataType:
            // The upper bound is inclusive, hence one less than the count: 4 words give "Array
            // [0..3] of Word", and the Length column gets 8, two bytes a word.
            row.push_back(WorkbookCell::Text("Array [0.." + IntToStr(words - 1) + "] of Word"));
            break;
        case TagColumn::Length:
            row.push_back(WorkbookCell::Number(2.0 * words));
            break;
        case TagColumn::Access:
            row.push_back(Text("Absolute access"));
            break;
        case TagColumn::Address:
            row.push_back(WorkbookCell::Text("%DB" + IntToStr(db) + ".DBX0.0"));
            break;
        case TagColumn::Empty:
            // A known column here, display name or comment, stays empty even if the template has a
            // value, so its first tag's texts do not end up on other tags. Only an unknown column
            // takes the template's value.
            row.push_back(rule ? WorkbookCell{} : KeptCell(layout, c));
            break;
        }
    }
    return row;
}

SheetLayout BuiltInMultiplexLayout()
{
    return {std::string(kMultiplexSheet), {"HMI Tag name", "Multiplex Tag", "Index"}, {}};
}

}  // namespace

SheetLayout BuiltInTagLayout(const std::string& language)
{
    // Has no kept values, so each Setting column falls through to its option or fallback.
    SheetLayout layout{std::string(kTagSheet), {}, {}};
    for (const ColumnRule& rule : Rules()) {
        // These two alone carry the language: "de-DE" gives "Display name [de-DE]", from which
        // RuleOf cuts the code off again.
        if (rule.header == "Display name" || rule.header == "Comment")
            layout.header.push_back(std::string(rule.header) + " [" + language + "]");
        else
            layout.header.emplace_back(rule.header);
    }
    return layout;
}

PanelWorkbook TagWorkbook(const std::vector<AlarmSource>& sources, const AlarmWorkbookOptions& options,
                          const PanelTemplate* layout, std::vector<std::string>& notes)
{
    // Null without a template and also when the template has no sheet of that name; its first
    // sheet is then used. That needs a template with at least one sheet, which ReadPanelTemplate
    // ensures.
    const SheetLayout* tagSheet = layout ? layout->Sheet(kTagSheet) : nullptr;
    const SheetLayout tags = layout ? (tagSheet ? *tagSheet : layout->sheets.front())
                                    : BuiltInTagLayout(options.language.value_or("de-DE"));
    // Checked before any row is built: without these columns a row would neither name its tag nor
    // say where it lies. The built-in layout has both.
    if (std::none_of(tags.header.begin(), tags.header.end(),
                     [](const std::string& h) { return FoldedHeader(h) == "name"; }) ||
        std::none_of(tags.header.begin(), tags.header.end(), [](const std::string& h) {
            const ColumnRule* rule = RuleOf(h);
            return rule && rule->kind == TagColumn::Address;
        }))
        throw ExportError("Die Vorlage hat im Blatt " + tags.name + " keine Spalte Name oder Address");
    RefuseSharedTags(sources, options.tag, options.db);

    // Starts with the header row, so a size of 1 further down means that no tag was added.
    WorkbookSheet sheet{tags.name, {HeaderRow(tags)}};
    std::vector<std::string> missing;
    for (const AlarmSource& source : sources) {
        if (!HasAlarms(source))
            continue;
        const auto db = TriggerDb(source, options.db);
        // Not an error yet, unlike in WriteTagFile: the other sources are still written, and the
        // reasons are kept for the notes.
        if (!db) {
            missing.push_back(MissingDbReason(source));
            continue;
        }
        sheet.rows.push_back(TagRow(tags, options, TriggerTagName(source, options.tag), *db, TriggerWords(source)));
    }
    // With two sources that both lack a DB number this throws with the first one's reason. If one
    // has a number, the workbook is made and the other becomes a note.
    if (sheet.rows.size() == 1) {
        if (missing.empty())
            throw ExportError("Keine Variable geschrieben: keine Quelle hat Meldungen");
        throw ExportError("Keine Variable geschrieben: " + missing.front(), UserSetting::DbNumber);
    }
    // Added only after the check above, so an export that fails there leaves `notes` as it was.
    for (const std::string& why : missing)
        notes.push_back(std::string(kUntagged) + why);
    // Its Multiplexing sheet would stand where the template has this one.
    if (layout && layout->Sheet("Substitute Value Usage"))
        notes.push_back("Die Vorlage ist ein Variablen-Export der Unified-Panels; deren Variablen, eine je Meldung, "
                        "schreibt das Format " +
                        std::string(PanelFormatOf(PanelKind::UnifiedTags).name));
    // The template's version goes first, and kVersion fills in if it has none. Its other custom
    // properties are not taken over here.
    const auto version = layout ? layout->Property(kVersionProperty) : std::nullopt;
    PanelWorkbook book{{}, {{std::string(kVersionProperty), version.value_or(std::string(kVersion))}}};
    if (!layout) {
        // The rows are moved out, so `sheet` must not be used after this; the loop below does the
        // same for a template.
        book.sheets.push_back(std::move(sheet));
        const SheetLayout multiplex = BuiltInMultiplexLayout();
        book.sheets.push_back({multiplex.name, {HeaderRow(multiplex)}});
        return book;
    }
    // The template's sheets in its order, each other one with its header
    // (Multiplexing, Substitute Value Usage, ...): they belong to its tags.
    const SheetLayout* filled = tagSheet ? tagSheet : &layout->sheets.front();
    for (const SheetLayout& other : layout->sheets) {
        // Compared by address, not by name, so exactly one sheet gets the rows and `sheet` is
        // moved from once. `tags` is a copy and could not serve for this.
        if (&other == filled)
            book.sheets.push_back(std::move(sheet));
        else
            book.sheets.push_back({other.name, {HeaderRow(other)}});
    }
    return book;
}

// Goes by the text alone, so a note must reach this with its beginning unchanged; something put in
// front of it would give None.
UserSetting SettingOfNote(std::string_view note)
{
    return note.starts_with(kUntagged) ? UserSetting::DbNumber : UserSetting::None;
}

}  // namespace velmar
