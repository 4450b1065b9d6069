/*
 * Checks a table of message numbers and texts before it becomes a fault DB, and turns what passes
 * into code page 1252. Rows go one by one through a checker that parses the number, tests the text
 * and stores the first text of each number; a row that fails leaves a German reason instead.
 * Whether the numbers fit the block can only be judged at the end, when the length is given or
 * derived from the highest accepted number. The fault functions for translations, block names and
 * lengths also stand alone; they return a reason, or nothing when the value is usable.
 */
#include "generator/field_texts.h"

#include <algorithm>
#include <map>

#include "base/blanks.h"
#include "base/cp1252.h"
#include "base/names.h"
#include "base/numbers.h"
#include "base/utf8.h"
#include "engine/db_layout.h"
#include "engine/message_line.h"

namespace velmar {

namespace {

constexpr std::int32_t kHighestNumber = 9999;
constexpr std::int32_t kGroup = 16;
// What a refusal quotes of a field that is not a number.
constexpr std::size_t kQuotedBytes = 40;

std::string RowText(std::int64_t row)
{
    return "Zeile " + IntToStr(row) + ": ";
}

std::optional<std::int32_t> ParseNumber(std::string_view text)
{
    text = TrimBlanks(text);
    // Nine digits at most keep the sum within 32 bits: 999999999 fits, while ten digits could
    // overflow. Signs and decimal points are no digits and refuse the field, and leading zeros
    // vanish, so "0012" gives 12.
    if (text.empty() || text.size() > 9)
        return std::nullopt;
    std::int32_t n = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return n;
}

// What a spreadsheet shows in place of a formula it could not compute:
// LibreOffice's "Err:5xx", and the error values in German and English.
bool IsSpreadsheetError(std::string_view text)
{
    text = TrimBlanks(text);
    if (text.size() == 7 && text.starts_with("Err:") &&
        std::all_of(text.begin() + 4, text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return true;
    static constexpr std::string_view kErrors[] = {
        "#WERT!", "#NAME?", "#BEZUG!", "#DIV/0!", "#NV", "#VALUE!", "#REF!", "#N/A",
        "#NULL!", "#NUM!", "#ZAHL!", "#LEER!", "#ÜBERLAUF!", "#SPILL!", "#KALK!", "#CALC!"};
    // The whole trimmed text has to equal an error value, in this spelling and case. A message
    // that merely mentions one, such as "Anzeige #NV", passes.
    return std::find(std::begin(kErrors), std::end(kErrors), text) != std::end(kErrors);
}

// The start of a field for a refusal: at most kQuotedBytes, cut at a
// character's start and marked "…" where cut; bytes that are not UTF-8 as
// U+FFFD, so that a refusal is UTF-8 whatever the table held.
std::string Shortened(std::string_view utf8)
{
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const Utf8Char c = DecodeUtf8(utf8, i);
        // Tested before the character is added, so a character is taken whole or not at all: with
        // 39 bytes held, a two-byte "ü" would make 41 and the text ends before it.
        if (out.size() + c.length > kQuotedBytes)
            return out + "…";
        if (c.valid)
            out.append(utf8.substr(i, c.length));
        else
            out += "\xEF\xBF\xBD";
        i += c.length;
    }
    return out;
}

std::string LongText()
{
    return "Text länger als " + IntToStr(static_cast<std::int64_t>(kLongestMessageText)) +
           " Zeichen, mehr zeigt ein Bediengerät in einer Meldung nicht";
}

// The reason a text cannot go into the block, or nothing.
std::optional<std::string> TextFault(const std::string& utf8, std::string& bytes)
{
    if (IsSpreadsheetError(utf8))
        return TranslationFault(utf8);
    // The panels' placeholder for a value shown in the alarm; it carries
    // double quotes, and the AWL has no field to fill it from.
    std::string lower = utf8;
    // Lowers ASCII letters alone, so every byte keeps its place and an offset found in `lower` is
    // valid in `utf8` too.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
    // Comes before the test for double quotes: the reference contains them, and the user would
    // otherwise read of a quote instead of the reference to replace. Without a closing ">" the
    // rest of the text is quoted.
    if (const std::size_t at = lower.find("<field ref="); at != std::string::npos) {
        const std::size_t end = utf8.find('>', at);
        return "Text enthält die Feldreferenz „" +
               utf8.substr(at, end == std::string::npos ? std::string::npos : end + 1 - at) +
               "“ des Panels, die ein AWL-Kommentar nicht tragen kann; bitte durch Text ersetzen";
    }
    if (auto fault = TranslationFault(utf8))
        return fault;
    if (utf8.find('"') != std::string::npos)
        return std::string("Text enthält ein doppeltes Anführungszeichen, das die Importdatei "
                           "nicht tragen kann");
    if (utf8.find("END_STRUCT") != std::string::npos)
        return std::string("Text enthält END_STRUCT; die Umwandlung endete an dieser Zeile");
    char32_t unmappable = 0;
    if (!Utf8ToCp1252Exact(utf8, bytes, unmappable)) {
        if (unmappable == 0xFFFD)
            return std::string("Text ist kein gültiges UTF-8");
        return "Zeichen „" + CharToUtf8(unmappable) + "“ (" + CodePointText(unmappable) +
               ") gibt es in Codepage 1252 nicht";
    }
    if (bytes.size() > kLongestMessageText)  // one byte a character in code page 1252
        return LongText();
    return std::nullopt;
}

}  // namespace

std::optional<std::string> TranslationFault(const std::string& utf8)
{
    if (IsSpreadsheetError(utf8)) {
        return "Text „" + std::string(TrimBlanks(utf8)) +
               "“ ist ein Fehlerwert einer Tabellenkalkulation, die ihn als Formel gelesen hat, "
               "nicht der Meldetext";
    }
    // Control characters are looked for before the encoding is checked, so a text with both faults
    // is refused for the control character. In the two-byte form of a C1 control the second byte
    // equals the code point: C2 85 is U+0085.
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        if (b == '\r' || b == '\n')
            return std::string("Text enthält einen Zeilenumbruch");
        if ((b < 0x20 && b != '\t') || b == 0x7F)
            return "Text enthält das Steuerzeichen " + CodePointText(b);
        // U+0080...U+009F, the C1 controls, as UTF-8.
        if (b == 0xC2 && i + 1 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) <= 0x9F &&
            static_cast<unsigned char>(utf8[i + 1]) >= 0x80)
            return "Text enthält das Steuerzeichen " + CodePointText(static_cast<unsigned char>(utf8[i + 1]));
    }
    if (!IsValidUtf8(utf8))
        return std::string("Text ist kein gültiges UTF-8");
    if (Utf8Characters(utf8) > kLongestMessageText)
        return LongText();
    return std::nullopt;
}

std::optional<std::string> BlockNameFault(const std::string& utf8, std::string& bytes)
{
    for (char c : utf8) {
        const auto b = static_cast<unsigned char>(c);
        if (b == '\r' || b == '\n')
            return std::string("Bausteinname enthält einen Zeilenumbruch");
        // Tab is refused here, unlike in a message text.
        if (b < 0x20 || b == 0x7F)
            return "Bausteinname enthält das Steuerzeichen " + CodePointText(b);
    }
    if (HasInnerQuote(utf8))
        return std::string("Bausteinname enthält ein doppeltes Anführungszeichen, das ihn auf der Zeile "
                           "DATA_BLOCK beendete");
    char32_t unmappable = 0;
    if (!Utf8ToCp1252Exact(utf8, bytes, unmappable)) {
        if (unmappable == 0xFFFD)
            return std::string("Bausteinname ist kein gültiges UTF-8");
        return "Bausteinname: Zeichen „" + CharToUtf8(unmappable) + "“ (" + CodePointText(unmappable) +
               ") gibt es in Codepage 1252 nicht";
    }
    return std::nullopt;
}

std::optional<std::string> LengthFault(std::int32_t length)
{
    if (length <= kLongestReadableBlock)
        return std::nullopt;
    return "Ein DB mit mehr als " + IntToStr(kLongestReadableBlock) +
           " Meldungen enthält das Feld Stoer_10000, das die Umwandlung als Nummer 1000 liest";
}

FieldTextChecker::FieldTextChecker(std::optional<std::int32_t> length) : length_(length) {}

void FieldTextChecker::Refuse(std::int64_t row, std::string text)
{
    ++refusalCount_;
    refusals_.emplace(row, std::move(text));
    // The map is sorted by row, so the entry dropped is the one with the highest row. The lowest
    // rows survive even if their refusals come last, as those from Finish do, and the count still
    // includes what was dropped.
    if (refusals_.size() > kKeptRefusals)
        refusals_.erase(std::prev(refusals_.end()));
}

void FieldTextChecker::Add(const TextRow& row)
{
    const auto number = ParseNumber(row.number);
    if (!number || *number < 1 || *number > kHighestNumber) {
        Refuse(row.row, "Nummer „" + Shortened(row.number) + "“ ist keine Zahl von 1 bis 9999");
        return;
    }
    if (const auto fault = TextFault(row.text, bytes_)) {
        Refuse(row.row, *fault);
        return;
    }
    // emplace leaves an existing text alone, so the first row of a number wins. A repeat with the
    // same bytes passes silently; one with other bytes is refused and names the first row. Refused
    // rows never get here and so do not count towards the derived length.
    const auto [at, fresh] = result_.texts.emplace(*number, bytes_);
    if (fresh) {
        rowOf_[*number] = row.row;
    } else if (at->second != bytes_) {
        Refuse(row.row, "Nummer " + FormatNumber4(*number) + " steht schon in Zeile " +
                            IntToStr(rowOf_[*number]) + " mit anderem Text");
    }
}

CheckedTexts FieldTextChecker::Finish()
{
    if (length_) {
        result_.length = *length_;
        if (auto fault = LengthFault(result_.length))
            Refuse(0, std::move(*fault));
    } else if (!result_.texts.empty()) {
        const std::int32_t highest = result_.texts.rbegin()->first;
        // Rounds up to whole groups of 16: highest number 16 gives 16, and 17 gives (17 + 15) / 16
        // * 16 = 32. Number 9993 would give 10000 and is capped at 9991. Without any accepted text
        // the length stays 0.
        result_.length = std::min((highest + kGroup - 1) / kGroup * kGroup, kLongestReadableBlock);
    }
    // Compares positions, not numbers, because the fields do not stand in number order. The fixed
    // limit is tested first, so a number behind Stoer_10000 gets that reason whatever length was
    // given.
    for (const auto& [number, row] : rowOf_) {
        if (FieldPosition(number) >= kLongestReadableBlock) {
            Refuse(row, "Nummer " + FormatNumber4(number) +
                            " stünde hinter dem Feld Stoer_10000, das die Umwandlung "
                            "als Nummer 1000 liest");
        } else if (FieldPosition(number) >= result_.length) {
            Refuse(row, "Nummer " + FormatNumber4(number) + " passt nicht in einen DB mit " +
                            IntToStr(result_.length) + " Meldungen");
        }
    }
    // Row 0 stands for the block as a whole: it sorts before the table's rows and gets no "Zeile"
    // in front.
    for (const auto& [row, text] : refusals_)
        result_.refusals.push_back(row == 0 ? text : RowText(row) + text);
    result_.refusalCount = refusalCount_;
    // The result is moved out, so a checker serves one table and Finish is called once.
    return std::move(result_);
}

CheckedTexts CheckFieldTexts(const std::vector<TextRow>& rows, std::optional<std::int32_t> length)
{
    FieldTextChecker checker(length);
    for (const TextRow& row : rows)
        checker.Add(row);
    return checker.Finish();
}

}  // namespace velmar
