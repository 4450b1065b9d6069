// The alarm list of a source: every message on the trigger bit of its
// number, and the sources whose numbers cannot give the bit refused.

#include "panel/alarm_list.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>
#include <vector>
#include <string>

#include "base/numbers.h"
#include "generator/fault_db.h"
#include "temp_dir.h"

namespace velmar::testing {
namespace {

// The generator's block has six header lines, so the field at position p
// stands on line p + 7.
constexpr std::int64_t kFirstFieldLine = 7;

// `alarms` is compared as an ordered list, so a case gives it by ascending number, not in
// declaration order: "generator order" declares 9 first and 1 last, yet its list starts with {1,
// 0}.
struct BitCase {
    const char* name;
    std::vector<std::string> fields;  // the declaration's lines
    std::vector<std::pair<std::int32_t, std::int32_t>> alarms;  // number, trigger bit
    // In bytes, rounded up to whole words: three BOOLs fill part of one byte and still make 2.
    std::int64_t length;
};

// The trigger bit comes from the BOOL's address, (b xor 1) * 8 + k for
// DBX b.k; the number only names the alarm.
TEST(AlarmListTest, TriggerBitFromTheFieldsAddress)
{
    std::vector<std::string> numberedOver2Bytes;
    std::vector<std::pair<std::int32_t, std::int32_t>> onTheirAddresses;
    // Sixteen BOOLs from the block's start: 65 at DBX 0.0 gives bit 8, 73 at DBX 1.0 gives bit 0,
    // 80 at DBX 1.7 gives bit 7. A bit taken from the number, 64 for 65, would lie outside the two
    // bytes.
    for (std::int32_t n = 65; n <= 80; ++n) {
        numberedOver2Bytes.push_back("   Stoer_" + FormatNumber4(n) + " : BOOL ; //t");
        const std::int32_t p = n - 65;
        // The expectation comes from TriggerBitAt itself, so this case shows only that the number
        // has no influence; the bits written out in the other cases pin the formula.
        onTheirAddresses.emplace_back(n, TriggerBitAt(p / 8, p % 8));
    }
    // In the mixed case every field moves the addresses, commented or not. Reserve takes DBX 0.1
    // and gives no alarm, the INT takes bytes 2 and 3, so 41 stands at DBX 4.0: (4 xor 1) * 8 =
    // 40. The CHAR takes byte 5, 57 gets DBX 6.0, the TIME fills bytes 8 to 11, and 65 at DBX 12.0
    // gives 13 * 8 = 104. The 13 bytes round up to 14.
    const BitCase cases[] = {
        {"name order by hand",
         {"   Stoer_0001 : BOOL ; //a", "   Stoer_0002 : BOOL ; //b", "   Stoer_0009 : BOOL ; //c"},
         {{1, 8}, {2, 9}, {9, 10}},
         2},
        {"generator order",
         {"   Stoer_0009 : BOOL ; //a", "   Stoer_0010 : BOOL ; //b", "   Stoer_0011 : BOOL ; //c",
          "   Stoer_0012 : BOOL ; //d", "   Stoer_0013 : BOOL ; //e", "   Stoer_0014 : BOOL ; //f",
          "   Stoer_0015 : BOOL ; //g", "   Stoer_0016 : BOOL ; //h", "   Stoer_0001 : BOOL ; //i"},
         {{1, 0}, {9, 8}, {10, 9}, {11, 10}, {12, 11}, {13, 12}, {14, 13}, {15, 14}, {16, 15}},
         2},
        {"65 to 80 in two bytes", numberedOver2Bytes, onTheirAddresses, 2},
        {"BOOLs among other types and a BOOL without comment",
         {"   Stoer_0009 : BOOL ; //a", "   Reserve : BOOL ;", "   Zaehler : INT ;", "   Stoer_0041 : BOOL ; //b",
          "   Kennung : CHAR ;", "   Stoer_0057 : BOOL ; //c", "   Zeit : TIME ;", "   Stoer_0065 : BOOL ; //d"},
         {{9, 8}, {41, 40}, {57, 56}, {65, 104}},
         14},
    };
    TempDir folder;
    for (const BitCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string source = "DATA_BLOCK DB 7\r\n  STRUCT\r\n";
        for (const std::string& field : c.fields)
            source += field + "\r\n";
        // Every case overwrites the same db.awl, so it has to be read before the next turn.
        const AlarmSource list = ReadAlarms(folder.Write("db.awl", source + "  END_STRUCT ;\r\n"));

        // front() is evaluated only when the expectation fails, and then there is a refusal to
        // show.
        EXPECT_TRUE(list.refusals.empty()) << list.refusals.front();
        std::vector<std::pair<std::int32_t, std::int32_t>> got;
        for (const Alarm& alarm : list.alarms)
            got.emplace_back(alarm.number, alarm.trigger);
        EXPECT_EQ(got, c.alarms);
        EXPECT_EQ(list.length, c.length);
    }
}

// Where the generator wrote the block, names follow positions: the trigger
// bit is number - 1 on every field.
TEST(AlarmListTest, GeneratedBlocksKeepNumberMinusOne)
{
    TempDir folder;
    // 16 fields just fill a word and 17 begin the next: the 17th stands at DBX 2.0, has bit 24 and
    // so number 25. 9992 is the first count that brings in a five-digit number.
    for (const std::int32_t fields : {1, 8, 16, 17, 9992}) {
        SCOPED_TRACE(fields);
        const std::string path = folder.File("db" + std::to_string(fields) + ".awl");
        ASSERT_EQ(WriteFaultDb(path, "DB13", fields), 0);

        const AlarmSource list = ReadAlarms(path);

        std::set<std::int64_t> positions;
        for (const Alarm& alarm : list.alarms) {
            const auto position = static_cast<std::int32_t>(alarm.line - kFirstFieldLine);
            positions.insert(position);
            // An assertion, so that the first wrong field ends the test instead of reporting
            // thousands.
            ASSERT_EQ(alarm.trigger, alarm.number - 1)
                << "number " << alarm.number << " at position " << position;
            EXPECT_EQ(alarm.text, "res " + FormatNumber4(alarm.number));
        }
        if (fields < 9992) {
            EXPECT_EQ(list.alarms.size(), static_cast<std::size_t>(fields));
            // A set as large as the field count means that no two alarms came from the same line.
            EXPECT_EQ(positions.size(), static_cast<std::size_t>(fields));
            EXPECT_TRUE(list.refusals.empty());
            EXPECT_EQ(list.length, (fields + 15) / 16 * 2);  // whole words
        } else {
            // Position 9991 is Stoer_10000, whose first four digits the
            // conversion copies: number 1000 a second time, bit 999 twice.
            EXPECT_EQ(list.alarms.size(), 9991u);
            // The largest position kept is the one before the refused field; that one's number
            // would be (1248 xor 1) * 8 + 7 + 1 = 10000.
            EXPECT_EQ(*positions.rbegin(), 9990);
            ASSERT_EQ(list.refusals.size(), 1u);
            EXPECT_EQ(list.refusals[0], "Zeile 9998: Nummer 1000 steht schon in Zeile 1014, beide Alarme hätten "
                                        "dieselbe ID");
        }
    }
}

TEST(AlarmListTest, NumbersThatCannotGiveTheBitAreRefusedByLine)
{
    TempDir folder;
    const std::string path = folder.Write("db.awl",
                                          "DATA_BLOCK DB 7\r\n  STRUCT\r\n"
                                          "   Stoer_0017 : BOOL ; //Pumpe\r\n"
                                          "   Stoer_0000 : BOOL ; //Null\r\n"
                                          "   Stoer_12 : BOOL ; //zu kurz\r\n"
                                          "   Stoer_0017 : BOOL ; //noch einmal\r\n"
                                          "   Reserve : BOOL ; //ohne Nummer\r\n"
                                          "   Stoer_0001 : BOOL ; //\xD6l\r\n"
                                          "   Stoer_0002 : INT ; //kein BOOL\r\n"
                                          "  END_STRUCT ;\r\n");

    const AlarmSource list = ReadAlarms(path);

    EXPECT_EQ(list.block, "DB 7");
    ASSERT_EQ(list.alarms.size(), 2u);
    EXPECT_EQ(list.alarms[0].number, 1);  // by number, not by line
    // The text keeps the file's code page 1252 byte; reading does not convert it to UTF-8.
    EXPECT_EQ(list.alarms[0].text, "\xD6l");
    EXPECT_EQ(list.alarms[1].number, 17);
    EXPECT_EQ(list.alarms[1].line, 3);
    // In line order. The number is the four characters behind "Stoer_", whatever they are, hence
    // "12 :" for Stoer_12. Reserve stands at DBX 0.4, bit 12, and its substitute number is the bit
    // plus one, 0013. The INT is refused because it has a message comment; an INT without one
    // passes silently in the first test.
    const std::vector<std::string> refusals = {
        "Zeile 4: Nummer „0000“ ist keine Zahl von 1 bis 9999, der Alarm hätte keine ID",
        "Zeile 5: Nummer „12 :“ ist keine Zahl von 1 bis 9999, der Alarm hätte keine ID",
        "Zeile 6: Nummer 0017 steht schon in Zeile 3, beide Alarme hätten dieselbe ID",
        "Zeile 7: Meldung ohne Stoer_-Nummer; ihre Nummer 0013 gibt nur die Reihenfolge, ID und Name des "
        "Alarms hängen an ihr",
        "Zeile 9: Meldung ohne BOOL in ihrer Zeile, der Alarm hätte kein Bit",
    };
    EXPECT_EQ(list.refusals, refusals);
}

TEST(AlarmListTest, FallbackNumbersOfDb14AreRefused)
{
    const AlarmSource list = ReadAlarms(VELMAR_EXAMPLES_DIR "/DB14.AWL");

    EXPECT_TRUE(list.alarms.empty());
    ASSERT_EQ(list.refusals.size(), 24u);
    // The search text starts behind the line number, so the check does not depend on where the
    // field stands. 0009 is bit 8 plus one, the first field of a block.
    EXPECT_TRUE(list.refusals[0].find(": Meldung ohne Stoer_-Nummer; ihre Nummer 0009 gibt nur die Reihenfolge") !=
                std::string::npos)
        << list.refusals[0];
    // The ninth message, at DBX 1.0, has bit 0 and so the substitute number 0001.
    EXPECT_TRUE(list.refusals[8].find("ihre Nummer 0001 ") != std::string::npos) << list.refusals[8];
}

TEST(AlarmListTest, DbNumberFromTheBlockName)
{
    // An empty optional means no DB number: a symbolic name, 0, a value above 65535 or trailing
    // letters. Spaces around the name and before the digits are accepted.
    const struct {
        const char* block;
        std::optional<std::int32_t> number;
    } cases[] = {
        {"DB 13", 13}, {"DB13", 13}, {" DB65535 ", 65535}, {"Stoermeldungen_P3", {}}, {"DB0", {}},
        {"DB65536", {}}, {"DB 1x", {}}, {"DB", {}}, {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DbNumberOf(c.block), c.number) << c.block;
}

}  // namespace
}  // namespace velmar::testing

namespace velmar::testing {
namespace {

std::string Block(const std::string& name, const std::vector<std::string>& texts)
{
    std::string awl = "DATA_BLOCK " + name + "\r\nTITLE =\r\n  STRUCT \r\n";
    for (std::size_t i = 0; i < texts.size(); ++i)
        awl += "   Stoer_" + FormatNumber4(static_cast<std::int32_t>(i + 1)) + " : BOOL ; //" + texts[i] + "\r\n";
    return awl + "  END_STRUCT ;\r\nBEGIN\r\nEND_DATA_BLOCK\r\n";
}

// Every panel export's step: one list of two blocks gives each source its
// own block's translations and classes, the languages to write, and the
// notes on changed texts and vanished numbers.
TEST(AlarmListTest, TranslationsAndClassesFromAMessageListPerBlock)
{
    TempDir folder;
    // 0001 occurs in both blocks, so only the Baustein column tells the rows apart. The list is
    // UTF-8 and the sources are code page 1252, yet "Öl leer" has to count as unchanged: no note
    // is expected for it.
    const std::string list = folder.Write(
        "list.csv",
        "\xEF\xBB\xBFNummer;Text;Zeile;Baustein;Text [en-US];Text [pl-PL];Klasse;Zu prüfen\r\n"
        "0001;Not-Aus;4;DB 13;Emergency stop;Wyłącznik awaryjny;Errors;\r\n"
        "0002;Tür offen;5;DB 13;Door open;;Warnings;\r\n"
        "0007;Weg;10;DB 13;Gone;;;\r\n"
        "0001;Öl leer;4;DB 14;Oil empty;Brak oleju;;\r\n");
    std::vector<AlarmSource> sources = {ReadAlarms(folder.Write("a.awl", Block("DB 13", {"Not-Aus", "Tor offen"}))),
                                        ReadAlarms(folder.Write("b.awl", Block("DB 14", {"\xD6l leer"})))};
    struct Case {
        std::vector<std::string> chosen;
        std::vector<std::string> languages;
    };
    // With no language chosen, those of the list are written. The sources are not reset between
    // the rounds, so the second also shows that taking the same list again gives the same alarms
    // and notes.
    for (const Case& c : {Case{{}, {"en-US", "pl-PL"}}, Case{{"pl-PL"}, {"pl-PL"}}}) {
        LanguageOptions options;
        options.textsList = list;
        options.languages = c.chosen;
        std::vector<std::string> languages;
        std::vector<std::string> notes;
        TakeTranslations(sources, options, languages, [&](const std::string& n) { notes.push_back(n); });
        EXPECT_EQ(languages, c.languages);
        const auto& first = sources[0].alarms;
        EXPECT_EQ(first[0].translations, (std::map<std::string, std::string>{
                                             {"en-US", "Emergency stop"}, {"pl-PL", "Wyłącznik awaryjny"}}));
        EXPECT_EQ(first[0].alarmClass, "Errors");
        // The empty pl-PL cell leaves no entry, rather than an empty text. The English text is
        // taken although the message now reads "Tor offen"; the change only brings a note.
        EXPECT_EQ(first[1].translations, (std::map<std::string, std::string>{{"en-US", "Door open"}}));
        EXPECT_EQ(first[1].alarmClass, "Warnings");
        // The choice of languages narrows `languages` alone: en-US is still stored when only pl-PL
        // is chosen.
        EXPECT_EQ(sources[1].alarms[0].translations,
                  (std::map<std::string, std::string>{{"en-US", "Oil empty"}, {"pl-PL", "Brak oleju"}}));
        EXPECT_EQ(notes, (std::vector<std::string>{
                             "Meldung 2: Übersetzung en-US zu prüfen, der Text hat sich geändert",
                             list + ": Zeile 4: Meldung 7 steht nicht mehr in der Quelle, ihre Übersetzungen entfallen"}));
    }
}

// A portal block's own languages come with its alarms; a list given beside
// them wins where both have a language, and says so per message.
TEST(AlarmListTest, BlockLanguagesBesideAListMatchedByName)
{
    TempDir folder;
    AlarmSource block;
    block.source = "b.db";
    block.block = "\"B\"";
    block.portal = true;
    auto alarm = [](std::int32_t number, std::string name, std::string text,
                    std::map<std::string, std::string> translations) {
        Alarm a;
        a.number = number;
        a.name = std::move(name);
        a.text = std::move(text);
        // These texts are UTF-8 literals, unlike the code page 1252 bytes of the AWL sources
        // above.
        a.textUtf8 = true;
        a.translations = std::move(translations);
        return a;
    };
    block.alarms = {alarm(1, "Tuer", "Tür offen", {{"en-US", "Door open"}, {"fr-FR", "Porte ouverte"}}),
                    alarm(2, "Druck", "Druck zu hoch", {{"en-US", "Pressure high"}})};
    std::vector<AlarmSource> sources = {block};
    std::vector<std::string> languages;
    // Without a list there is nothing to compare, so any note is a failure.
    TakeTranslations(sources, {}, languages, [](const std::string&) { ADD_FAILURE() << "a note"; });
    EXPECT_EQ(languages, (std::vector<std::string>{"en-US", "fr-FR"}));
    EXPECT_EQ(sources[0].alarms[1].translations.at("en-US"), "Pressure high");

    // The list's rows by name, whatever their numbers.
    const std::string list = folder.Write(
        "list.csv", "Nummer;Text;Zeile;Baustein;Name;Text [en-US];Text [pl-PL];Klasse;Zu prüfen\r\n"
                    "0007;Druck zu hoch;5;\"B\";Druck;Pressure too high;Za wysokie ciśnienie;Warnings;\r\n"
                    "0001;Tür offen;6;\"B\";Tuer;Door open;;;\r\n");
    // Starts again from the untouched block, as the first call worked on a copy of it.
    sources = {block};
    LanguageOptions options;
    options.textsList = list;
    std::vector<std::string> notes;
    TakeTranslations(sources, options, languages, [&](const std::string& n) { notes.push_back(n); });
    // The vector still holds the first call's result and is replaced, not extended: the list's
    // languages come first, then those only the block has.
    EXPECT_EQ(languages, (std::vector<std::string>{"en-US", "pl-PL", "fr-FR"}));
    // The list adds nothing for its empty pl-PL cell and leaves fr-FR, which it has no column for,
    // as the block gave it.
    EXPECT_EQ(sources[0].alarms[0].translations,
              (std::map<std::string, std::string>{{"en-US", "Door open"}, {"fr-FR", "Porte ouverte"}}));
    EXPECT_EQ(sources[0].alarms[1].translations,
              (std::map<std::string, std::string>{{"en-US", "Pressure too high"}, {"pl-PL", "Za wysokie ciśnienie"}}));
    EXPECT_EQ(sources[0].alarms[1].alarmClass, "Warnings");
    // Only Druck is reported: "Door open" is the same in list and block. The note gives the name,
    // since the list's number 7 is not the block's 2.
    EXPECT_EQ(notes, (std::vector<std::string>{"Meldung Druck: Text [en-US] der Liste gilt, der Baustein hat „Pressure high“"}));
}

}  // namespace
}  // namespace velmar::testing
