// The message list behind export --texts: its languages bounded, the
// numbers given twice found in a bounded window, and only the rows a source
// needs held.

#include "export/message_languages.h"

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/numbers.h"
#include "export/message_export.h"
#include "export/message_table.h"
#include "heap_in_use.h"
#include "table/table_error.h"
#include "temp_dir.h"

namespace velmar::testing {
namespace {

std::string Refusal(const LanguageOptions& options)
{
    try {
        CheckTranslationList(options);
    } catch (const TableError& e) {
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
    } catch (const TableError& e) {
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

// Rows beyond the budget wait in a scratch file: whether none, some or all
// of them do, a message takes the same translations, class and reviews,
// the first row of a number wins, each row is taken once, and the rows no
// message took are noted.
TEST(MessageLanguagesTest, RowsBeyondTheBudgetAreTakenAsThoseHeld)
{
    TempDir folder;
    LanguageOptions options;
    options.textsList = folder.Write(
        "list.csv",
        "Nummer;Text;Zeile;Baustein;Text [en-US];Text [pl-PL];Klasse;Zu prüfen\r\n"
        "0003;Drei;3;DB 13;three;trzy;Errors;pl-PL\r\n"
        "0003;Noch drei;4;DB 13;;;;\r\n"
        "0001;Eins;1;DB 13;one;;Warnings;en-US\r\n"
        "0002;Zwei;2;DB 13;two;dwa;;\r\n"
        "0004;Vier;5;DB 99;four;cztery;;\r\n"
        "0005;Fünf;6;;;;Acknowledgement;\r\n"
        "0006;Sechs;7;DB 13;six;sześć;;en-US pl-PL\r\n");
    auto run = [&](std::size_t budget, bool spill) {
        TranslationList list(options, "DB 13", {}, budget, 1, spill);
        EXPECT_EQ(list.HeldBelow(), INT32_MAX);
        std::string out;
        const NoteSink note = [&](const std::string& line) { out += "note " + line + "\n"; };
        for (const auto& [number, text] : std::vector<std::pair<std::string, std::string>>{
                 {"0002", "Zwei neu"}, {"0003", "Drei"}, {"0001", "Eins"}, {"0005", "F\xFCnf"}, {"0003", "Drei"},
                 {"0004", "Vier"}}) {
            const MessageTranslation t = list.Take(number, text, note);
            out += number + " [" + t.alarmClass + "]";
            for (const auto& [code, translation] : t.texts)
                out += " " + code + "=" + translation;
            out += " review " + JoinCodes(t.review) + "\n";
        }
        list.NoteVanished(note);
        return out;
    };
    const std::string held = run(SIZE_MAX, false);
    EXPECT_EQ(held, "note Meldung 2: Übersetzungen en-US, pl-PL zu prüfen, der Text hat sich geändert\n"
                    "0002 [] en-US=two pl-PL=dwa review en-US, pl-PL\n"
                    "0003 [Errors] en-US=three pl-PL=trzy review pl-PL\n"
                    "0001 [Warnings] en-US=one review en-US\n"
                    "0005 [Acknowledgement] review \n"
                    "0003 [] review \n"
                    "0004 [] review \n"
                    "note " + options.textsList +
                        ": Zeile 8: Meldung 6 steht nicht mehr in der Quelle, ihre Übersetzungen entfallen\n");
    // 300: the first row of 3 in the file, the second held.
    for (const std::size_t budget : {std::size_t{1}, std::size_t{300}, std::size_t{700}, std::size_t{1500}, SIZE_MAX}) {
        SCOPED_TRACE(budget);
        EXPECT_EQ(run(budget, true), held);
    }
}

namespace {

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

}  // namespace

// The message list writes its messages in the source's order, so a list
// beyond the budget is not read in parts: its rows wait in a scratch file.
// The files are those of a list held whole, and the heap stays small
// whatever the list.
TEST(MessageLanguagesTest, TheMessageListHoldsTheBudgetOfAListAndWritesTheSame)
{
    TempDir folder;
    const int messages = 2000;
    std::string source = "DATA_BLOCK DB 30\r\nTITLE =\r\n  STRUCT \r\n";
    for (int n = 1; n <= messages; ++n)
        source += "   Stoer_" + FormatNumber4(n) + " : BOOL ; //Meldung " + IntToStr(n) + "\r\n";
    source += "  END_STRUCT ;\r\nBEGIN\r\nEND_DATA_BLOCK\r\n";
    const std::string awl = folder.Write("DB30.AWL", source);
    std::string rows = "Nummer;Text;Zeile;Baustein";
    for (int l = 1; l <= 16; ++l)
        rows += ";Text [aa-C" + FormatNumber4(l) + "]";
    rows += ";Klasse\r\n";
    // Every other message's text changed, the last rows vanished; in
    // descending order, as no source has them.
    for (int n = messages + 5; n >= 1; --n) {
        rows += FormatNumber4(n) + ";Meldung " + IntToStr(n % 2 == 0 ? n : -n) + ";" + IntToStr(n) + ";DB 30";
        for (int l = 1; l <= 16; ++l)
            rows += ";" + FormatNumber4(n) + std::string(246, static_cast<char>('a' + l));
        rows += ";Warnings\r\n";
    }
    LanguageOptions options;
    options.textsList = folder.Write("list.csv", rows);
    for (const TableFormat format : {TableFormat::Csv, TableFormat::Json}) {
        SCOPED_TRACE(static_cast<int>(format));
        auto exportWith = [&](std::size_t budget, std::vector<std::string>& notes) {
            options.translationBudget = budget;
            const std::string out = folder.File("out" + IntToStr(static_cast<std::int64_t>(budget)) +
                                                std::string(ExtensionOf(format)));
            ExportMessages({awl}, format, out, options, [&](const std::string& n) { notes.push_back(n); });
            return out;
        };
        std::vector<std::string> wholeNotes, smallNotes;
        // The heap watched once: the watch slows every allocation.
        auto watched = [&](auto&& work) {
            if (format == TableFormat::Csv)
                return PeakWhile(work);
            work();
            return std::optional<std::size_t>();
        };
        std::string whole;
        const auto wholePeak = watched([&] { whole = exportWith(kTranslationBudget, wholeNotes); });
        whole = ReadAll(whole);
        std::string small;
        const auto peak = watched([&] { small = exportWith(16 * 1024, smallNotes); });
        small = ReadAll(small);
        EXPECT_EQ(small, whole);
        EXPECT_EQ(smallNotes, wholeNotes);
        EXPECT_NE(whole.find("0007" + std::string(246, 'p')), std::string::npos);
        ASSERT_EQ(wholeNotes.size(), messages / 2 + 5u);
        EXPECT_EQ(wholeNotes.back(), options.textsList + ": Zeile 2: Meldung " + IntToStr(messages + 5) +
                                         " steht nicht mehr in der Quelle, ihre Übersetzungen entfallen");
        if (!peak)
            continue;
        // The list's translations are 8 MB.
        EXPECT_LT(*peak, 4u * 1024 * 1024) << *peak;
        EXPECT_GT(*wholePeak, *peak + 4u * 1024 * 1024) << *wholePeak;
    }
}

}  // namespace
}  // namespace velmar::testing
