// The alarm list of a source: every message on the trigger bit of its
// number, and the sources whose numbers cannot give the bit refused.

#include "export/alarm_list.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "base/numbers.h"
#include "generator/fault_db.h"
#include "temp_dir.h"

namespace velmar::testing {
namespace {

// The generator's block has six header lines, so the field at position p
// stands on line p + 7.
constexpr std::int64_t kFirstFieldLine = 7;

TEST(AlarmListTest, TriggerBitOfEveryFieldOfGeneratedBlocks)
{
    // A BOOL at DBX b.k: bit 0 of each word is in the word's second byte.
    const struct {
        // The two bytes of a word are swapped, so the bit is (byte XOR 1) * 8 + bit: 3.5 gives 2 *
        // 8 + 5 = 21, and 1249.7 gives 1248 * 8 + 7 = 9991.
        std::int32_t byte, bit, trigger;
    } places[] = {{0, 0, 8}, {0, 7, 15}, {1, 0, 0}, {1, 7, 7}, {2, 0, 24}, {3, 5, 21}, {1249, 7, 9991}};
    for (const auto& p : places)
        EXPECT_EQ(TriggerBitAt(p.byte, p.bit), p.trigger) << p.byte << "." << p.bit;

    TempDir folder;
    // One field, a full byte, a full word, the first bit of the next word, and the first count at
    // which a number needs five digits.
    for (const std::int32_t fields : {1, 8, 16, 17, 9992}) {
        SCOPED_TRACE(fields);
        const std::string path = folder.File("db" + std::to_string(fields) + ".awl");
        ASSERT_EQ(WriteFaultDb(path, "DB13", fields), 0);

        const AlarmSource list = ReadAlarms(path);

        // A set, so that two alarms read from one line cannot make up for a field that is missing.
        std::set<std::int64_t> positions;
        for (const Alarm& alarm : list.alarms) {
            const auto position = static_cast<std::int32_t>(alarm.line - kFirstFieldLine);
            positions.insert(position);
            ASSERT_EQ(alarm.trigger, alarm.number - 1)
                << "number " << alarm.number << " at position " << position;
            EXPECT_EQ(alarm.text, "res " + FormatNumber4(alarm.number));
        }
        if (fields < 9992) {
            EXPECT_EQ(list.alarms.size(), static_cast<std::size_t>(fields));
            EXPECT_EQ(positions.size(), static_cast<std::size_t>(fields));
            EXPECT_TRUE(list.refusals.empty());
        } else {
            // Position 9991 is Stoer_10000, whose first four digits the
            // conversion copies: number 1000 a second time, bit 999 twice.
            EXPECT_EQ(list.alarms.size(), 9991u);
            // The set is ordered, so its last element shows that the later of the two fields was
            // dropped, not the one at position 1007.
            EXPECT_EQ(*positions.rbegin(), 9990);
            ASSERT_EQ(list.refusals.size(), 1u);
            EXPECT_EQ(list.refusals[0], "Zeile 9998: Nummer 1000 steht schon in Zeile 1014, beide Alarme säßen auf "
                                        "Bit 999");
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
                                          "  END_STRUCT ;\r\n");

    const AlarmSource list = ReadAlarms(path);

    EXPECT_EQ(list.block, "DB 7");
    ASSERT_EQ(list.alarms.size(), 2u);
    EXPECT_EQ(list.alarms[0].number, 1);  // by number, not by line
    // The text keeps the byte of the source, while the refusals are UTF-8.
    EXPECT_EQ(list.alarms[0].text, "\xD6l");
    EXPECT_EQ(list.alarms[1].number, 17);
    EXPECT_EQ(list.alarms[1].line, 3);
    // Refusals come in line order, and the first holder of a number keeps it. The four characters
    // behind Stoer_ are taken as the number, hence „12 :“. Reserve is the fifth field, DBX 0.4,
    // which gives bit 12 and so number 0013.
    const std::vector<std::string> refusals = {
        "Zeile 4: Nummer „0000“ ist keine Zahl von 1 bis 9999, der Alarm hätte kein Bit",
        "Zeile 5: Nummer „12 :“ ist keine Zahl von 1 bis 9999, der Alarm hätte kein Bit",
        "Zeile 6: Nummer 0017 steht schon in Zeile 3, beide Alarme säßen auf Bit 16",
        "Zeile 7: Meldung ohne Stoer_-Nummer; ihre Nummer 0013 gibt nur die Position, der Alarm säße "
        "womöglich auf dem falschen Bit",
    };
    EXPECT_EQ(list.refusals, refusals);
}

TEST(AlarmListTest, FallbackNumbersOfDb14AreRefused)
{
    const AlarmSource list = ReadAlarms(VELMAR_EXAMPLES_DIR "/DB14.AWL");

    EXPECT_TRUE(list.alarms.empty());
    // The first field, 0.0, falls on bit 8 and would be number 9; the ninth, 1.0, falls on bit 0
    // and would be number 1.
    ASSERT_EQ(list.refusals.size(), 24u);
    EXPECT_TRUE(list.refusals[0].find(": Meldung ohne Stoer_-Nummer; ihre Nummer 0009 gibt nur die Position") !=
                std::string::npos)
        << list.refusals[0];
    EXPECT_TRUE(list.refusals[8].find("ihre Nummer 0001 ") != std::string::npos) << list.refusals[8];
}

TEST(AlarmListTest, DbNumberFromTheBlockName)
{
    // A number counts from 1 to 65535 and must end the name; blanks around the name are accepted.
    // An empty optional stands for a name that gives none.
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
