/*
 * Gives each message its own alarm name, tag name and PLC access, and makes sure that no two
 * messages of an export share a name. MessageTagOf is the single place where names are made;
 * RefuseClashingNames calls it with the same `tag` and `db` as the workbook writers do, so what it
 * checks is what they write. The check keeps hashes instead of names and reads a source again when
 * a name itself is needed. CollectRows turns a writer that feeds a sink into one that returns a
 * whole workbook.
 */
#include "panel/unified_tag.h"

#include <algorithm>
#include <memory>
#include <tuple>
#include <utility>

#include "base/numbers.h"
#include "base/utf8.h"
#include "engine/db_layout.h"
#include "export/export_error.h"
#include "panel/trigger_tag.h"

namespace velmar {

std::string PanelName(std::string_view name)
{
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')
            out.push_back(static_cast<char>(c));
        else if ((c & 0xC0) != 0x80)  // one "_" per character, not per byte
            out.push_back('_');
    }
    return out;
}

MessageTag MessageTagOf(const AlarmSource& source, const Alarm& alarm, const std::string& tag,
                        std::optional<std::int32_t> db)
{
    const std::string prefix = PanelName(TriggerTagName(source, tag));
    const std::string field = "Stoer_" + FormatNumber4(alarm.number);
    MessageTag result;
    // A portal source returns before any DB number is looked up, so `db` has no effect on it. The
    // member "Pumps.Fault" becomes "Pumps_Fault" in the names, while plcTag keeps the dots, as it
    // has to follow the real path in the block.
    if (source.portal) {
        result.alarmName = prefix + "_" + PanelName(alarm.name);
        result.tagName = result.alarmName;
        result.plcTag = "\"" + BlockNameOf(source) + "\"." + alarm.name;
        return result;
    }
    result.alarmName = prefix + "_" + FormatNumber4(alarm.number);
    result.tagName = prefix + "_" + field;
    // Exactly one of address and plcTag is filled. TagRow tells absolute from symbolic access by
    // whether the address is empty, so filling both would change what it writes.
    if (const auto number = TriggerDb(source, db)) {
        const BoolAddress at = AddressOfTriggerBit(alarm.trigger);
        result.address = "%DB" + IntToStr(*number) + ".DBX" + IntToStr(at.byte) + "." + IntToStr(at.bit);
    } else {
        result.plcTag = "\"" + BlockNameOf(source) + "\"." + field;
    }
    return result;
}

namespace {

// FNV-1a of a name without regard to case.
std::uint64_t NameHash(const std::string& name)
{
    std::uint64_t h = 14695981039346656037ull;
    // Hashes the same folded key that the comparison of names uses. Were the two to differ, names
    // equal but for case could get different hashes, be sorted apart and never be compared.
    for (const char ch : CaselessKey(name)) {
        h ^= static_cast<unsigned char>(ch);
        h *= 1099511628211ull;
    }
    return h;
}

}  // namespace

void RefuseClashingNames(const std::vector<AlarmSource>& sources, const std::string& tag,
                         std::optional<std::int32_t> db)
{
    const std::unique_ptr<AlarmSources> held = HeldSources(sources);
    RefuseClashingNames(*held, tag, db);
}

void RefuseClashingNames(AlarmSources& sources, const std::string& tag, std::optional<std::int32_t> db)
{
    // Each name as its hash beside the message's place, not as text: memory
    // 16 bytes a name, whatever the names' length; the sources are read one
    // at a time. Equal hashes are then compared by their names; the clash
    // of the earliest second message is named.
    struct Place {
        std::uint64_t hash;
        std::uint32_t source, alarm;
    };
    const std::size_t count = sources.Outline().size();
    // Makes a name anew from its place and returns it as a string of its own, so comparing two
    // names never needs two sources at once.
    const auto name = [&](const Place& p, bool alarmName) {
        const AlarmSource& source = sources.ReadPlain(p.source);
        const MessageTag names = MessageTagOf(source, source.alarms[p.alarm], tag, db);
        return alarmName ? names.alarmName : names.tagName;
    };
    std::optional<std::pair<Place, Place>> clash;  // first, second
    std::string clashName;
    // Alarm names are checked in full before tag names, and a clash ends the search. A clash of
    // tag names is therefore reported only when all alarm names differ.
    for (const bool alarmName : {true, false}) {
        std::vector<Place> places;
        for (std::uint32_t s = 0; s < count; ++s) {
            if (!HasAlarms(sources.Outline()[s]))
                continue;
            const AlarmSource& source = sources.ReadPlain(s);
            for (std::uint32_t a = 0; a < source.alarms.size(); ++a) {
                const MessageTag names = MessageTagOf(source, source.alarms[a], tag, db);
                places.push_back({NameHash(alarmName ? names.alarmName : names.tagName), s, a});
            }
        }
        const auto order = [](const Place& x, const Place& y) {
            return std::tie(x.source, x.alarm) < std::tie(y.source, y.alarm);
        };
        // The sort brings equal hashes together, and being stable it keeps them in reading order.
        // So places[i] is always the earlier message of a pair and places[j] the later one.
        std::stable_sort(places.begin(), places.end(), [](const Place& x, const Place& y) { return x.hash < y.hash; });
        for (std::size_t i = 0; i + 1 < places.size(); ++i) {
            for (std::size_t j = i + 1; j < places.size() && places[j].hash == places[i].hash; ++j) {
                const std::string n = name(places[i], alarmName);
                // Different names can share a hash; only equal names count as a clash.
                if (CaselessKey(n) != CaselessKey(name(places[j], alarmName)))
                    continue;
                // With one name on messages 1, 5 and 9 the pairs are 1/5, 1/9 and 5/9. 1/5 has the
                // earliest second message and stays; as the test is strict, a later pair with the
                // same second message does not replace it.
                if (!clash || order(places[j], clash->second)) {
                    clash = std::pair{places[i], places[j]};
                    clashName = n;
                }
            }
        }
        if (clash)
            break;
    }
    if (!clash)
        return;
    const std::string firstSource = sources.Outline()[clash->first.source].source;
    const std::string secondSource = sources.Outline()[clash->second.source].source;
    const std::int64_t firstLine = sources.ReadPlain(clash->first.source).alarms[clash->first.alarm].line;
    const std::int64_t secondLine = sources.ReadPlain(clash->second.source).alarms[clash->second.alarm].line;
    const std::string at = clash->first.source == clash->second.source
                               ? firstSource + ": Zeile " + IntToStr(firstLine) + " und Zeile " + IntToStr(secondLine)
                               : firstSource + ": Zeile " + IntToStr(firstLine) + " und " + secondSource +
                                     ": Zeile " + IntToStr(secondLine);
    throw ExportError(at + ": beide Meldungen hießen „" + clashName +
                      "“ (Namen der Panels tragen nur Buchstaben, Ziffern und _); die Namen unterscheidbar machen oder "
                      "die Quellen einzeln exportieren");
}

PanelWorkbook CollectRows(const std::function<std::vector<WorkbookProperty>(WorkbookSink&)>& write)
{
    class Collector : public WorkbookSink {
    public:
        explicit Collector(PanelWorkbook& book) : book_(book) {}
        void BeginSheet(const std::string& name) override { book_.sheets.push_back({name, {}}); }
        // Rows go to the sheet begun last, so a writer must call BeginSheet before its first
        // AddRow; back() on an empty list is undefined.
        void AddRow(const WorkbookRow& row) override { book_.sheets.back().rows.push_back(row); }

    private:
        PanelWorkbook& book_;
    };
    PanelWorkbook book;
    Collector collector(book);
    book.properties = write(collector);
    return book;
}

}  // namespace velmar
