// A portal block's Bools as messages: paths, texts, numbers, notes and
// findings.

#include "engine/portal_messages.h"

#include <gtest/gtest.h>

#include "base/numbers.h"
#include "engine/portal_file.h"
#include "portal_blocks.h"
#include "temp_dir.h"

namespace velmar::testing {
namespace {

// The parts of a message that are compared as whole lists; the defaulted == makes that possible.
struct Row {
    std::string name;
    std::int32_t number;
    std::string text;
    bool operator==(const Row&) const = default;
};

std::vector<Row> Rows(const PortalMessages& m)
{
    std::vector<Row> rows;
    for (const PortalMessage& message : m.messages)
        rows.push_back({message.name, message.number, message.text});
    return rows;
}

// Line and code identify a finding and leave its wording out.
std::vector<std::string> Codes(const PortalMessages& m)
{
    std::vector<std::string> codes;
    for (const PortalFinding& f : m.findings)
        codes.push_back(IntToStr(f.line) + " " + f.code);
    return codes;
}

// Writes the block and its types to files and reads them from there, so the text reader and the
// walk over the members are tested together. A type the block uses but that is not passed in
// counts as not given.
PortalMessages Walk(const std::string& text, const std::vector<std::string>& types = {})
{
    TempDir dir;
    PortalReading reading;
    for (std::size_t i = 0; i < types.size(); ++i)
        reading.types.push_back(dir.Write("t" + std::to_string(i) + ".udt", types[i]));
    return ReadPortalMessages(dir.Write("b.db", text), reading);
}

TEST(PortalMessages, StandardBlockNumberedByStoerNameElseByAddress)
{
    const PortalMessages m = Walk(StandardPortalBlock());
    EXPECT_FALSE(m.optimized);
    EXPECT_EQ(m.layoutFault, "");
    // 0.0 0.1 | struct at 2: 2.0 2.1, Int at 4 | array at 6: 6.0-6.3 | 8.0-8.3 | String[20] 10-31 | 32.0
    const std::vector<Row> expected = {
        {"Stoer_0001", 1, "Not-Halt betätigt"},
        {"Stoer_0002", 2, "Schutztür offen"},
        {"Pumpen.Motorschutz_1", 25, "Pumpe 1 Motorschutz ausgelöst"},
        {"Pumpen.Schuetz_1", 26, "Pumpe 1 Schütz fällt nicht ab"},
        {"Sammel[0]", 57, "Sammelstörung"},
        {"Sammel[1]", 58, "Sammelstörung"},
        {"Sammel[2]", 59, "Sammelstörung"},
        {"Sammel[3]", 60, "Sammelstörung"},
        {"Achse[1,0]", 73, "Achse gestört"},
        {"Achse[1,1]", 74, "Achse gestört"},
        {"Achse[2,0]", 75, "Achse gestört"},
        {"Achse[2,1]", 76, "Achse gestört"},
        {"Reserve", 265, "Reserve"},
    };
    EXPECT_EQ(Rows(m), expected);
    // The last Bool lies in byte 32, and the block is rounded up to whole words, which makes 34
    // bytes.
    EXPECT_EQ(m.length, 34);
    // The assertion ends the test before an absent address could be dereferenced.
    ASSERT_TRUE(m.messages[2].address);
    EXPECT_EQ(m.messages[2].address->byte, 2);
    EXPECT_EQ(m.messages.back().address->byte, 32);
    // Reserve has no comment, so its text is its name; this shows up both in a note and as a
    // finding.
    EXPECT_FALSE(m.messages.back().commented);
    EXPECT_EQ(m.notes, (std::vector<std::string>{"Hinweis: 1 BOOL ohne Kommentar zeigt als Text den Namen",
                                                 "Hinweis: 2 Variablen sind keine BOOLs und keine Meldung"}));
    EXPECT_EQ(Codes(m), (std::vector<std::string>{"16 no-comment"}));
}

// Without addresses a Bool counts by its position among the Bools. Stoer_0010 takes 10 from its
// name but still uses up position 3, so Ventile[1] is 4.
TEST(PortalMessages, OptimizedBlockNumberedByPosition)
{
    const PortalMessages m = Walk(OptimizedPortalBlock());
    EXPECT_TRUE(m.optimized);
    const std::vector<Row> expected = {
        {"Luefter_Stoerung", 1, "Lüfter gestört"},
        {"Tuer.Offen", 2, "Tür offen"},
        {"Stoer_0010", 10, "Druck zu hoch"},
        {"Ventile[1]", 4, "Ventil klemmt"},
        {"Ventile[2]", 5, "Ventil klemmt"},
    };
    EXPECT_EQ(Rows(m), expected);
    EXPECT_FALSE(m.messages[0].address);
    EXPECT_EQ(Codes(m), (std::vector<std::string>{"7 comment-not-bool"}));
}

TEST(PortalMessages, TypesExpandedWhereGivenFindingsWhereNot)
{
    // The last three members each provoke a finding: Frei has a type that is not given, Lang a
    // comment of 256 characters, and lang both a character outside codepage 1252 and a name that
    // equals Lang when case is ignored.
    const std::string block = PortalText({
        "DATA_BLOCK \"Ventile\"",
        "{ S7_Optimized_Access := 'FALSE' }",
        "VERSION : 0.1",
        "   STRUCT ",
        "      V1 : \"Ventil\";   // Ventil 1",
        "      Alle : Array[1..2] of \"Ventil\";",
        "      Frei : \"Fehlt\";",
        "      Lang : Bool;   // " + std::string(256, 'x'),
        "      lang : Bool;   // Ω-Sensor",
        "   END_STRUCT;",
        "BEGIN",
        "END_DATA_BLOCK",
    });
    const std::string type = PortalText({
        "TYPE \"Ventil\"",
        "VERSION : 0.1",
        "   STRUCT",
        "      Offen : Word;",
        "      Fehler : Bool;   // Ventil gestört",
        "   END_STRUCT;",
        "",
        "END_TYPE",
    });
    const PortalMessages m = Walk(block, {type});
    const std::vector<Row> rows = Rows(m);
    // The rows are indexed below, so a wrong count has to end the test here.
    ASSERT_EQ(rows.size(), 5u);
    // Behind the missing type no address holds: numbers by position.
    EXPECT_EQ(rows[0], (Row{"V1.Fehler", 1, "Ventil gestört"}));
    EXPECT_EQ(rows[1], (Row{"Alle[1].Fehler", 2, "Ventil gestört"}));
    EXPECT_EQ(rows[2], (Row{"Alle[2].Fehler", 3, "Ventil gestört"}));
    EXPECT_EQ(rows[3].number, 4);
    // Before it, each type's Word then its Bool, every struct on whole words.
    for (std::size_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(m.messages[i].address);
        // The type takes 4 bytes: the Word in bytes 0 and 1, the Bool at 2.0, then padding. Its
        // three copies therefore have their Bools in bytes 2, 6 and 10, and keep these addresses
        // although their numbers go by position.
        EXPECT_EQ(m.messages[i].address->byte, static_cast<std::int32_t>(2 + 4 * i));
    }
    EXPECT_EQ(Codes(m), (std::vector<std::string>{"7 type-missing", "8 text-too-long", "9 not-cp1252",
                                                  "9 duplicate-name"}));
    ASSERT_NE(FirstMissingType(m), nullptr);
    EXPECT_TRUE(FirstMissingType(m)->text.starts_with("Typ „Fehlt“ der Variablen Frei ist nicht gegeben"));
    EXPECT_NE(m.layoutFault.find("Zeile 7: Typ „Fehlt“"), std::string::npos);

    // ReadPortalList is stricter: with no types given it throws at the first one it lacks, that of
    // V1, and no message reaches the sink, where ReadPortalMessages reports findings and goes on.
    try {
        TempDir dir;
        ReadPortalList(dir.Write("b.db", block), {}, [](const ListedMessage&) { ADD_FAILURE() << "a message"; });
        ADD_FAILURE() << "listed";
    } catch (const PortalSourceError& e) {
        EXPECT_NE(std::string(e.what()).find("b.db: Zeile 5: Typ „Ventil“ der Variablen V1 ist nicht gegeben"),
                  std::string::npos)
            << e.what();
    }
}

TEST(PortalMessages, LanguagesOfTheComments)
{
    // Built by hand, not parsed from text, so that members can carry comments in several
    // languages.
    PortalBlock block;
    block.name = "X";
    block.optimized = true;
    auto member = [](std::string name, std::map<std::string, std::string> comments) {
        PortalMember m;
        m.name = std::move(name);
        m.type = "Bool";
        m.line = 3;
        m.comments = std::move(comments);
        return m;
    };
    block.members = {member("a", {{"de-DE", "Tür"}, {"en-US", "Door"}, {"fr-FR", "Porte"}}),
                     member("b", {{"de-DE", "Luft"}}), member("c", {})};
    PortalMember faults;
    faults.name = "F";
    faults.type = "Array[0..1] of Bool";
    faults.comments = {{"de-DE", "Fehler"}};
    // An element's own comments go before those of the array: F[1] becomes "Fehler eins", while
    // F[0] keeps "Fehler".
    faults.elementComments["1"] = {{"de-DE", "Fehler eins"}, {"en-US", "Fault one"}};
    block.members.push_back(faults);

    const PortalMessages de = WalkPortalBlock(block, {}, "de-DE");
    // The source language itself is not listed among the translations.
    EXPECT_EQ(de.languages, (std::vector<std::string>{"en-US", "fr-FR"}));
    EXPECT_EQ(de.messages[0].translations, (std::map<std::string, std::string>{{"en-US", "Door"}, {"fr-FR", "Porte"}}));
    EXPECT_EQ(de.messages[3].text, "Fehler");
    EXPECT_EQ(de.messages[4].name, "F[1]");
    EXPECT_EQ(de.messages[4].text, "Fehler eins");
    EXPECT_EQ(de.messages[4].translations.at("en-US"), "Fault one");
    std::vector<std::string> missing;
    for (const PortalFinding& f : de.findings) {
        if (f.code == "language-missing")
            missing.push_back(f.text);
    }
    // c has no comment in any language and is not reported here. F[1] has its own en-US text, so
    // it lacks fr-FR alone.
    EXPECT_EQ(missing, (std::vector<std::string>{"b: kein Text in en-US, fr-FR, den andere Variablen haben",
                                                 "F[0]: kein Text in en-US, fr-FR, den andere Variablen haben",
                                                 "F[1]: kein Text in fr-FR, den andere Variablen haben"}));
    // English as the source language.
    const PortalMessages en = WalkPortalBlock(block, {}, "en-US");
    EXPECT_EQ(en.messages[0].text, "Door");
    EXPECT_EQ(en.messages[1].text, "b");  // no English: its path
    // A language the block lacks: its first, with a note.
    const PortalMessages pl = WalkPortalBlock(block, {}, "pl-PL");
    EXPECT_EQ(pl.messages[0].text, "Tür");
    EXPECT_EQ(pl.notes.front(), "Hinweis: der Baustein hat keine Texte in pl-PL; die Meldungen nehmen de-DE, seine erste Sprache");
}

TEST(PortalMessages, BoundsATestTurnsSmall)
{
    PortalBlock block;
    block.name = "X";
    PortalMember big;
    big.name = "A";
    big.type = "Array[0..99] of Bool";
    big.line = 4;
    block.members.push_back(big);
    // Each limit is set alone in a fresh PortalWalkLimits, so the message shows which one stopped
    // the walk.
    auto refused = [&](const PortalWalkLimits& limits, const std::string& why) {
        try {
            WalkPortalBlock(block, {}, "de-DE", limits);
            ADD_FAILURE() << why;
        } catch (const PortalSourceError& e) {
            EXPECT_EQ(std::string(e.what()), why);
        }
    };
    PortalWalkLimits messages;
    // The array has 100 Bools, one more than this allows.
    messages.messages = 99;
    refused(messages, "Zeile 4: mehr als 99 BOOLs im Baustein");
    PortalWalkLimits bytes;
    bytes.textBytes = 300;
    refused(bytes, "Zeile 4: Namen und Texte der Meldungen über 300 Byte");
    PortalWalkLimits elements;
    elements.elements = 50;
    refused(elements, "Zeile 4: mehr als 50 Variablen und Elemente im Baustein, Typen ausgeschrieben");
    // With the default limits the same block passes, so the refusals above come from the limits.
    EXPECT_EQ(WalkPortalBlock(block, {}, "de-DE").messages.size(), 100u);

    // A type that holds itself ends, refused.
    PortalBlock self;
    // S holds a member i of type S, so writing it out would never end; the walk has to stop by
    // itself with PortalSourceError.
    self.name = "S";
    self.isType = true;
    PortalMember inner;
    inner.name = "i";
    inner.type = "\"S\"";
    inner.line = 2;
    self.members.push_back(inner);
    PortalBlock user;
    user.name = "U";
    user.members.push_back(inner);
    EXPECT_THROW(WalkPortalBlock(user, {self}, "de-DE"), PortalSourceError);

    // The block and its types share one budget, however many files.
    TempDir dir;
    PortalReading reading;
    for (int i = 0; i < 3; ++i) {
        reading.types.push_back(dir.Write("t" + std::to_string(i) + ".udt",
                                          PortalText({"TYPE \"T" + std::to_string(i) + "\"", "STRUCT",
                                                      "  a : Bool; // " + std::string(600, 'a'), "END_STRUCT;",
                                                      "END_TYPE"})));
    }
    const std::string path = dir.Write("b.db", OptimizedPortalBlock());
    EXPECT_EQ(ReadPortalMessages(path, reading).messages.size(), 5u);
    // The same files that passed just now are read again with 2500 bytes. The three comments of
    // 600 characters take 1800 of them before anything else is counted, and the error names the
    // third type, so the budget is summed over the files instead of starting anew for each.
    reading.heldBytes = 2500;
    try {
        ReadPortalMessages(path, reading);
        ADD_FAILURE() << "read";
    } catch (const PortalSourceError& e) {
        EXPECT_TRUE(std::string(e.what()).starts_with(reading.types[2] + ": ")) << e.what();
    }
}

}  // namespace
}  // namespace velmar::testing
