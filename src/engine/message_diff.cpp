/*
 * Compares two message lists by sorting their messages on the number and merging them. The
 * constructor turns each message into one record for its text and one per requested language, and
 * Runs sorts them in memory or, past a limit, in scratch files. Numbers then gathers the merged
 * records of one number into an old and a new Side, from which ChangeOf derives the change. The
 * constructor fills the summary this way; Changes and Translations each start new merges over the
 * same runs, which therefore must stay unchanged.
 */
#include "engine/message_diff.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "base/file_names.h"
#include "base/io_error.h"
#include "base/numbers.h"
#include "base/scratch_file.h"
#include "engine/diff_record.h"
#include "engine/import_file.h"
#include "engine/record_runs.h"

namespace velmar {

namespace {

using Kind = MessageChange::Kind;
using diff::Encode;
using diff::KeyOf;
using diff::Merge;
using diff::NumberKey;
using diff::Record;
using diff::Run;

// These values are also stored in Record::list and index sides, paths_ and the counters, so they
// have to stay 0 and 1; the old list sorts first.
constexpr int kOld = 0;
constexpr int kNew = 1;
// Runs merged at once; more runs are first merged into fewer.
constexpr std::size_t kFanIn = 16;

// A failure of the scratch files while a list is read.
class ScratchError : public IoError {
public:
    // The sink runs inside the list's own read call, so errors of both come out of the same place;
    // the separate type keeps them apart.
    explicit ScratchError(const IoError& e) : IoError(e) {}
};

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

// Groups a merge's records of one language by number.
class Numbers {
public:
    // The merge is only referenced and moves forward. Several Numbers can follow each other on one
    // merge if their languages ascend.
    Numbers(Merge& merge, std::uint32_t language) : merge_(merge), language_(language) {}

    // The next number's sides; false when the language has no more.
    bool Next(Side (&sides)[2])
    {
        const Record* head = merge_.Peek();
        // Passes over what earlier languages left: for language 1 on a fresh merge these are all
        // the texts.
        while (head && head->language < language_) {
            merge_.Next(scratch_);
            head = merge_.Peek();
        }
        if (!head || head->language != language_)
            return false;
        sides[kOld] = Side();
        sides[kNew] = Side();
        // A copy, since head changes with every step of the merge.
        const NumberKey key = head->key;
        while ((head = merge_.Peek()) && head->language == language_ && head->key == key) {
            merge_.Next(scratch_);
            Side& side = sides[scratch_.list];
            // Records arrive in reading order within a list. With the texts A, B, A, C under one
            // number, A becomes first, B other, the second A counts in sameRepeats, and C is not
            // kept.
            if (!side.first)
                side.first = Occurrence{std::move(scratch_.number), std::move(scratch_.text), scratch_.line};
            else if (side.first->text == scratch_.text)
                ++side.sameRepeats;
            else if (!side.other)
                side.other = Occurrence{std::move(scratch_.number), std::move(scratch_.text), scratch_.line};
        }
        return true;
    }

private:
    Merge& merge_;
    std::uint32_t language_;
    Record scratch_;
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

// The change of a number's two sides other than a repeat; nothing when
// both are equal.
std::optional<MessageChange> ChangeOf(const Side (&sides)[2])
{
    // Next returns true only after reading a record, so at least one side has a first text; with n
    // missing, o can be used unasked. Later texts of the same number play no part here.
    const auto& o = sides[kOld].first;
    const auto& n = sides[kNew].first;
    if (!n)
        return Change(Kind::Removed, o->number, o->text, {});
    if (!o)
        return Change(Kind::Added, n->number, {}, n->text);
    // Keys can match while the spelling differs, such as "7" and "0007"; the change shows the
    // newer list's spelling.
    if (o->text != n->text)
        return Change(Kind::Changed, n->number, o->text, n->text);
    return std::nullopt;
}

}  // namespace

// The sorted runs of both lists, in one scratch file; merged down to at
// most kFanIn runs.
struct MessageDiff::Runs {
    ScratchFile files[2];
    // Index of the file that holds the present runs; the other one is the target of the next
    // Reduce pass.
    int current = 0;
    std::vector<Run> runs;
    std::vector<Record> held;
    std::size_t heldBytes = 0;
    std::size_t window = kDiffWindow;
    std::string encoded;

    void Add(Record&& r)
    {
        heldBytes += r.Bytes();
        held.push_back(std::move(r));
        // Two limits: the count bounds many short records, the bytes bound a few with long texts.
        if (held.size() >= window || heldBytes >= kDiffBytes)
            Spill();
    }

    void Spill()
    {
        if (held.empty())
            return;
        // An unstable sort is enough: records equal in language, number and list still differ in
        // seq.
        std::sort(held.begin(), held.end());
        ScratchFile& file = files[current];
        // The run begins at the present end of the file, behind the earlier ones; its end is set
        // once all records are appended.
        Run run{&file, file.Size(), 0};
        for (const Record& r : held) {
            Encode(r, encoded);
            file.Append(encoded);
        }
        run.end = file.Size();
        runs.push_back(run);
        held.clear();
        heldBytes = 0;
    }

    // Merges groups of runs into the other file until kFanIn are left.
    void Reduce()
    {
        // Each pass divides the number of runs by 16, rounded up: 300 become 19, then 2.
        while (runs.size() > kFanIn) {
            const int next = 1 - current;
            // Nothing refers to this file's contents any more: `runs` points only into the current
            // file, so it can be emptied and written anew.
            files[next].Clear();
            std::vector<Run> merged;
            for (std::size_t i = 0; i < runs.size(); i += kFanIn) {
                const std::vector<Run> group(runs.begin() + static_cast<std::ptrdiff_t>(i),
                                             runs.begin() + static_cast<std::ptrdiff_t>(std::min(runs.size(), i + kFanIn)));
                Merge merge(group);
                Run run{&files[next], files[next].Size(), 0};
                Record r;
                while (merge.Next(r)) {
                    Encode(r, encoded);
                    files[next].Append(encoded);
                }
                run.end = files[next].Size();
                merged.push_back(run);
            }
            // The merged runs lie in the other file, so runs and current have to change together.
            runs = std::move(merged);
            current = next;
        }
    }
};

MessageDiff::MessageDiff(const DiffList& older, const DiffList& newer, const std::vector<std::string>& languages,
                         std::size_t window)
    : runs_(std::make_unique<Runs>()), languages_(languages), paths_{older.path, newer.path}
{
    // A window of 0 is raised to 1, which makes each record a run of its own.
    runs_->window = std::max<std::size_t>(window, 1);
    std::int64_t seq = 0;
    const DiffList* lists[2] = {&older, &newer};
    for (int list : {kOld, kNew}) {
        const DiffList& source = *lists[list];
        const auto addRecords = [&](const ListedMessage& m, const MessageTranslations* translations) {
            Record r;
            r.key = KeyOf(m.number);
            r.list = static_cast<std::uint8_t>(list);
            // Counts on through both lists. A message's translations take over the same value, so
            // they sort in the order of their texts.
            r.seq = seq++;
            r.line = m.line;
            r.number = m.number;
            for (std::size_t l = 0; l < languages_.size(); ++l) {
                // Every message in every language, an empty text where it
                // has none: the first of a number is the one compared.
                Record t;
                // 0 is the text itself, so the language at index 0 gets 1.
                t.language = static_cast<std::uint32_t>(l + 1);
                t.key = r.key;
                t.list = r.list;
                t.seq = r.seq;
                t.number = r.number;
                if (translations) {
                    const auto it = std::find_if(translations->begin(), translations->end(),
                                                 [&](const auto& p) { return p.first == languages_[l]; });
                    if (it != translations->end())
                        t.text = it->second;
                }
                runs_->Add(std::move(t));
            }
            r.text = m.text;
            // Moved away last, because the translations above copy their fields from r.
            runs_->Add(std::move(r));
        };
        const auto add = [&](const ListedMessage& m, const MessageTranslations* translations) {
            try {
                addRecords(m, translations);
            } catch (const IoError& e) {
                throw ScratchError(e);
            }
        };
        MessageListInfo info;
        try {
            // Without readTranslated the plain read is used, and the records of the requested
            // languages get empty texts.
            if (!languages_.empty() && source.readTranslated)
                info = source.readTranslated(
                    [&](const ListedMessage& m, const MessageTranslations& t) { add(m, &t); });
            else
                info = source.read([&](const ListedMessage& m) { add(m, nullptr); });
        } catch (const ScratchError& e) {
            // This handler has to stand before the one for IoError, its base class, which would
            // otherwise put the list's path in front of a scratch file's error.
            throw IoError(e);  // names the scratch file, not the list
        } catch (const ImportFormatError& e) {
            throw ImportFormatError(source.path + ": " + e.what());
        } catch (const IoError& e) {
            throw IoError(e.Code(), source.path + ": " + e.what());
        }
        if (!info.exists)
            throw std::runtime_error(MissingFileReason("Datei", source.path));
    }
    if (runs_->runs.empty()) {
        // All in memory: no scratch file at all.
        std::sort(runs_->held.begin(), runs_->held.end());
        // A run without a file points to held itself, so held must not be changed from here on.
        runs_->runs.push_back(Run{nullptr, 0, 0, &runs_->held});
    } else {
        // Writes the records still in memory as the last run; this has to happen before Reduce, or
        // they would be missing from the merges.
        runs_->Spill();
        // clear keeps the capacity, and the memory of the window is no longer needed.
        runs_->held.shrink_to_fit();
        runs_->Reduce();
    }

    // The counts and notes: one merge over the texts.
    Merge merge(runs_->runs);
    Numbers numbers(merge, 0);
    Side sides[2];
    std::int64_t sameRepeats[2] = {};
    DiffSummary& s = summary_;
    while (numbers.Next(sides)) {
        for (int list : {kOld, kNew}) {
            sameRepeats[list] += sides[list].sameRepeats;
            // Counted once per number and list: a number with differing texts in both lists adds
            // 2. This is independent of the four counts below, of which each number raises exactly
            // one.
            if (sides[list].other)
                ++s.repeated;
        }
        const auto change = ChangeOf(sides);
        if (!change)
            ++s.unchanged;
        else if (change->kind == Kind::Removed)
            ++s.removed;
        else if (change->kind == Kind::Added)
            ++s.added;
        else
            ++s.changed;
    }
    for (int list : {kOld, kNew}) {
        const std::int64_t same = sameRepeats[list];
        if (same > 0) {
            s.notes.push_back(paths_[list] + ": " + IntToStr(same) +
                              (same == 1 ? " Meldung wiederholt" : " Meldungen wiederholen") +
                              " eine Nummer mit gleichem Text; verglichen wird jeweils die erste");
        }
    }
}

MessageDiff::~MessageDiff() = default;

void MessageDiff::Changes(unsigned kinds, const ChangeSink& sink)
{
    Side sides[2];
    // Repeats have a pass of their own, so the sink gets all of them before the first other
    // change. The merge is saved when the summary has none.
    if (kinds & KindBit(Kind::Repeated) && summary_.repeated > 0) {
        Merge merge(runs_->runs);
        Numbers numbers(merge, 0);
        while (numbers.Next(sides)) {
            for (int list : {kOld, kNew}) {
                const Side& side = sides[list];
                if (side.other) {
                    sink({Kind::Repeated, side.other->number, side.first->text, side.other->text, paths_[list],
                          side.first->line, side.other->line});
                }
            }
        }
    }
    // What is left are the kinds that ChangeOf can return.
    const unsigned rest = kinds & ~KindBit(Kind::Repeated);
    // The counts from the constructor show whether another merge could find anything.
    if (rest == 0 || summary_.added + summary_.removed + summary_.changed == 0)
        return;
    Merge merge(runs_->runs);
    Numbers numbers(merge, 0);
    while (numbers.Next(sides)) {
        if (const auto change = ChangeOf(sides); change && (rest & KindBit(change->kind)))
            sink(*change);
    }
}

std::int64_t MessageDiff::Translations(const TranslationSink& sink)
{
    std::int64_t changed = 0;
    if (languages_.empty())
        return changed;
    // One merge: the languages follow each other in it.
    Merge merge(runs_->runs);
    Side sides[2];
    // Ascending order is required, as Numbers can't go back. When Next returns false, the merge
    // stands at the first record of a later language or at its end.
    for (std::size_t l = 0; l < languages_.size(); ++l) {
        Numbers numbers(merge, static_cast<std::uint32_t>(l + 1));
        while (numbers.Next(sides)) {
            const auto change = ChangeOf(sides);
            // Numbers found in only one list are passed over in every language; Changes already
            // reports them as added or removed.
            if (change && change->kind == Kind::Changed) {
                ++changed;
                sink(languages_[l], *change);
            }
        }
    }
    return changed;
}

DiffSummary DiffMessages(const DiffList& older, const DiffList& newer, const ChangeSink& sink, unsigned kinds,
                         std::size_t window)
{
    // No languages are asked for, so only the texts are sorted. The sink has had all its changes
    // before the summary is returned.
    MessageDiff diff(older, newer, {}, window);
    diff.Changes(kinds, sink);
    return diff.Summary();
}

}  // namespace velmar
