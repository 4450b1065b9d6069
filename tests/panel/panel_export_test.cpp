// The panel exports read their sources one at a time: an outline of every
// source first (refusals, names, IDs), then each source's alarms as its
// rows are written.

#include "panel/panel_export.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/numbers.h"
#include "export/message_table.h"
#include "heap_in_use.h"
#include "temp_dir.h"

namespace velmar::testing {
namespace {

// A block of `count` messages Stoer_0001... with texts of about 200
// characters; `extra` lines stand behind them.
std::string Block(int db, int count, const std::string& extra = {})
{
    std::string text = "DATA_BLOCK DB " + IntToStr(db) + "\r\n  STRUCT\r\n";
    for (int n = 1; n <= count; ++n) {
        text += "   Stoer_" + FormatNumber4(n) + " : BOOL ; //Meldung " + IntToStr(n) + " " + std::string(190, 'x') +
                "\r\n";
    }
    return text + extra + "  END_STRUCT ;\r\n";
}

// The most memory the heap held while `work` ran, above what it held
// before; nothing where the C library does not tell.
template <typename F>
std::optional<std::size_t> PeakWhile(F&& work)
{
    const std::optional<std::size_t> before = HeapAndMappedInUse();
    if (!before)
        return std::nullopt;
    std::atomic<bool> done = false;
    std::atomic<std::size_t> most = 0;
    std::thread watch([&] {
        while (!done) {
            const std::size_t now = *HeapAndMappedInUse();
            if (now > *before && now - *before > most)
                most = now - *before;
            std::this_thread::yield();
        }
    });
    work();
    done = true;
    watch.join();
    return most.load();
}

// An outline gives what the whole read gives, without the alarms.
TEST(PanelExportTest, AnOutlineHoldsNoAlarmsButTheirCountHighestAndRefusals)
{
    TempDir folder;
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"sound", Block(13, 40)},
        {"a number twice", Block(13, 40, "   Stoer_0007 : BOOL ; //wieder\r\n")},
        {"a field without number", Block(13, 3, "   Meldung : BOOL ; //ohne\r\n")},
        {"a type of unknown length", Block(13, 3, "   Teil : UDT 7 ;\r\n   Stoer_0050 : BOOL ; //a\r\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.Write("db.awl", c.text);
        const AlarmSource whole = ReadAlarms(path);
        const AlarmSource outline = ReadAlarms(path, false);
        EXPECT_TRUE(outline.alarms.empty());
        EXPECT_EQ(outline.count, static_cast<std::int64_t>(whole.alarms.size()));
        EXPECT_EQ(outline.highest, whole.alarms.empty() ? 0 : whole.alarms.back().number);
        EXPECT_EQ(outline.refusals, whole.refusals);
        EXPECT_EQ(outline.block, whole.block);
        EXPECT_EQ(outline.length, whole.length);
    }
}

// Eight sources take the memory of about one in every format: only one
// source's alarms are held at a time, and the workbooks stream their rows.
TEST(PanelExportTest, MemoryHoldsOneSourceWhateverTheirNumber)
{
    TempDir folder;
    std::vector<std::string> sources;
    for (int i = 1; i <= 8; ++i)
        sources.push_back(folder.Write("DB" + IntToStr(20 + i) + ".AWL", Block(20 + i, 2000)));
    for (const PanelFormat& format : PanelFormats()) {
        SCOPED_TRACE(std::string(format.name));
        AlarmExport one, eight;
        const auto onePeak = PeakWhile([&] { one = format.write({sources[0]}, {}, folder.File("one"), {}, {}); });
        const auto eightPeak = PeakWhile([&] { eight = format.write(sources, {}, folder.File("eight"), {}, {}); });
        if (!onePeak)
            GTEST_SKIP() << "no heap figures on this platform";
        const bool perMessage = format.name.find("alarms") != std::string_view::npos ||
                                format.name.starts_with("unified");
        EXPECT_EQ(eight.alarms, perMessage ? 8 * one.alarms : 8);
        // Eight sources held whole would take 8 x 2000 alarms of 200
        // characters, more than 3 MB beyond one.
        EXPECT_LT(*eightPeak, *onePeak + 1536 * 1024) << *onePeak;
    }
}

// A source that changes between the two readings is refused, and the old
// output stays: here the note on the first source's changed text rewrites
// the second one.
TEST(PanelExportTest, ASourceThatChangesWhileExportedIsRefused)
{
    TempDir folder;
    const std::string first = folder.Write("a.awl", Block(13, 3));
    const std::string second = folder.Write("b.awl", Block(14, 3));
    const std::string list = folder.Write(
        "list.csv", "Nummer;Text;Zeile;Baustein;Text [en-US]\r\n0001;anders;1;DB 13;other\r\n");
    for (const PanelFormat& format : PanelFormats()) {
        SCOPED_TRACE(std::string(format.name));
        const std::string output = folder.Write("out", "alt");
        LanguageOptions languages;
        languages.textsList = list;
        WriteBytes(second, Block(14, 3));
        bool rewritten = false;
        const NoteSink note = [&](const std::string&) {
            if (!rewritten)
                WriteBytes(second, Block(14, 5));
            rewritten = true;
        };
        try {
            format.write({first, second}, {}, output, languages, note);
            ADD_FAILURE() << "not refused";
        } catch (const ExportError& e) {
            EXPECT_EQ(std::string(e.what()), second + " hat sich während des Exports geändert; nichts geschrieben");
        }
        EXPECT_EQ(ReadBytes(output), "alt");
    }
}

}  // namespace
}  // namespace velmar::testing
