/*
 * Pins which message numbers and texts may become fields of a DB, which are refused with what
 * German wording, and how many fields the DB gets. The tests hand rows to CheckFieldTexts and look
 * at the three parts of its result: refusals, length and the texts in codepage 1252. An optional
 * second argument sets the length; without it the highest number decides.
 */
#include "generator/field_texts.h"

#include <gtest/gtest.h>

namespace velmar {
namespace {

TEST(FieldTexts, NumbersAsNumbersAndTheLengthFromTheHighest)
{
    // Number 12 comes twice, as 0012 and 12, with the same text, so it is one entry and no
    // refusal. The spaces around 7 are dropped.
    const CheckedTexts checked = CheckFieldTexts(
        {{2, "0012", "Öl"}, {3, " 7 ", "Tür offen"}, {4, "12", "Öl"}, {5, "17", "\tTab"}}, std::nullopt);

    EXPECT_EQ(checked.refusals, std::vector<std::string>{});
    EXPECT_EQ(checked.length, 32);  // 17 rounded up to a whole group of 16
    // ü becomes the single byte FC and Ö becomes D6. The tab stays, unlike the control characters
    // among the refusals below.
    const FieldTexts expected = {{7, "T\xFCr offen"}, {12, "\xD6l"}, {17, "\tTab"}};
    EXPECT_EQ(checked.texts, expected);
}

TEST(FieldTexts, LengthRounding)
{
    // 9983 goes up to 9984, which is 624 groups of 16. 9999 would go up to 10000, but the length
    // stops at 9991, just before the field Stoer_10000 at index 9991; 9999 sits at index 9990 and
    // still fits.
    const std::pair<std::string, std::int32_t> cases[] = {{"1", 16}, {"16", 16}, {"9", 16}, {"33", 48}, {"9983", 9984}, {"9999", 9991}};
    for (const auto& [number, length] : cases)
        EXPECT_EQ(CheckFieldTexts({{1, number, "x"}}, std::nullopt).length, length) << number;
    EXPECT_EQ(CheckFieldTexts({}, std::nullopt).length, 0);
    // A length given by the caller is kept, neither rounded to 16 nor raised for number 3.
    EXPECT_EQ(CheckFieldTexts({{1, "3", "x"}}, 5).length, 5);
}

TEST(FieldTexts, RefusalsNameRowAndReason)
{
    // Within 16 fields, indexes 0 to 7 carry numbers 9 to 16 and 8 to 15 carry 1 to 8. So with
    // length 5, number 14 at index 5 is just outside.
    const struct {
        TextRow row;
        std::optional<std::int32_t> length;
        std::string refusal;
    } cases[] = {
        {{4, "0", "x"}, std::nullopt, "Zeile 4: Nummer „0“ ist keine Zahl von 1 bis 9999"},
        {{4, "10000", "x"}, std::nullopt, "Zeile 4: Nummer „10000“ ist keine Zahl von 1 bis 9999"},
        {{4, "-3", "x"}, std::nullopt, "Zeile 4: Nummer „-3“ ist keine Zahl von 1 bis 9999"},
        {{4, "00A1", "x"}, std::nullopt, "Zeile 4: Nummer „00A1“ ist keine Zahl von 1 bis 9999"},
        {{4, "", "x"}, std::nullopt, "Zeile 4: Nummer „“ ist keine Zahl von 1 bis 9999"},
        // Fields 0..4 carry 9..13: 1 stands at position 8.
        {{4, "1", "x"}, 5, "Zeile 4: Nummer 0001 passt nicht in einen DB mit 5 Meldungen"},
        {{4, "14", "x"}, 5, "Zeile 4: Nummer 0014 passt nicht in einen DB mit 5 Meldungen"},
        // Field 9991 is Stoer_10000, read back as 1000; 9985..9992 stand behind it.
        {{4, "9985", "x"}, std::nullopt,
         "Zeile 4: Nummer 9985 stünde hinter dem Feld Stoer_10000, das die Umwandlung als Nummer 1000 liest"},
        {{4, "9992", "x"}, std::nullopt,
         "Zeile 4: Nummer 9992 stünde hinter dem Feld Stoer_10000, das die Umwandlung als Nummer 1000 liest"},
        {{4, "3", "x"}, 9992,
         "Ein DB mit mehr als 9991 Meldungen enthält das Feld Stoer_10000, das die Umwandlung als Nummer 1000 liest"},
        {{4, "5", "a\nb"}, std::nullopt, "Zeile 4: Text enthält einen Zeilenumbruch"},
        {{4, "5", "a\rb"}, std::nullopt, "Zeile 4: Text enthält einen Zeilenumbruch"},
        {{4, "5", "a\x1A"}, std::nullopt, "Zeile 4: Text enthält das Steuerzeichen U+001A"},
        {{4, "5", std::string("a\0b", 3)}, std::nullopt, "Zeile 4: Text enthält das Steuerzeichen U+0000"},
        {{4, "5", "a\x7F" "b"}, std::nullopt, "Zeile 4: Text enthält das Steuerzeichen U+007F"},
        {{4, "5", "a\xC2\x9F" "b"}, std::nullopt, "Zeile 4: Text enthält das Steuerzeichen U+009F"},
        {{4, "5", "Motor \"M1\""}, std::nullopt,
         "Zeile 4: Text enthält ein doppeltes Anführungszeichen, das die Importdatei nicht tragen kann"},
        // The panel's field reference is named, not only its quotes.
        {{4, "5", "Druck <Field ref=\"0\" /> bar"}, std::nullopt,
         "Zeile 4: Text enthält die Feldreferenz „<Field ref=\"0\" />“ des Panels, die ein AWL-Kommentar nicht "
         "tragen kann; bitte durch Text ersetzen"},
        {{4, "5", "siehe END_STRUCT"}, std::nullopt,
         "Zeile 4: Text enthält END_STRUCT; die Umwandlung endete an dieser Zeile"},
        {{4, "5", "Pfeil → rechts"}, std::nullopt,
         "Zeile 4: Zeichen „→“ (U+2192) gibt es in Codepage 1252 nicht"},
        {{4, "5", "Lächeln 😀"}, std::nullopt,
         "Zeile 4: Zeichen „😀“ (U+1F600) gibt es in Codepage 1252 nicht"},
    };
    for (const auto& c : cases) {
        const CheckedTexts checked = CheckFieldTexts({c.row}, c.length);
        // Comparing the whole vector also shows that a row gives one refusal: the text with the
        // field reference contains quotes too, yet no quote refusal comes on top.
        EXPECT_EQ(checked.refusals, std::vector<std::string>{c.refusal}) << c.row.number << " " << c.row.text;
    }
}

TEST(FieldTexts, SameNumberTwiceOnlyWithTheSameText)
{
    const CheckedTexts checked = CheckFieldTexts(
        {{2, "12", "Öl"}, {3, "0012", "Öl"}, {7, "12", "Wasser"}, {5, "3", "a"}, {6, "3", "b"}}, std::nullopt);
    // Row 7 is passed before rows 5 and 6 but reported last, and it cites row 2, the first with
    // number 12, not row 3.
    const std::vector<std::string> expected = {
        "Zeile 6: Nummer 0003 steht schon in Zeile 5 mit anderem Text",
        "Zeile 7: Nummer 0012 steht schon in Zeile 2 mit anderem Text",
    };
    EXPECT_EQ(checked.refusals, expected);
}

}  // namespace
}  // namespace velmar
