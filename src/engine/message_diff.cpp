#include "engine/message_diff.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <optional>
#include <stdexcept>

#include "base/file_names.h"
#include "base/io_error.h"
#include "base/numbers.h"
#include "engine/import_file.h"

namespace velmar {

namespace {

using Kind = MessageChange::Kind;

// Numbers of digits alone by value, first; any other field by its bytes.
struct NumberKey {
    bool text = false;
    std::int64_t value = 0;
    std::string field;

    auto operator<=>(const NumberKey&) const = default;
};

NumberKey KeyOf(std::string_view field)
{
    NumberKey key;
    key.text = field.empty() || field.size() > 18 ||
               field.find_first_not_of("0123456789") != std::string_view::npos;
    if (key.text)
        key.field = field;
    else
        for (char c : field)
            key.value = key.value * 10 + (c - '0');
    return key;
}

struct Occurrence {
    std::string number;
    std::string text;
    std::int64_t line = 0;
};

// One number in one list: its first text, the first other text it is
// repeated with, and how often it is repeated with its first text.
struct Side {
    std::optional<Occurrence> first;
    std::optional<Occurrence> other;
    std::int64_t sameRepeats = 0;
};

using Window = std::map<NumberKey, Side[2]>;

constexpr int kOld = 0;
constexpr int kNew = 1;

struct Pass {
    Window numbers;
    std::optional<NumberKey> end;  // the first number left for a later pass
};

// Adds the messages of one list whose numbers lie from `from` on to the
// pass, keeping at most `window` numbers: the highest goes when one more
// comes, and with it every number above.
void Read(const DiffList& source, int list, const std::optional<NumberKey>& from, std::size_t window, Pass& pass)
{
    const std::string& path = source.path;
    MessageListInfo info;
    try {
        info = source.read([&](const ListedMessage& m) {
            NumberKey key = KeyOf(m.number);
            if ((from && key < *from) || (pass.end && !(key < *pass.end)))
                return;
            auto at = pass.numbers.try_emplace(std::move(key)).first;
            if (pass.numbers.size() > window) {
                const auto last = std::prev(pass.numbers.end());
                const bool self = last == at;
                pass.end = std::move(last->first);
                pass.numbers.erase(last);
                if (self)
                    return;
            }
            Side& side = at->second[list];
            if (!side.first)
                side.first = Occurrence{std::string(m.number), std::string(m.text), m.line};
            else if (side.first->text == m.text)
                ++side.sameRepeats;
            else if (!side.other)
                side.other = Occurrence{std::string(m.number), std::string(m.text), m.line};
        });
    } catch (const ImportFormatError& e) {
        throw ImportFormatError(path + ": " + e.what());
    } catch (const IoError& e) {
        throw IoError(e.Code(), path + ": " + e.what());
    }
    if (!info.exists)
        throw std::runtime_error(MissingFileReason("Datei", path));
}

struct Tally {
    DiffSummary summary;
    std::int64_t sameRepeats[2] = {};
    bool onePass = true;

    std::int64_t Rest() const noexcept { return summary.added + summary.removed + summary.changed; }
};

MessageChange Change(Kind kind, const std::string& number, const std::string& oldText, const std::string& newText)
{
    MessageChange change;
    change.kind = kind;
    change.number = number;
    change.oldText = oldText;
    change.newText = newText;
    return change;
}

void Hand(unsigned kinds, const ChangeSink& sink, MessageChange&& change)
{
    if (kinds & KindBit(change.kind))
        sink(change);
}

// One pass's changes, counted and those of `kinds` handed out: repeats
// first, then the rest in number order.
void Compare(const Window& numbers, const std::string (&paths)[2], unsigned kinds, const ChangeSink& sink,
             Tally& tally)
{
    DiffSummary& s = tally.summary;
    for (const auto& [key, sides] : numbers) {
        for (int list : {kOld, kNew}) {
            const Side& side = sides[list];
            tally.sameRepeats[list] += side.sameRepeats;
            if (!side.other)
                continue;
            ++s.repeated;
            Hand(kinds, sink,
                 {Kind::Repeated, side.other->number, side.first->text, side.other->text, paths[list],
                  side.first->line, side.other->line});
        }
    }
    for (const auto& [key, sides] : numbers) {
        const auto& o = sides[kOld].first;
        const auto& n = sides[kNew].first;
        if (!n) {
            ++s.removed;
            Hand(kinds, sink, Change(Kind::Removed, o->number, o->text, {}));
        } else if (!o) {
            ++s.added;
            Hand(kinds, sink, Change(Kind::Added, n->number, {}, n->text));
        } else if (o->text != n->text) {
            ++s.changed;
            Hand(kinds, sink, Change(Kind::Changed, n->number, o->text, n->text));
        } else {
            ++s.unchanged;
        }
    }
}

// Passes over both lists until every number was held once. `kinds` go out;
// `onePassKinds` instead when the first pass holds every number.
Tally Sweep(const DiffList (&lists)[2], const std::string (&paths)[2], std::size_t window, unsigned kinds, unsigned onePassKinds,
            const ChangeSink& sink)
{
    Tally tally;
    std::optional<NumberKey> from;
    for (bool first = true;; first = false) {
        Pass pass;
        Read(lists[kOld], kOld, from, window, pass);
        Read(lists[kNew], kNew, from, window, pass);
        if (pass.end)
            tally.onePass = false;
        Compare(pass.numbers, paths, first && !pass.end ? onePassKinds : kinds, sink, tally);
        if (!pass.end)
            return tally;
        from = std::move(pass.end);
    }
}

}  // namespace

DiffSummary DiffMessages(const DiffList& older, const DiffList& newer, const ChangeSink& sink, unsigned kinds,
                         std::size_t window)
{
    const DiffList lists[2] = {older, newer};
    const std::string paths[2] = {older.path, newer.path};
    window = std::max<std::size_t>(window, 1);
    const unsigned repeats = kinds & KindBit(Kind::Repeated);
    const unsigned rest = kinds & ~KindBit(Kind::Repeated);
    // Repeats come before the rest: over several passes that takes a second
    // sweep, and only when there is a rest to hand out.
    Tally tally;
    if (repeats && rest) {
        tally = Sweep(lists, paths, window, repeats, kinds, sink);
        if (!tally.onePass && tally.Rest() > 0)
            Sweep(lists, paths, window, rest, rest, sink);
    } else {
        tally = Sweep(lists, paths, window, kinds, kinds, sink);
    }
    for (int list : {kOld, kNew}) {
        const std::int64_t same = tally.sameRepeats[list];
        if (same > 0) {
            tally.summary.notes.push_back(paths[list] + ": " + IntToStr(same) +
                                          (same == 1 ? " Meldung wiederholt" : " Meldungen wiederholen") +
                                          " eine Nummer mit gleichem Text; verglichen wird jeweils die erste");
        }
    }
    return tally.summary;
}

}  // namespace velmar
