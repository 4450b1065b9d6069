#include "panel/alarm_workbook.h"

#include <algorithm>

#include "base/cp1252.h"
#include "base/file_names.h"
#include "base/numbers.h"
#include "base/utf8.h"
#include "export/message_table.h"
#include "export/xlsx_reader.h"

namespace velmar {

namespace {

constexpr std::string_view kAlarmSheet = "DiscreteAlarms";
constexpr std::string_view kTagSheet = "Hmi Tags";
constexpr std::string_view kNoValue = "<No value>";
constexpr std::int64_t kHighestId = 2147483647;

// Headers compared without regard to case ("Plc acknowledgement tag") or
// surrounding blanks.
std::string Folded(std::string_view s)
{
    std::string out;
    for (char c : s) {
        if (c == ' ' && (out.empty() || out.back() == ' '))
            continue;
        out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c);
    }
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

// The culture code in "Alarm text [de-DE], Alarm text"; nothing for another
// header.
std::optional<std::string> AlarmTextLanguage(const std::string& header)
{
    const std::string folded = Folded(header);
    constexpr std::string_view kPrefix = "alarm text [";
    if (!folded.starts_with(kPrefix))
        return std::nullopt;
    const std::size_t end = folded.find(']', kPrefix.size());
    if (end == std::string::npos)
        return std::nullopt;
    const std::size_t from = header.find('[') + 1;
    return header.substr(from, header.find(']', from) - from);
}

enum class AlarmColumn { Kept, Id, Name, Text, Empty, Class, TriggerTag, TriggerBit, AckTag, AckBit, Group, Report };

AlarmColumn AlarmColumnOf(const std::string& header, const std::string& language)
{
    const std::string h = Folded(header);
    if (h == "id")
        return AlarmColumn::Id;
    if (h == "name")
        return AlarmColumn::Name;
    if (const auto code = AlarmTextLanguage(header))
        return Folded(*code) == Folded(language) ? AlarmColumn::Text : AlarmColumn::Empty;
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

enum class TagColumn { Kept, Name, Path, Connection, PlcTag, DataType, Coding, Access, Address };

TagColumn TagColumnOf(const std::string& header)
{
    const std::string h = Folded(header);
    if (h == "name")
        return TagColumn::Name;
    if (h == "path")
        return TagColumn::Path;
    if (h == "connection")
        return TagColumn::Connection;
    if (h == "plc tag")
        return TagColumn::PlcTag;
    if (h == "datatype" || h == "data type" || h == "hmi datatype" || h == "hmi data type")
        return TagColumn::DataType;
    if (h == "coding")
        return TagColumn::Coding;
    if (h == "access method")
        return TagColumn::Access;
    if (h == "address")
        return TagColumn::Address;
    return TagColumn::Kept;
}

// A template's value as it stands; a whole number as a number.
WorkbookCell KeptCell(const std::string& value)
{
    if (value.empty())
        return {};
    if (value.size() <= 9 && std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return WorkbookCell::Number(std::stod(value));
    return WorkbookCell::Text(value);
}

// A setting: the option, else the template's value, else the default.
WorkbookCell Setting(const std::optional<std::string>& option, const SheetLayout& layout, std::size_t column,
                     const WorkbookCell& fallback)
{
    if (option)
        return WorkbookCell::Text(*option);
    if (column < layout.values.size() && !layout.values[column].empty())
        return KeptCell(layout.values[column]);
    return fallback;
}

std::string ChosenLanguage(const AlarmWorkbookOptions& options, const SheetLayout& alarms)
{
    if (options.language)
        return *options.language;
    for (const std::string& header : alarms.header) {
        if (const auto code = AlarmTextLanguage(header))
            return *code;
    }
    return "de-DE";
}

void RequireColumns(const SheetLayout& layout, const std::string& language)
{
    const struct {
        AlarmColumn column;
        std::string name;
    } needed[] = {
        {AlarmColumn::Id, "ID"},
        {AlarmColumn::Text, "Alarm text [" + language + "]"},
        {AlarmColumn::TriggerTag, "Trigger tag"},
        {AlarmColumn::TriggerBit, "Trigger bit"},
    };
    for (const auto& n : needed) {
        if (std::none_of(layout.header.begin(), layout.header.end(),
                         [&](const std::string& h) { return AlarmColumnOf(h, language) == n.column; }))
            throw ExportError("Die Vorlage hat im Blatt " + layout.name + " keine Spalte " + n.name);
    }
}

// The block's name without the quotes of a symbolic name, UTF-8.
std::string BlockName(const AlarmSource& source)
{
    std::string_view name = source.block;
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
        name = name.substr(1, name.size() - 2);
    return Cp1252ToUtf8(name);
}

std::string TagNameOf(const AlarmSource& source, const AlarmWorkbookOptions& options)
{
    if (!options.tag.empty())
        return options.tag;
    if (!source.block.empty())
        return BlockName(source);
    std::string name = ExtractFileName(source.source);
    if (const auto dot = name.rfind('.'); dot != std::string::npos && dot > 0)
        name.erase(dot);
    return IsValidUtf8(name) ? name : Cp1252ToUtf8(name);
}

WorkbookRow AlarmRow(const SheetLayout& layout, const std::string& language, const AlarmWorkbookOptions& options,
                     const std::string& tag, std::int64_t id, const Alarm& alarm)
{
    WorkbookRow row;
    for (std::size_t c = 0; c < layout.header.size(); ++c) {
        switch (AlarmColumnOf(layout.header[c], language)) {
        case AlarmColumn::Id:
            row.push_back(WorkbookCell::Number(static_cast<double>(id)));
            break;
        case AlarmColumn::Name:
            row.push_back(WorkbookCell::Text(tag + "_" + FormatNumber4(alarm.number)));
            break;
        case AlarmColumn::Text:
            row.push_back(WorkbookCell::Text(Cp1252ToUtf8(alarm.text)));
            break;
        case AlarmColumn::Empty:
            row.emplace_back();
            break;
        case AlarmColumn::Class:
            row.push_back(Setting(options.alarmClass, layout, c, WorkbookCell::Text("Errors")));
            break;
        case AlarmColumn::TriggerTag:
            row.push_back(WorkbookCell::Text(tag));
            break;
        case AlarmColumn::TriggerBit:
            row.push_back(WorkbookCell::Number(alarm.trigger));
            break;
        case AlarmColumn::AckTag:
        case AlarmColumn::Group:
            row.push_back(Setting({}, layout, c, WorkbookCell::Text(std::string(kNoValue))));
            break;
        case AlarmColumn::AckBit:
            row.push_back(Setting({}, layout, c, WorkbookCell::Number(0)));
            break;
        case AlarmColumn::Report:
            row.push_back(Setting({}, layout, c, WorkbookCell::Text("False")));
            break;
        case AlarmColumn::Kept:
            row.push_back(c < layout.values.size() ? KeptCell(layout.values[c]) : WorkbookCell{});
            break;
        }
    }
    return row;
}

WorkbookRow TagRow(const SheetLayout& layout, const AlarmWorkbookOptions& options, const std::string& tag,
                   std::int32_t db, std::int32_t words)
{
    WorkbookRow row;
    for (std::size_t c = 0; c < layout.header.size(); ++c) {
        switch (TagColumnOf(layout.header[c])) {
        case TagColumn::Name:
            row.push_back(WorkbookCell::Text(tag));
            break;
        case TagColumn::Path:
            row.push_back(Setting({}, layout, c, WorkbookCell::Text("Default tag table")));
            break;
        case TagColumn::Connection:
            row.push_back(Setting(options.connection, layout, c, WorkbookCell::Text("HMI_Verbindung_1")));
            break;
        case TagColumn::PlcTag:
            row.emplace_back();  // the tag is reached by its address alone
            break;
        case TagColumn::DataType:
            row.push_back(WorkbookCell::Text("Array [0.." + IntToStr(words - 1) + "] of Word"));
            break;
        case TagColumn::Coding:
            row.push_back(Setting({}, layout, c, WorkbookCell::Text("Binary")));
            break;
        case TagColumn::Access:
            row.push_back(WorkbookCell::Text("Absolute access"));
            break;
        case TagColumn::Address:
            row.push_back(WorkbookCell::Text("%DB" + IntToStr(db) + ".DBX0.0"));
            break;
        case TagColumn::Kept:
            row.push_back(c < layout.values.size() ? KeptCell(layout.values[c]) : WorkbookCell{});
            break;
        }
    }
    return row;
}

WorkbookRow HeaderRow(const SheetLayout& layout)
{
    WorkbookRow row;
    for (const std::string& h : layout.header)
        row.push_back(WorkbookCell::Text(h));
    return row;
}

// The DB the source's tag addresses: --db, else the number in its name.
std::optional<std::int32_t> DbOf(const AlarmSource& source, const AlarmWorkbookOptions& options)
{
    return options.db ? options.db : DbNumberOf(BlockName(source));
}

// Two sources on one trigger tag or one DB would put their alarms on the
// same bits.
void RefuseSharedTags(const std::vector<AlarmSource>& sources, const AlarmWorkbookOptions& options)
{
    for (std::size_t i = 0; i < sources.size(); ++i) {
        if (sources[i].alarms.empty())
            continue;
        const std::string tag = TagNameOf(sources[i], options);
        const auto db = DbOf(sources[i], options);
        for (std::size_t j = 0; j < i; ++j) {
            if (sources[j].alarms.empty())
                continue;
            const bool sameTag = CaselessKey(TagNameOf(sources[j], options)) == CaselessKey(tag);
            if (!sameTag && !(db && db == DbOf(sources[j], options)))
                continue;
            throw ExportError(sources[j].source + " und " + sources[i].source + ": " +
                              (sameTag ? "dieselbe Triggervariable „" + tag + "“"
                                       : "derselbe DB " + IntToStr(*db)) +
                              ", ihre Alarme lägen auf denselben Bits; die Quellen einzeln exportieren");
        }
    }
}

}  // namespace

AlarmLayout ReadAlarmTemplate(const std::string& path)
{
    if (!FileExists(path))
        throw ExportError("Vorlage " + path + " existiert nicht!");
    try {
        const XlsxWorkbook book(path);
        auto layoutOf = [&](std::size_t index) {
            SheetLayout layout{book.SheetNames()[index], {}, {}};
            book.ReadRows(index, [&](XlsxRow&& row) {
                if (row.number == 1)
                    layout.header = std::move(row.cells);
                else if (row.number == 2)
                    layout.values = std::move(row.cells);
            });
            while (!layout.header.empty() && layout.header.back().empty())
                layout.header.pop_back();
            return layout;
        };
        const std::vector<std::string>& names = book.SheetNames();
        auto indexOf = [&](std::string_view name) -> std::optional<std::size_t> {
            for (std::size_t i = 0; i < names.size(); ++i) {
                if (CaselessKey(names[i]) == CaselessKey(name))
                    return i;
            }
            return std::nullopt;
        };
        if (names.empty())
            throw ExportError("Die Vorlage " + path + " hat kein Tabellenblatt");
        AlarmLayout layout;
        layout.alarms = layoutOf(indexOf(kAlarmSheet).value_or(0));
        if (const auto tags = indexOf(kTagSheet))
            layout.tags = layoutOf(*tags);
        return layout;
    } catch (const XlsxReadError& e) {
        throw ExportError(e.what());
    }
}

AlarmLayout BuiltInAlarmLayout(const std::string& language)
{
    AlarmLayout layout;
    layout.alarms.name = kAlarmSheet;
    layout.alarms.header = {"ID",
                            "Name",
                            "Alarm text [" + language + "], Alarm text",
                            "FieldInfo [Alarm text]",
                            "Class",
                            "Trigger tag",
                            "Trigger bit",
                            "Acknowledgement tag",
                            "Acknowledgement bit",
                            "PLC acknowledgement tag",
                            "PLC acknowledgement bit",
                            "Group",
                            "Report",
                            "Info text [" + language + "], Info text"};
    layout.tags = SheetLayout{std::string(kTagSheet),
                              {"Name", "Path", "Connection", "DataType", "Coding", "Access Method", "Address"},
                              {}};
    return layout;
}

std::vector<WorkbookSheet> AlarmSheets(const std::vector<AlarmSource>& sources, const AlarmWorkbookOptions& options,
                                       const AlarmLayout& layout, std::vector<std::string>& notes)
{
    const std::string language = ChosenLanguage(options, layout.alarms);
    RequireColumns(layout.alarms, language);
    WorkbookSheet alarms{layout.alarms.name, {HeaderRow(layout.alarms)}};
    WorkbookSheet tags;
    std::vector<std::string> missingTags;
    RefuseSharedTags(sources, options);
    // ID = first ID - 1 + number; a further source continues behind the
    // previous one's highest ID.
    std::int64_t base = options.firstId - 1;
    for (const AlarmSource& source : sources) {
        if (source.alarms.empty())
            continue;
        const std::string tag = TagNameOf(source, options);
        const std::int64_t highest = base + source.alarms.back().number;
        if (highest > kHighestId) {
            throw ExportError("Die ID der Meldung " + FormatNumber4(source.alarms.back().number) + " von " +
                              source.source + " wäre " + IntToStr(highest) + ", höher als " + IntToStr(kHighestId) +
                              "; eine kleinere erste ID wählen");
        }
        for (const Alarm& alarm : source.alarms)
            alarms.rows.push_back(AlarmRow(layout.alarms, language, options, tag, base + alarm.number, alarm));
        base = highest;
        if (!layout.tags)
            continue;
        const auto db = DbOf(source, options);
        if (!db) {
            missingTags.push_back(source.block.empty()
                                      ? source.source + " nennt keinen Baustein und keine DB-Nummer"
                                      : "der Baustein „" + BlockName(source) +
                                            "“ nennt keine DB-Nummer, sie ist anzugeben");
            continue;
        }
        if (tags.rows.empty())
            tags = WorkbookSheet{layout.tags->name, {HeaderRow(*layout.tags)}};
        tags.rows.push_back(TagRow(*layout.tags, options, tag, *db, static_cast<std::int32_t>(source.length / 2)));
    }
    std::vector<WorkbookSheet> sheets{std::move(alarms)};
    if (!layout.tags) {
        notes.push_back("Ohne Blatt " + std::string(kTagSheet) + ": die Vorlage hat keines");
    } else if (tags.rows.empty()) {
        for (const std::string& why : missingTags)
            notes.push_back("Ohne Blatt " + std::string(kTagSheet) + ": " + why);
    } else {
        for (const std::string& why : missingTags)
            notes.push_back("Nicht alle Triggervariablen im Blatt " + std::string(kTagSheet) + ": " + why);
        sheets.push_back(std::move(tags));
    }
    return sheets;
}

}  // namespace velmar
