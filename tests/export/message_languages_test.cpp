// The message list behind export --texts: its languages bounded, the
// numbers given twice found in a bounded window, and only the rows a source
// needs held.

#include "export/message_languages.h"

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

template <typename F>
std::optional<std::size_t> PeakWhile(F&& work)
{
    // A sanitizer's allocator tells the C library nothing: no figures.
    const std::optional<std::size_t> before = HeapAndMappedInUse();
    if (!before || *before == 0) {
        work();
        return std::nullopt;
    }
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

std::string Refusal(const LanguageOptions& options)
{
    try {
        CheckTranslationList(options);
    } catch (const ExportError& e) {
        return e.what();
    }
    return {};
}

TEST(MessageLanguagesTest, MoreLanguageColumnsThanTheLimitAreRefused)
{
    TempDir folder;
    auto list = [&](int languages) {
        std::string header = "Nummer;Text;Zeile;Baustein", row = "0001;Text;1;DB 13";
        for (int l = 1; l <= languages; ++l) {
            header += ";Text [aa-C" + FormatNumber4(l) + "]";
            row += ";t";
        }
        return folder.Write("list" + IntToStr(languages) + ".csv", header + "\r\n" + row + "\r\n");
    };
    const std::string atLimit = list(3);
    const std::string over = list(4);
    LanguageOptions options;
    options.languageLimit = 3;
    options.textsList = atLimit;
    EXPECT_EQ(Refusal(options), "");
    EXPECT_NO_THROW(TranslationList(options, "DB 13"));
    options.textsList = over;
    const std::string refusal = over + ": Zeile 2: mehr als 3 Sprachspalten; so viele Sprachen hält der Export nicht, "
                                       "die Liste in mehrere teilen";
    EXPECT_EQ(Refusal(options), refusal);
    try {
        TranslationList list(options, "DB 13");
        ADD_FAILURE() << "not refused";
    } catch (const ExportError& e) {
        EXPECT_EQ(std::string(e.what()), refusal);
    }
    // The limit as shipped.
    options.languageLimit = kLanguageColumnLimit;
    options.textsList = list(65);
    EXPECT_NE(Refusal(options).find("mehr als 64 Sprachspalten"), std::string::npos);
}

// Every row in a block of its own, so that each is a key of its own; a
// window far smaller than the list reads it in passes and still finds the
// earliest number given twice, and repeats with the same contents pass.
TEST(MessageLanguagesTest, ANumberGivenTwiceIsFoundWhateverTheWindow)
{
    TempDir folder;
    std::string rows = "Nummer;Text;Zeile;Baustein;Text [en-US]\r\n";
    for (int r = 1; r <= 300; ++r)
        rows += FormatNumber4(r % 50 + 1) + ";Text " + IntToStr(r) + ";" + IntToStr(r) + ";DB " + IntToStr(r) + ";t\r\n";
    // Row 302 repeats row 8 (DB 7) as it is, row 303 changes row 11 (DB 10),
    // row 304 changes row 6 (DB 5): row 303 is the earliest refused.
    const std::string sound = folder.Write("sound.csv", rows + "0008;Text 7;7;DB 7;t\r\n");
    const std::string twice = folder.Write(
        "twice.csv", rows + "0008;Text 7;7;DB 7;t\r\n0011;anders;10;DB 10;t\r\n0006;anders;5;DB 5;t\r\n");
    for (const std::size_t window : {kListRowWindow, std::size_t{64}, std::size_t{16}}) {
        SCOPED_TRACE(window);
        LanguageOptions options;
        options.rowWindow = window;
        options.textsList = sound;
        EXPECT_EQ(Refusal(options), "");
        options.textsList = twice;
        EXPECT_EQ(Refusal(options), twice + ": Zeile 303: Nummer 0011 steht schon in Zeile 11 mit anderem Inhalt");
    }
}

// The check's memory stays with its window, whatever the list's rows.
TEST(MessageLanguagesTest, TheCheckHoldsItsWindowOfRows)
{
    TempDir folder;
    std::string rows = "Nummer;Text;Zeile;Baustein\r\n";
    for (int r = 1; r <= 120000; ++r)
        rows += FormatNumber4(r % 9999 + 1) + ";t;" + IntToStr(r) + ";DB " + IntToStr(r / 9999 + 1) + "\r\n";
    LanguageOptions options;
    options.textsList = folder.Write("list.csv", rows);
    options.rowWindow = 16384;
    const auto small = PeakWhile([&] { EXPECT_EQ(Refusal(options), ""); });
    options.rowWindow = kListRowWindow;
    const auto whole = PeakWhile([&] { EXPECT_EQ(Refusal(options), ""); });
    if (!small)
        GTEST_SKIP() << "no heap figures on this platform";
    // 120,000 rows of 24 bytes held in the default window.
    EXPECT_GT(*whole, *small + 2 * 1024 * 1024) << *small;
}

// A list for a source of two numbers keeps their rows' texts only; the
// others are noted as gone all the same.
TEST(MessageLanguagesTest, OnlyTheSourcesNumbersAreHeld)
{
    TempDir folder;
    std::string rows = "Nummer;Text;Zeile;Baustein;Text [en-US];Text [pl-PL]\r\n";
    const std::string long_(200, 'y');
    for (int n = 1; n <= 9999; ++n)
        rows += FormatNumber4(n) + ";Text " + IntToStr(n) + ";" + IntToStr(n) + ";DB 13;" + long_ + ";" + long_ + "\r\n";
    LanguageOptions options;
    options.textsList = folder.Write("list.csv", rows);
    std::optional<TranslationList> list;
    const auto peak = PeakWhile([&] { list.emplace(options, "DB 13", [](std::int32_t n) { return n == 5 || n == 9000; }); });
    const MessageTranslation five = list->Take("0005", "Text 5", {});
    EXPECT_EQ(five.texts.at("en-US"), long_);
    EXPECT_EQ(five.texts.at("pl-PL"), long_);
    std::vector<std::string> notes;
    list->NoteVanished([&](const std::string& n) { notes.push_back(n); });
    ASSERT_EQ(notes.size(), 9998u);
    EXPECT_EQ(notes[0], options.textsList + ": Zeile 2: Meldung 1 steht nicht mehr in der Quelle, ihre Übersetzungen entfallen");
    EXPECT_NE(notes[8998].find("Meldung 9000 steht"), std::string::npos);
    if (!peak)
        GTEST_SKIP() << "no heap figures on this platform";
    // Every row's two texts would be 4 MB.
    EXPECT_LT(*peak, 2u * 1024 * 1024);
}

}  // namespace
}  // namespace velmar::testing
