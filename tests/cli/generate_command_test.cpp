/*
 * Runs the generate command, which writes an empty fault block of a given name and length, and
 * checks its messages, exit codes and the file. The size of a block is judged by its line count: n
 * fields give 2n + 9 lines, so 9 lines mean a block without fields. Refused calls must leave no
 * new file and must not touch an existing one. The longest block is also converted and read back,
 * to show that its numbers survive the way into an import file.
 */
#include <gtest/gtest.h>


#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "cli_fixture.h"
#include "engine/import_file.h"
#include "generator/fault_db.h"

namespace velmar::testing {
namespace {

using GenerateCommandTest = CliTest;

// Counts only complete CR LF pairs, so a lone LF or an unfinished last line does not add to the
// result. Stepping by 2 continues behind the pair just found.
std::size_t CrLfLines(const std::string& bytes)
{
    std::size_t n = 0;
    for (std::size_t pos = bytes.find("\r\n"); pos != std::string::npos;
         pos = bytes.find("\r\n", pos + 2))
        ++n;
    return n;
}

std::string FirstLine(const std::string& bytes)
{
    // Without a line end, find returns npos and substr gives back the whole text.
    return bytes.substr(0, bytes.find("\r\n"));
}

TEST_F(GenerateCommandTest, WritesTheBlockAndReportsIt)
{
    const std::string file = Path("db13.awl");

    const Result r = Run({"generate", "--name", "DB13", "--length", "2", file});

    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, file + "  Datei wurde erzeugt\n");
    EXPECT_EQ(r.err, "");
    // The generator's own block, whose bytes its tests pin down.
    ASSERT_EQ(WriteFaultDb(Path("reference.awl"), "DB13", 2), 0);
    // The reference comes from a direct call of the generator with the same name and length, so
    // this checks that the command passes both on unchanged.
    EXPECT_EQ(ReadBytes(file), ReadBytes(Path("reference.awl")));
}

TEST_F(GenerateCommandTest, ExistingFileNeedsForce)
{
    const std::string file = Path("db13.awl");
    WriteBytes(file, "Meldetexte des Anwenders\r\n");

    const Result refused = Run({"generate", "--name", "DB13", "--length", "16", file});

    EXPECT_EQ(refused.code, 1);
    EXPECT_EQ(refused.out, "");
    // The literal is split after \x9C because the b and e that follow are hex digits and would be
    // read as part of the escape.
    EXPECT_EQ(refused.err, file + " existiert schon, \xC3\x9C" "berschreiben mit --force\n");
    EXPECT_EQ(ReadBytes(file), "Meldetexte des Anwenders\r\n");

    const Result forced = Run({"generate", "--force", "--name", "DB13", "--length", "16", file});

    EXPECT_EQ(forced.code, 0);
    EXPECT_EQ(forced.out, file + "  Datei wurde erzeugt\n");
    // 16 fields give 2 * 16 + 9 = 41 lines; the user's single line must be gone.
    EXPECT_EQ(CrLfLines(ReadBytes(file)), 2u * 16 + 9);
}

TEST_F(GenerateCommandTest, LengthTextFollowsTheLengthRules)
{
    struct Case {
        std::string text;
        int fields;  // -1: not a valid integer
    };
    // A leading blank is accepted but a trailing one is not. "$20" and "0x10" are hexadecimal, 32
    // and 16. A negative length is valid and gives a block without fields.
    const Case cases[] = {
        {"abc", -1}, {"32 ", -1}, {"", -1},  {"1.5", -1}, {"$", -1},
        {"-5", 0},   {" 32", 32}, {"$20", 32}, {"0x10", 16}, {"+3", 3},
    };
    for (const Case& c : cases) {
        // The value is taken whole both as a separate argument and behind "=".
        for (const bool joined : {false, true}) {
            SCOPED_TRACE("'" + c.text + "'" + (joined ? " joined" : " separate"));
            const std::string file = Path("db.awl");
            // The calls do not use --force, so a file left by the previous round would be refused
            // as existing before the length is tested.
            std::filesystem::remove(file);
            const Result r =
                joined ? Run({"generate", "--name", "DB1", "--length=" + c.text, file})
                       : Run({"generate", "--name", "DB1", "--length", c.text, file});

            if (c.fields < 0) {
                EXPECT_EQ(r.code, 1);
                EXPECT_EQ(r.out, "");
                EXPECT_EQ(r.err, "'" + c.text + "' ist kein g\xC3\xBCltiger Integerwert.\n");
                EXPECT_FALSE(Exists(file));
            } else {
                EXPECT_EQ(r.code, 0) << r.err;
                EXPECT_EQ(CrLfLines(ReadBytes(file)), 2u * static_cast<unsigned>(c.fields) + 9);
            }
        }
    }
}

// A block never holds a field whose number the import file cannot carry:
// the field at position 9991 is Stoer_10000, read back as 1000. 9991
// fields are the most, as generate --texts has it; their numbers are
// 1...9984 and 9993...9999, each once.
TEST_F(GenerateCommandTest, LengthWhoseNumbersCannotReadBackIsRefused)
{
    const std::string refusal = "ist zu gro\xC3\x9F: Ein DB mit mehr als 9991 Meldungen enth\xC3\xA4lt das Feld "
                                "Stoer_10000, das die Umwandlung als Nummer 1000 liest (h\xC3\xB6" "chstens 9991).\n";
    // "$2710" is 10000 and 0x7ffffff8 is 2147483640. The values near 2147483647 leave no room for
    // adding to them in an int, so they must be refused and not wrap around. The message repeats
    // the text as typed, not the number it stands for.
    for (const char* text : {"9992", "9999", "10000", "$2710", "2147483639", "2147483647", "0x7ffffff8"}) {
        SCOPED_TRACE(text);
        // The limit must hold with and without --texts, and with the same wording.
        for (bool withTexts : {false, true}) {
            std::vector<std::string> args = {"generate", "--force", "--name", "DB1", "--length", text};
            if (withTexts) {
                WriteBytes(Path("t.csv"), "1;a\r\n");
                args.insert(args.end(), {"--texts", Path("t.csv")});
            }
            args.push_back(Path("db.awl"));
            const Result r = Run(args);
            EXPECT_EQ(r.code, 1);
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(r.err, "'" + std::string(text) + "' " + refusal);
            EXPECT_FALSE(Exists(Path("db.awl")));
        }
    }

    const Result longest = Run({"generate", "--name", "DB1", "--length", "9991", Path("db.awl")});
    ASSERT_EQ(longest.code, 0) << longest.err;
    const Result converted = Run({"convert", Path("db.awl"), "-o", Path("db.txt")});
    ASSERT_EQ(converted.code, 0) << converted.err;
    // All keys have four digits, so the order of the strings is also the order of the numbers, and
    // the first and last keys are the lowest and the highest. The values count how often a number
    // occurs.
    std::map<std::string, int> seen;
    ReadMessages(Path("db.txt"), [&](const ListedMessage& m) { ++seen[std::string(m.number)]; });
    EXPECT_EQ(seen.size(), 9991u);
    EXPECT_EQ(seen.begin()->first, "0001");
    EXPECT_EQ(seen.rbegin()->first, "9999");
    for (const char* number : {"9984", "9993"})
        EXPECT_TRUE(seen.contains(number)) << number;
    // 9985 to 9992 are the numbers left out. 1000 may occur, but only from its own field; a
    // Stoer_10000 read as 1000 would raise its count to 2, which the check of all counts below
    // would catch.
    for (const char* number : {"9985", "9992", "1000"})
        EXPECT_EQ(seen.count(number), number == std::string("1000") ? 1u : 0u) << number;
    EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](const auto& n) { return n.second == 1; }));
}

TEST_F(GenerateCommandTest, NameArrivesAsUtf8AndIsWrittenInCp1252)
{
    struct Case {
        std::string typed;
        std::string written;
    };
    // Empty names, outer blanks and a leading dash are taken as they are: "-x" behind --name is
    // its value, not an option.
    const Case cases[] = {
        {"St\xC3\xB6rungen \xC3\x84\xE2\x82\xAC", "St\xF6rungen \xC4\x80"},  // ö Ä €
        {"", ""},
        {"-x", "-x"},
        {" DB 7 ", " DB 7 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const std::string file = Path("db.awl");
        const Result r = Run({"generate", "--force", "--name", c.typed, "--length", "1", file});

        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(FirstLine(ReadBytes(file)), "DATA_BLOCK " + c.written);
    }
    // What the DATA_BLOCK line cannot carry is refused, not replaced.
    for (const auto& [typed, reason] : std::vector<std::pair<std::string, std::string>>{
             {"DB \xCE\xA9 7", "--name: Bausteinname: Zeichen „Ω“ (U+03A9) gibt es in Codepage 1252 nicht.\n"},
             {"DB7\nSTRUCT", "--name: Bausteinname enthält einen Zeilenumbruch.\n"},
             {"DB\t7", "--name: Bausteinname enthält das Steuerzeichen U+0009.\n"}}) {
        // A line break would put the rest of the name on a line of its own within the block. These
        // names end with 1 and must not even leave an empty file.
        const Result r = Run({"generate", "--name", typed, "--length", "1", Path("neu.awl")});
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.err, reason);
        EXPECT_FALSE(std::filesystem::exists(Path("neu.awl")));
    }
    // An empty value behind "=" counts as given, so the line ends with the blank after DATA_BLOCK.
    const Result joined = Run({"generate", "--force", "--name=", "--length=1", Path("db.awl")});
    EXPECT_EQ(joined.code, 0) << joined.err;
    EXPECT_EQ(FirstLine(ReadBytes(Path("db.awl"))), "DATA_BLOCK ");
}

TEST_F(GenerateCommandTest, FileThatCannotBeCreated)
{
    std::filesystem::create_directory(Path("ordner.awl"));
    WriteBytes(Path("schreibgeschuetzt.awl"), "Meldetexte\r\n");
    ASSERT_TRUE(testing::MakeReadOnly(Path("schreibgeschuetzt.awl")));

    // A folder in place of the file, a missing parent folder and a read-only file all give the
    // same message. --force is set so that the question of overwriting cannot be what stops the
    // call.
    for (const std::string& file : {Path("ordner.awl"), Path("fehlt/db.awl"),
                                    Path("schreibgeschuetzt.awl")}) {
        SCOPED_TRACE(file);
        const Result r = Run({"generate", "--force", "--name", "DB1", "--length", "16", file});

        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "Fehler : Kann Datei nicht erzeugen\n");
    }
    EXPECT_TRUE(std::filesystem::is_directory(Path("ordner.awl")));
    EXPECT_EQ(ReadBytes(Path("schreibgeschuetzt.awl")), "Meldetexte\r\n");
}

#ifndef _WIN32  // POSIX only: Windows has no device that is always full
TEST_F(GenerateCommandTest, FullDiskIsAFailedWrite)
{
    // /dev/full can be opened, but writing to it fails as on a full disk, so the message differs
    // from that of a file that cannot be created. The device exists, hence --force.
    const Result r = Run({"generate", "--force", "--name", "DB1", "--length", "9991", "/dev/full"});

    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "Fehler : Schreiben fehlgeschlagen\n");
}
#endif

TEST_F(GenerateCommandTest, FileNameBeginningWithADashAfterDoubleDash)
{
    // The name has to be relative to begin with a dash at all, so the test works from inside its
    // folder. "--" ends the options, while "-5" before it is still taken as the value of --length
    // and gives the 9 lines of an empty block.
    EnterFolder();

    const Result r = Run({"generate", "--name", "DB1", "--length", "-5", "--", "-db.awl"});

    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "-db.awl  Datei wurde erzeugt\n");
    EXPECT_EQ(CrLfLines(ReadBytes("-db.awl")), 9u);
}

}  // namespace
}  // namespace velmar::testing
