/*
 * These tests feed hand-built records to RowAssembler and compare what comes out with a list of
 * strings. Assembled does this for all of them: it turns each row the sink receives into one line,
 * then adds the block or the text of the TableError. Rows delivered before a refusal stay in the
 * list, so the tests also show when the refusal happens. No file is read; "t.csv" only appears in
 * the messages.
 */
#include "export/row_assembler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "table/table_error.h"

namespace velmar {
namespace {

// A table's records through the assembler, as "number|text|block" rows (with
// "|lang=text" per translation, "|class", "|review" where there are any),
// then "block: ..." or the refusal.
std::vector<std::string> Assembled(std::vector<Record> records, const TextChoice& choice = {},
                                   std::vector<std::string>* notes = nullptr)
{
    // Filled by the sink while records are added, so the order of its lines is the order of the
    // calls.
    std::vector<std::string> out;
    const std::string path = "t.csv";
    const RowSink sink = [&](TextRow&& row) {
        std::string line = std::to_string(row.row) + ": " + row.number + "|" + row.text + "|" + row.block;
        for (const auto& [code, text] : row.translations)
            line += "|" + code + "=" + text;
        if (!row.alarmClass.empty())
            line += "|class " + row.alarmClass;
        for (const std::string& code : row.review)
            line += "|review " + code;
        if (!row.name.empty())
            line += "|name " + row.name;
        out.push_back(line);
    };
    // Adding a record and asking for the block can both throw. Block comes after the last Add
    // because it depends on all rows: two different trigger tags, for example, are refused only
    // there, behind the rows already listed. In that case the notes are not reached.
    try {
        RowAssembler rows(path, sink, choice);
        for (Record& r : records)
            rows.Add(std::move(r));
        out.push_back("block: " + rows.Block());
        NoteOtherKinds(rows, notes);
    } catch (const TableError& e) {
        out.push_back(e.what());
    }
    return out;
}

// `line` is the line or table row the messages name. Without `types` the record carries none, as
// in the cases that do not depend on cell types.
Record Row(std::int64_t line, std::vector<std::string> fields, std::vector<CellType> types = {})
{
    return Record{line, std::move(fields), std::move(types), {}};
}

using Rows = std::vector<std::string>;

TEST(RowAssembler, ColumnsAsWrittenOrAsTheHeaderNamesThem)
{
    // The empty records 2 and 3 give no row. Row 4 has no fourth column and keeps an empty block,
    // while the block of the whole table is still "DB 13".
    EXPECT_EQ(Assembled({Row(1, {"0001", "Motor", "3", "DB 13"}), Row(2, {}), Row(3, {"", "", ""}),
                         Row(4, {"2", "Pumpe"})}),
              (Rows{"1: 0001|Motor|DB 13", "4: 2|Pumpe|", "block: DB 13"}));
    // Without a header the fourth column holds a block or a remark.
    EXPECT_EQ(Assembled({Row(1, {"1", "Motor", "3", "Halle 2"})}), (Rows{"1: 1|Motor|", "block: "}));
    // The header decides by name and not by position. Under "Baustein" even "Halle" counts as a
    // block, which the same column without a header would not accept.
    EXPECT_EQ(Assembled({Row(1, {"Bemerkung", "Baustein", "Meldung", "Nr."}), Row(2, {"Halle 2", "Halle", "Tor", "7"})}),
              (Rows{"2: 7|Tor|Halle", "block: Halle"}));
    EXPECT_EQ(Assembled({Row(1, {"Nummer"}), Row(2, {"1", "a"})}),
              (Rows{"t.csv: Zeile 1: Kopfzeile ohne Spalte Text; " + kExpectedHeader}));
    EXPECT_EQ(Assembled({Row(1, {"Motor"})}), (Rows{"t.csv: Zeile 1: keine Spalte Text; " + kExpectedHeader}));
    // "1;Meldung" is a message, not a header.
    EXPECT_EQ(Assembled({Row(1, {"1", "Meldung"})}), (Rows{"1: 1|Meldung|", "block: "}));
}

TEST(RowAssembler, TextMarksOnlyUnderTheListsOwnHeader)
{
    // Here a leading apostrophe is a mark, and exactly one is removed: "'=A" becomes "=A" and
    // "''x" becomes "'x". Under the foreign header below, the same cell is refused, as the
    // apostrophe could belong to the text.
    EXPECT_EQ(Assembled({Row(1, {"Nummer", "Text", "Zeile", "Baustein"}), Row(2, {"1", "'=A", "3", "DB 13"}),
                         Row(3, {"2", "''x", "4", "DB 13"})}),
              (Rows{"2: 1|=A|DB 13", "3: 2|'x|DB 13", "block: DB 13"}));
    const Rows refused = Assembled({Row(1, {"Nr", "Text"}), Row(2, {"1", "'=A"})});
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_TRUE(refused[0].starts_with("t.csv: Zeile 2: „'=A“ beginnt mit einem Apostroph;")) << refused[0];
}

TEST(RowAssembler, LanguagesClassAndReview)
{
    const std::vector<std::string> header = {"Nummer", "Text", "Zeile", "Baustein", "Text [en-US]", "Text [pl-PL]",
                                             "Klasse", "Zu prüfen"};
    const std::vector<std::string> row = {"1", "Motor", "3", "DB 13", "'=Engine", "Silnik", "Warnings", "en-us pl-PL"};
    std::vector<std::string> offered;
    TextChoice german;
    german.languages = &offered;
    // The double "=" in "en-US==Engine" is one from Assembled and one from the text "=Engine",
    // whose mark was removed. "en-us" in the review column comes out in the header's spelling.
    EXPECT_EQ(Assembled({Row(1, header), Row(2, row)}, german),
              (Rows{"2: 1|Motor|DB 13|en-US==Engine|pl-PL=Silnik|class Warnings|review en-US|review pl-PL",
                    "block: DB 13"}));
    EXPECT_EQ(offered, (std::vector<std::string>{"de-DE", "en-US", "pl-PL"}));
    TextChoice english;
    english.language = "en-us";
    // The chosen language becomes the row's text and is no longer listed among the translations.
    // It matches regardless of case, and the review code then takes the spelling of the choice.
    EXPECT_EQ(Assembled({Row(1, header), Row(2, row)}, english),
              (Rows{"2: 1|=Engine|DB 13|pl-PL=Silnik|class Warnings|review en-us|review pl-PL", "block: DB 13"}));
    // Codes that differ only in case are the same language, so the second column is refused at the
    // header.
    EXPECT_EQ(Assembled({Row(1, {"Nr", "Text", "Text [en-US]", "Text [EN-us]"})}),
              (Rows{"t.csv: Zeile 1: Spalte „Text [EN-us]“ steht schon als „Text [en-US]“ in der Kopfzeile, die "
                    "Sprache EN-us zweimal; bitte eine entfernen"}));
}

// A cell holds 32767 UTF-16 units: a character beyond U+FFFF counts two.
TEST(RowAssembler, ACellsLengthInUtf16Units)
{
    // 16383 characters of two units each make 32766. One "a" more reaches 32767 and fits, giving
    // the row and the block line; one more wide character makes 32768 and is refused. In bytes the
    // text is about twice that long, so a byte count would refuse both.
    std::string longest;
    for (int i = 0; i < 16383; ++i)
        longest += "\xF0\x9F\x98\x80";
    EXPECT_EQ(Assembled({Row(1, {"Nr", "Text"}), Row(2, {"1", longest + "a"})}).size(), 2u);
    EXPECT_EQ(Assembled({Row(1, {"Nr", "Text"}), Row(2, {"1", longest + "\xF0\x9F\x98\x80"})}),
              (Rows{"t.csv: Zeile 2: Spalte „Text“: Text länger als 32767 Zeichen, mehr fasst keine Zelle einer "
                    "Tabellenkalkulation"}));
    // Without a header the message names the column by its number, counted from 1.
    EXPECT_EQ(Assembled({Row(1, {"1", std::string(32768, 'x')})}),
              (Rows{"t.csv: Zeile 1: Spalte 2: Text länger als 32767 Zeichen, mehr fasst keine Zelle einer "
                    "Tabellenkalkulation"}));
}

TEST(RowAssembler, AlarmWorkbooksByTheirTriggerBit)
{
    const std::vector<std::string> header = {"ID", "Name", "Alarm text [en-US], Alarm text",
                                             "Alarm text [de-DE], Alarm text", "Class", "Trigger tag", "Trigger bit"};
    // The number is the trigger bit plus one, padded to four digits: bit 8 gives 0009, bit 0 gives
    // 0001. A tag name such as Motor becomes a quoted block name, "DB 13" stays as it is. Both
    // rows are delivered before the two different tags are refused.
    EXPECT_EQ(Assembled({Row(1, header), Row(2, {"5", "a", "Engine", "Motor", "Errors", "Motor", "8"}),
                         Row(3, {"6", "b", "Pump", "Pumpe", "Errors", "DB 13", "0"})},
                        TextChoice{}),
              (Rows{"2: 0009|Motor|\"Motor\"|en-US=Engine|class Errors",
                    "3: 0001|Pumpe|DB 13|en-US=Pump|class Errors",
                    "t.csv: 2 Triggervariablen in der Tabelle: „Motor“, „DB 13“; einen davon wählen"}));
    TextChoice french;
    french.language = "fr-FR";
    EXPECT_EQ(Assembled({Row(1, header)}, french),
              (Rows{"t.csv: Zeile 1: keine Spalte Alarm text [fr-FR], nur [en-US], [de-DE]; die Sprache wählen"}));
    EXPECT_EQ(Assembled({Row(1, {"ID", "Alarm text [de-DE], Alarm text"})}),
              (Rows{"t.csv: Zeile 1: Alarm-Arbeitsmappe ohne Spalte Trigger bit, die die Nummer gibt"}));
    // One type per column of the header above. Index 3 is the German text and index 6 the trigger
    // bit, the two that the cases below change.
    const std::vector<CellType> text(7, CellType::Text);
    std::vector<CellType> boolean = text;
    boolean[6] = CellType::Boolean;
    // The cell's text "1" would pass as a bit number; it is refused for its type alone.
    EXPECT_EQ(Assembled({Row(1, header), Row(2, {"5", "a", "x", "Motor", "", "Motor", "1"}, boolean)}),
              (Rows{"t.csv: Zeile 2: Trigger bit ist ein Wahrheitswert, keine Bitnummer"}));
    EXPECT_EQ(Assembled({Row(1, header), Row(2, {"5", "a", "x", "Motor", "", "Motor", "-1"}, text)}),
              (Rows{"t.csv: Zeile 2: Trigger bit „-1“ ist keine Bitnummer (eine ganze Zahl ab 0)"}));
    std::vector<CellType> number = text;
    number[3] = CellType::Number;
    EXPECT_EQ(Assembled({Row(1, header), Row(2, {"5", "a", "x", "12", "", "Motor", "1"}, number)}),
              (Rows{"t.csv: Zeile 2: Zelle ist eine Zahl, kein Text; bitte die Spalte als Text formatieren und "
                    "den Text neu eingeben"}));
    // The range covers rows 2 and 3 of the column with index 3, which the message writes as D2:D3.
    // The cell in row 3 is empty because the text is held by the first cell, so the message points
    // there.
    Record merged = Row(3, {"5", "a", "x", "", "", "Motor", "1"}, text);
    merged.types[3] = CellType::Merged;
    merged.merged = {MergedRange{2, 3, 3, 3}};
    std::vector<Record> records;
    records.push_back(Row(1, header));
    records.push_back(std::move(merged));
    EXPECT_EQ(Assembled(std::move(records)),
              (Rows{"t.csv: Zeile 3: die Zelle ist Teil verbundener Zellen (D2:D3), ihr Text steht in D2; bitte "
                    "die Zellen trennen und jeder Zeile ihren Text geben"}));
}

TEST(RowAssembler, AlarmFilesAndOtherKinds)
{
    std::vector<std::string> notes;
    // The header may follow a comment line. Each text cell repeats its language code, which is
    // removed and compared regardless of case. The number comes from the trigger bit (4 gives
    // 0005) and not from the Number column. The record of type "A" is left out and counted in the
    // notes.
    EXPECT_EQ(Assembled({Row(1, {"// Automatically generated"}),
                         Row(2, {"//Alarm type", "Number", "Trigger tag", "Trigger bit number", "Text[de-DE]",
                                 "Text[en-US]"}),
                         Row(3, {"D", "1", "Motor", "4", "de-DE=Motor", "EN-us=Engine"}),
                         Row(4, {"A", "2", "Motor", "5", "de-DE=Druck", "en-US=Pressure"})},
                        TextChoice{}, &notes),
              (Rows{"3: 0005|Motor|\"Motor\"|en-US=Engine", "block: \"Motor\""}));
    EXPECT_EQ(notes, (std::vector<std::string>{"1 Alarm anderer Art übersprungen (Spalte „//Alarm type“), nur "
                                               "diskrete gelesen"}));
}

TEST(RowAssembler, UnifiedAlarmsByIdAndName)
{
    const std::vector<std::string> header = {"ID", "Name", "Alarm text [de-DE], Alarm text 1", "Trigger tag",
                                             "Trigger bit"};
    const std::vector<Record> records = {Row(1, header), Row(2, {"7", "DB_13_0009", "Motor", "x", "0"}),
                                         Row(3, {"8", "DB_13_0010", "<No value>", "y", "0"})};
    // Number and block come from the name: "DB_13_0009" gives 0009 and DB 13. The different
    // trigger tags "x" and "y" therefore cause no refusal. "<No value>" stands for an empty text.
    EXPECT_EQ(Assembled(records), (Rows{"2: 0009|Motor|DB 13", "3: 0010||DB 13", "block: DB 13"}));
    TextChoice first;
    // With a first ID the number is counted from it instead: 7 - 5 + 1 = 3 and 8 - 5 + 1 = 4,
    // without padding. The block still comes from the name.
    first.firstId = 5;
    EXPECT_EQ(Assembled(records, first), (Rows{"2: 3|Motor|DB 13", "3: 4||DB 13", "block: DB 13"}));
    EXPECT_EQ(Assembled({Row(1, {"Name", "Alarm text [de-DE], Alarm text 1"})}),
              (Rows{"t.csv: Zeile 1: Alarm-Arbeitsmappe der Unified-Panels ohne Spalte ID, die die Nummer gibt"}));
}

}  // namespace
}  // namespace velmar
