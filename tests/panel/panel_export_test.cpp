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
#include "tab_records.h"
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
        const AlarmSource outline = ReadAlarms(path, {}, false);
        EXPECT_TRUE(outline.alarms.empty());
        EXPECT_EQ(outline.count, static_cast<std::int64_t>(whole.alarms.size()));
        EXPECT_EQ(outline.highest, whole.alarms.empty() ? 0 : whole.alarms.back().number);
        EXPECT_EQ(outline.refusals, whole.refusals);
        EXPECT_EQ(outline.block, whole.block);
        EXPECT_EQ(outline.length, whole.length);
    }
}

// Refusals are counted, and only the first ones held; the export still
// names 20 and counts the rest.
TEST(PanelExportTest, ManyRefusalsAreCountedNotHeld)
{
    TempDir folder;
    std::string fields;
    for (int i = 1; i <= 100; ++i)
        fields += "   Feld_" + IntToStr(i) + " : BOOL ; //ohne Nummer\r\n";
    const std::string path = folder.Write("db.awl", Block(13, 2, fields));
    const AlarmSource outline = ReadAlarms(path, {}, false, 5);
    EXPECT_EQ(outline.refused, 100);
    ASSERT_EQ(outline.refusals.size(), 5u);
    EXPECT_TRUE(outline.refusals[0].starts_with("Zeile 5: Meldung ohne Stoer_-Nummer")) << outline.refusals[0];
    EXPECT_TRUE(outline.refusals[4].starts_with("Zeile 9: ")) << outline.refusals[4];
    try {
        ExportAlarms({path, path}, {}, folder.File("out.xlsx"));
        ADD_FAILURE() << "not refused";
    } catch (const ExportError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find(path + ": Zeile 24: Meldung ohne Stoer_-Nummer"), std::string::npos);
        EXPECT_EQ(what.find("Zeile 25: "), std::string::npos);
        EXPECT_NE(what.find("\n... und 180 weitere\nKeine Alarme geschrieben"), std::string::npos) << what;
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

// A list whose rows the budget cannot hold at once is read in parts: every
// format writes the same file and the same notes as with the list held
// whole.
TEST(PanelExportTest, TranslationsInPartsGiveTheSameFiles)
{
    TempDir folder;
    std::vector<std::string> sources;
    std::string list = "Nummer;Text;Zeile;Baustein;Text [en-US];Text [pl-PL];Klasse\r\n";
    const std::string long_(200, 'y');
    for (int i = 1; i <= 3; ++i) {
        sources.push_back(folder.Write("DB" + IntToStr(20 + i) + ".AWL", Block(20 + i, 60)));
        for (int n = 1; n <= 61; ++n) {
            // A text changed (review), a class, a row the source lacks.
            const std::string text = n % 29 == 0 ? "anders" : "Meldung " + IntToStr(n) + " " + std::string(190, 'x');
            list += FormatNumber4(n) + ";" + text + ";" + IntToStr(n) + ";DB " + IntToStr(20 + i) + ";" + long_ + " " +
                    IntToStr(n) + ";" + (n % 5 == 0 ? "" : "pl " + IntToStr(n)) + ";" + (n % 3 == 0 ? "Warnings" : "") +
                    "\r\n";
        }
    }
    LanguageOptions whole;
    whole.textsList = folder.Write("list.csv", list);
    LanguageOptions parts = whole;
    parts.translationBudget = 8 * 1024;
    LanguageOptions single = whole;
    single.translationBudget = 1;
    // The tab files' third line is the time of the export.
    auto contents = [](const std::string& path) {
        std::string bytes = ReadBytes(path);
        if (!bytes.starts_with("PK")) {
            auto records = TabRecords(path);
            records.erase(records.begin() + 2);
            bytes.clear();
            for (const auto& r : records) {
                for (const auto& f : r)
                    bytes += f + '\t';
                bytes += '\n';
            }
        }
        return bytes;
    };
    for (const PanelFormat& format : PanelFormats()) {
        SCOPED_TRACE(std::string(format.name));
        std::vector<std::string> notes[3];
        std::string files[3];
        const LanguageOptions* options[] = {&whole, &parts, &single};
        for (int k = 0; k < 3; ++k) {
            const std::string output = folder.File("out" + IntToStr(k));
            AlarmExport result;
            result = format.write(sources, {}, output, *options[k],
                                  [&](const std::string& n) { notes[k].push_back(n); });
            notes[k].insert(notes[k].end(), result.notes.begin(), result.notes.end());
            files[k] = contents(output);
        }
        EXPECT_EQ(notes[0].size(), 3u * (2 + 1));
        for (int k = 1; k < 3; ++k) {
            EXPECT_TRUE(files[k] == files[0]) << k;
            EXPECT_EQ(notes[k], notes[0]) << k;
        }
    }
}

// The translations held stay with the budget: 2000 messages in 8 further
// languages of 250 characters are 4 MB of text.
TEST(PanelExportTest, TheBudgetBoundsTheTranslationsHeld)
{
    TempDir folder;
    const std::string source = folder.Write("DB21.AWL", Block(21, 2000));
    std::string list = "Nummer;Text;Zeile;Baustein";
    for (int l = 1; l <= 8; ++l)
        list += ";Text [aa-C" + FormatNumber4(l) + "]";
    list += "\r\n";
    for (int n = 1; n <= 2000; ++n) {
        list += FormatNumber4(n) + ";Meldung " + IntToStr(n) + " " + std::string(190, 'x') + ";" + IntToStr(n) + ";DB 21";
        for (int l = 1; l <= 8; ++l)
            list += ";" + std::string(246, 'y') + FormatNumber4(n);
        list += "\r\n";
    }
    LanguageOptions whole;
    whole.textsList = folder.Write("list.csv", list);
    LanguageOptions parts = whole;
    parts.translationBudget = 1024 * 1024;
    const PanelFormat& format = *PanelFormatNamed("alarms-csv");
    AlarmExport a, b;
    const auto wholePeak = PeakWhile([&] { a = format.write({source}, {}, folder.File("a"), whole, {}); });
    const auto partsPeak = PeakWhile([&] { b = format.write({source}, {}, folder.File("b"), parts, {}); });
    EXPECT_EQ(a.alarms, 2000);
    EXPECT_EQ(b.alarms, 2000);
    if (!wholePeak)
        GTEST_SKIP() << "no heap figures on this platform";
    EXPECT_LT(*partsPeak + 2 * 1024 * 1024, *wholePeak) << *partsPeak;
}

// Each kind its own format and name, the one place the edges take them from.
TEST(PanelExportTest, EachKindItsFormat)
{
    const PanelKind kinds[] = {PanelKind::Alarms,    PanelKind::Tags,          PanelKind::AlarmFile,
                               PanelKind::TagFile,   PanelKind::UnifiedAlarms, PanelKind::UnifiedTags};
    const char* const names[] = {"hmi-alarms", "hmi-tags", "alarms-csv", "tags-csv", "unified-alarms", "unified-tags"};
    ASSERT_EQ(PanelFormats().size(), std::size(kinds));
    for (std::size_t i = 0; i < std::size(kinds); ++i) {
        const PanelFormat& format = PanelFormatOf(kinds[i]);
        EXPECT_EQ(format.kind, kinds[i]);
        EXPECT_EQ(format.name, names[i]);
        EXPECT_EQ(PanelFormatNamed(names[i]), &format);
        EXPECT_EQ(&PanelFormats()[i], &format);
        EXPECT_FALSE(format.summary.empty());
        EXPECT_NE(format.choices & kChoiceTag, 0u) << names[i];  // every panel file has trigger tags
    }
    EXPECT_EQ(PanelFormatNamed("csv"), nullptr);
}

}  // namespace
}  // namespace velmar::testing
