/*
 * Exercises the comparison of two message lists, old against new, by number: what is added,
 * removed, changed or repeated, in which order, and with which counts and notes. Small import
 * files are written to a temporary folder, read back through ReadMessages and compared with
 * windows of different sizes, the window limiting how many messages are held at a time. Results
 * are flattened to strings so that a whole run compares in one step. The last test also watches
 * the heap.
 */
#include "engine/message_diff.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/numbers.h"
#include "engine/import_file.h"
#include "heap_in_use.h"
#include "temp_dir.h"

namespace velmar {
namespace {

using testing::TempDir;

// An import file of (number, text) records.
std::string ImportFile(const std::vector<std::pair<std::string, std::string>>& messages)
{
    std::string bytes;
    for (const auto& [number, text] : messages)
        bytes += ":N: " + number + "\r\n:T: \"" + text + "\"\r\n";
    return bytes;
}

// A source or an import file as the list, counting the reads.
DiffList ListOf(const std::string& path, int* reads = nullptr)
{
    return {path, [path, reads](const MessageSink& sink) {
                if (reads)
                    ++*reads;
                return ReadMessages(path, sink);
            }};
}

// One run as strings: a line per change in the order reported, then the five counts, with one line
// added per note.
struct Outcome {
    std::vector<std::string> changes;
    std::string summary;
};

Outcome Diff(const std::string& oldPath, const std::string& newPath, unsigned kinds, std::size_t window)
{
    Outcome run;
    const DiffSummary s = DiffMessages(
        ListOf(oldPath), ListOf(newPath),
        [&](const MessageChange& c) {
            // The kind goes in as its number: 0 added, 1 removed, 2 changed, 3 repeated. Path and
            // both line positions are filled for repeats; the other kinds show an empty path and 0
            // 0, hence the double space in the expected strings.
            run.changes.push_back(IntToStr(static_cast<int>(c.kind)) + " " + c.number + " [" + c.oldText + "] [" +
                                  c.newText + "] " + c.path + " " + IntToStr(c.firstLine) + " " +
                                  IntToStr(c.otherLine));
        },
        kinds, window);
    run.summary = IntToStr(s.added) + " " + IntToStr(s.removed) + " " + IntToStr(s.changed) + " " +
                  IntToStr(s.repeated) + " " + IntToStr(s.unchanged);
    for (const std::string& note : s.notes)
        run.summary += "\n" + note;
    return run;
}

// However small the window, passes give what one pass over everything gives:
// the same changes in the same order, counts and notes, for every set of
// kinds asked for.
TEST(MessageDiffTest, SmallWindowsGiveWhatOneWindowGives)
{
    using List = std::vector<std::pair<std::string, std::string>>;
    // The largest signed 32-bit number sits at the end of the range, where a pass that computed
    // the number after its last one would overflow.
    const std::string top = "2147483647";
    // Numbers match by value, so 0002 and 2 are the same message, while "x1 :" and "abc" are no
    // numbers. In the case with repeats on both sides, number 2 stands three times in the old
    // list, more often than windows of 1 and 2 can hold.
    const struct {
        const char* name;
        List older;
        List newer;
    } cases[] = {
        {"empty", {}, {}},
        {"only added", {}, {{"3", "c"}, {"1", "a"}, {"2", "b"}}},
        {"only removed", {{"0002", "b"}, {"0001", "a"}}, {}},
        {"equal, spelt otherwise and in another order",
         {{"1", "a"}, {"0002", "b"}, {"x1 :", "t"}, {top, "z"}},
         {{top, "z"}, {"x1 :", "t"}, {"2", "b"}, {"0001", "a"}}},
        {"every kind across the range",
         {{"0", "null"}, {"9", "\xD6l"}, {"10", "weg"}, {"11", "gleich"}, {top, "oben"}, {"abc", "t"}},
         {{top, "oben neu"}, {"0011", "gleich"}, {"0009", "\xD6l zu hoch"}, {"12", "neu"}, {"abc", "t"},
          {"x1 :", "neu"}}},
        {"repeats on both sides, same and other texts",
         {{"1", "a"}, {"2", "b"}, {"1", "a"}, {"2", "b2"}, {"3", "c"}, {"2", "b3"}, {"3", "c"}, {top, "o"},
          {top, "p"}},
         {{"3", "c"}, {"3", "anders"}, {"1", "a"}, {"2", "b"}, {"2", "b"}, {"4", "d"}, {"4", "d"},
          {"0004", "e"}, {top, "o"}}},
        {"repeats only in the lower list",
         {{"5", "a"}, {"5", "b"}, {"6", "c"}, {"6", "c"}}, {{"7", "d"}, {"8", "e"}, {"8", "f"}}},
    };
    // The set 0 asks for no kind of change, yet its counts and notes must still agree with the
    // full window.
    const unsigned kindSets[] = {kAllChanges,
                                 0,
                                 KindBit(MessageChange::Kind::Added),
                                 KindBit(MessageChange::Kind::Removed),
                                 KindBit(MessageChange::Kind::Changed),
                                 KindBit(MessageChange::Kind::Repeated),
                                 KindBit(MessageChange::Kind::Repeated) | KindBit(MessageChange::Kind::Changed)};
    TempDir dir;
    for (const auto& c : cases) {
        const std::string older = dir.Write("alt.txt", ImportFile(c.older));
        const std::string newer = dir.Write("neu.txt", ImportFile(c.newer));
        for (unsigned kinds : kindSets) {
            const Outcome whole = Diff(older, newer, kinds, kDiffWindow);
            for (std::size_t window : {1, 2, 3, 5}) {
                const Outcome passes = Diff(older, newer, kinds, window);
                SCOPED_TRACE(std::string(c.name) + ", kinds " + IntToStr(kinds) + ", window " + IntToStr(window));
                EXPECT_EQ(passes.changes, whole.changes);
                EXPECT_EQ(passes.summary, whole.summary);
            }
        }
    }
}

// The order: repeats first (by number, the old list's before the new
// one's), then the rest by number, digits before other fields; counts and
// notes for both lists.
TEST(MessageDiffTest, RepeatsFirstThenNumberOrder)
{
    TempDir dir;
    // Number 9 is first x and later y in the old list; the first, x, equals the new list's text,
    // so 9 counts both as repeated and as unchanged. The second 5 has the same text as the first,
    // so it ends up in the note instead of the changes.
    const std::string older = dir.Write(
        "alt.txt", ImportFile({{"0009", "x"}, {"2147483647", "o"}, {"9", "y"}, {"5", "f"}, {"5", "f"}, {"b", "t"}}));
    const std::string newer = dir.Write(
        "neu.txt", ImportFile({{"a", "t"}, {"2147483647", "p"}, {"0005", "f"}, {"2", "z"}, {"2", "w"}, {"9", "x"}}));

    for (std::size_t window : {std::size_t{1}, kDiffWindow}) {
        const Outcome r = Diff(older, newer, kAllChanges, window);
        EXPECT_EQ(r.changes, (std::vector<std::string>{
                                 "3 2 [z] [w] " + newer + " 7 9",
                                 "3 9 [x] [y] " + older + " 1 5",
                                 "0 2 [] [z]  0 0",
                                 "2 2147483647 [o] [p]  0 0",
                                 "0 a [] [t]  0 0",
                                 "1 b [t] []  0 0",
                             }));
        // Added are 2 and a, removed is b, changed is 2147483647, repeated are 2 and 9, unchanged
        // are 5 and 9.
        EXPECT_EQ(r.summary, "2 1 1 2 2\n" + older +
                                 ": 1 Meldung wiederholt eine Nummer mit gleichem Text; verglichen wird jeweils die erste");
    }
}

// Each list is read once, whatever the window (the messages held before
// they go sorted into a scratch file) and however many languages it has;
// the changes of texts and translations are those of a window over
// everything, language by language in the order asked for.
TEST(MessageDiffTest, EachListIsReadOnceWhateverTheWindowAndLanguages)
{
    TempDir dir;
    std::vector<std::pair<std::string, std::string>> older;
    std::vector<std::pair<std::string, std::string>> newer;
    // Counting down writes the files in falling order, so the rising order expected below has to
    // come from sorting. The old list lacks 4, 8 and 12, the new one 5 and 10; seven numbers are
    // in both.
    for (int n = 12; n >= 1; --n) {
        if (n % 4 != 0)
            older.emplace_back(IntToStr(n), "t" + IntToStr(n));
        if (n % 5 != 0)
            newer.emplace_back(IntToStr(n), n == 7 ? "anders" : "t" + IntToStr(n));
    }
    newer.emplace_back("3", "t3 wieder");
    const std::string oldPath = dir.Write("alt.txt", ImportFile(older));
    const std::string newPath = dir.Write("neu.txt", ImportFile(newer));
    // Translations made up from the number: language l of message n differs
    // between the lists where n + l is a multiple of 3; language 2 is
    // missing in the old list's message 2.
    const std::vector<std::string> languages = {"en-US", "pl-PL", "fr-FR"};
    const auto translated = [&](const std::string& path, int list, int* reads) {
        // The second member stays empty and the third reads messages together with their
        // translations. The reader copies list and the pointer reads because it is called after
        // this lambda has returned; the copied pointer still counts in the caller's variable.
        return DiffList{path, {}, [=](const TranslatedMessageSink& sink) {
                            ++*reads;
                            return ReadMessages(path, [&](const ListedMessage& m) {
                                MessageTranslations t;
                                const int n = std::stoi(std::string(m.number));
                                for (int l = 0; l < 3; ++l) {
                                    if (list == 0 && l == 1 && n == 2)
                                        continue;
                                    const bool differs = list == 1 && (n + l) % 3 == 0;
                                    t.emplace_back(languages[static_cast<std::size_t>(l)],
                                                   "u" + IntToStr(n) + "-" + IntToStr(l) + (differs ? "*" : ""));
                                }
                                sink(m, t);
                            });
                        }};
    };
    std::vector<std::string> whole;
    // The full window must come first, as its changes become the reference the other windows are
    // held against.
    for (std::size_t window : {kDiffWindow, std::size_t{1}, std::size_t{2}, std::size_t{5}, std::size_t{11}}) {
        SCOPED_TRACE("window " + IntToStr(static_cast<std::int64_t>(window)));
        int oldReads = 0;
        int newReads = 0;
        MessageDiff diff(translated(oldPath, 0, &oldReads), translated(newPath, 1, &newReads), languages, window);
        std::vector<std::string> changes;
        const auto note = [&](const MessageChange& c) {
            changes.push_back(IntToStr(static_cast<int>(c.kind)) + " " + c.number + " " + c.oldText + " " + c.newText);
        };
        diff.Changes(kAllChanges, note);
        // Asking again for one kind must be answered without a second read; it adds 4, 8 and 12
        // once more to the strings.
        diff.Changes(KindBit(MessageChange::Kind::Added), note);
        const std::int64_t translations = diff.Translations([&](const std::string& code, const MessageChange& c) {
            changes.push_back(code + " " + c.number + " " + c.oldText + " " + c.newText);
        });
        EXPECT_EQ(oldReads, 1);
        EXPECT_EQ(newReads, 1);
        const DiffSummary& s = diff.Summary();
        EXPECT_EQ(IntToStr(s.added) + " " + IntToStr(s.removed) + " " + IntToStr(s.changed) + " " +
                      IntToStr(s.repeated) + " " + IntToStr(s.unchanged),
                  "3 2 1 1 6");
        EXPECT_EQ(translations, 7);
        if (whole.empty())
            whole = changes;
        EXPECT_EQ(changes, whole);
    }
    // Translations are compared for numbers in both lists: 4 would differ in fr-FR, but it is new
    // and does not appear. en-US gives 3, 6 and 9, pl-PL gives 2 and 11, fr-FR gives 1 and 7,
    // together the 7 counted above. The old text of pl-PL 2 is empty because that translation was
    // left out.
    EXPECT_EQ(whole, (std::vector<std::string>{
                         "3 3 t3 t3 wieder", "0 4  t4", "1 5 t5 ", "2 7 t7 anders", "0 8  t8", "1 10 t10 ",
                         "0 12  t12", "0 4  t4", "0 8  t8", "0 12  t12", "en-US 3 u3-0 u3-0*", "en-US 6 u6-0 u6-0*",
                         "en-US 9 u9-0 u9-0*", "pl-PL 2  u2-1*", "pl-PL 11 u11-1 u11-1*", "fr-FR 1 u1-2 u1-2*",
                         "fr-FR 7 u7-2 u7-2*"}));
}

// What the comparison holds is bounded by the window, not by the lists:
// 20 MB of texts through a window of 8 messages take the heap no more than
// a few hundred KiB while the lists are read and while the changes come.
TEST(MessageDiffTest, HeapStaysWithinTheWindow)
{
    const std::optional<std::size_t> start = testing::HeapInUse();
    if (!start)
        GTEST_SKIP() << "no heap figures from this C library";
    TempDir dir;
    std::string older;
    std::string newer;
    for (int n = 1; n <= 20000; ++n) {
        const std::string text = IntToStr(n) + std::string(1000, 'a' + static_cast<char>(n % 26));
        older += ":N: " + IntToStr(n) + "\r\n:T: \"" + text + "\"\r\n";
        newer += ":N: " + IntToStr(n) + "\r\n:T: \"" + text + (n % 100 == 0 ? "!" : "") + "\"\r\n";
    }
    const std::string oldPath = dir.Write("alt.txt", older);
    const std::string newPath = dir.Write("neu.txt", newer);
    // clear() may keep the capacity, so shrink_to_fit() asks for the 20 MB of each string back
    // before the base is measured.
    older.clear();
    older.shrink_to_fit();
    newer.clear();
    newer.shrink_to_fit();
    const std::size_t base = *testing::HeapInUse();
    std::size_t most = 0;
    std::int64_t seen = 0;
    // Asks for the heap on every hundredth call and keeps the largest growth over base. The min()
    // makes a heap below base count as 0 instead of wrapping round in the unsigned subtraction.
    const auto sample = [&] {
        if (++seen % 100 == 0)
            most = std::max(most, *testing::HeapInUse() - std::min(*testing::HeapInUse(), base));
    };
    const auto list = [&](const std::string& path) {
        return DiffList{path, [path, &sample](const MessageSink& sink) {
                            return ReadMessages(path, [&](const ListedMessage& m) {
                                sample();
                                sink(m);
                            });
                        }};
    };
    std::int64_t changes = 0;
    MessageDiff diff(list(oldPath), list(newPath), {}, 8);
    diff.Changes(kAllChanges, [&](const MessageChange&) {
        ++changes;
        // Setting 99 makes the next call the hundredth, so every one of the 200 changes is
        // sampled.
        seen = 99;
        sample();
    });
    EXPECT_EQ(changes, 200);
    EXPECT_EQ(diff.Summary().unchanged, 19800);
    // A single list held whole would take about 20 MB, far over this limit of 3 MiB.
    EXPECT_LE(most, std::size_t{3} * 1024 * 1024) << "bytes held beyond the start";
}

}  // namespace
}  // namespace velmar
