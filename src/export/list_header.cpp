#include "export/list_header.h"

#include <algorithm>
#include <map>

#include "base/numbers.h"
#include "base/utf8.h"
#include "export/message_languages.h"
#include "table/column_names.h"
#include "table/table_error.h"

namespace velmar {

const std::string kExpectedHeader =
    "erwartet wird die Kopfzeile Nummer;Text (auch Nr, Meldung, Meldetext; Baustein wahlweise) "
    "oder ohne Kopfzeile Nummer und Text in den ersten beiden Spalten, getrennt durch ; , oder "
    "Tabulator";

namespace {

// The header row exactly as the list is written (kMarkedHeader), with its
// languages: "Text [xx-XX]" for each further language, "Klasse" and
// "Zu prüfen" behind them. It is plain text, and spreadsheets keep it when
// they save the table again.
bool IsMarkedHeader(const Record& record)
{
    const auto& f = record.fields;
    if (f.size() < std::size(kMarkedHeader) || !std::equal(std::begin(kMarkedHeader), std::end(kMarkedHeader), f.begin()))
        return false;
    auto at = f.begin() + std::size(kMarkedHeader);
    if (at != f.end() && *at == kNameHeader)
        ++at;
    const auto afterName = at;
    while (at != f.end() && at->starts_with("Text [") && at->ends_with("]") && at->size() > 7)
        ++at;
    if (at != f.end() && *at == kClassHeader && at + 1 != f.end() && at[1] == kReviewHeader)
        at += 2;
    else if (at != afterName)
        return false;
    return std::all_of(at, f.end(), [](const std::string& x) { return x.empty(); });
}

// The language's column among several; a single one whatever its language.
std::size_t AlarmTextColumn(const std::string& path, const Record& header, const std::vector<std::size_t>& columns,
                            const TextChoice& choice)
{
    // No language asked for (the table's choices are read): the first.
    if (choice.language.empty() ||
        (columns.size() == 1 && (!choice.languageChosen || CaselessKey(CodeInBrackets(header.fields[columns.front()])) ==
                                                               CaselessKey(choice.language))))
        return columns.front();
    // Named up to a screen's line or two; a file of thousands of columns
    // gets their number.
    constexpr std::size_t kNamed = 20;
    std::string found;
    std::size_t codes = 0;
    for (std::size_t c : columns) {
        const std::string code = CodeInBrackets(header.fields[c]);
        if (CaselessKey(code) == CaselessKey(choice.language))
            return c;
        if (codes++ < kNamed)
            found += (found.empty() ? "[" : ", [") + code + "]";
    }
    if (codes > kNamed)
        found += " und " + IntToStr(static_cast<std::int64_t>(codes - kNamed)) + " weitere";
    const bool file = FoldedHeader(header.fields[columns.front()]).starts_with("text[");
    throw TableError(path, header.line,
                     "keine Spalte " + std::string(file ? "Text[" : "Alarm text [") + choice.language + "], nur " +
                         found + "; die Sprache wählen",
                     UserSetting::Language);
}

}  // namespace

std::optional<ListLayout> LayoutOfHeader(const std::string& path, const Record& record, const TextChoice& choice)
{
    // "1;Meldung" is message 1, not a header naming its text column.
    if (!record.fields.empty() && IsDigitField(record.fields[0]))
        return std::nullopt;
    if (std::none_of(record.fields.begin(), record.fields.end(),
                     [](const std::string& f) { return ListColumnNamed(f) != ListColumn::None; }))
        return std::nullopt;
    ListLayout layout;
    std::optional<std::size_t> number;
    std::optional<std::size_t> text;
    std::optional<std::size_t> bit;
    std::vector<std::size_t> alarmTexts;
    std::vector<std::size_t> translations;
    layout.block.reset();
    for (std::size_t c = 0; c < record.fields.size(); ++c) {
        const std::string folded = FoldedHeader(record.fields[c]);
        layout.unified = layout.unified || IsUnifiedHeader(folded);
        const ListColumn kind = ListColumnNamed(record.fields[c]);
        if (kind == ListColumn::Text && IsAlarmText(folded))
            alarmTexts.push_back(c);
        else if (kind == ListColumn::Translation)
            translations.push_back(c);
        else if (kind == ListColumn::Class && !layout.alarmClass)
            layout.alarmClass = c;
        else if (kind == ListColumn::Review && !layout.review)
            layout.review = c;
        else if (kind == ListColumn::Number && !number)
            number = c;
        else if (kind == ListColumn::Text && !text)
            text = c;
        else if (kind == ListColumn::Block && !layout.block)
            layout.block = c;
        else if (kind == ListColumn::Bit && !bit)
            bit = c, layout.bitHeader = record.fields[c];
        else if (kind == ListColumn::Kind && !layout.kind)
            layout.kind = c, layout.kindHeader = record.fields[c];
        else if (kind == ListColumn::Name && !layout.name)
            layout.name = c;
    }
    if (std::vector<std::string>* offered = choice.languages) {
        offered->clear();
        if (alarmTexts.empty() && !translations.empty())
            offered->push_back(kListLanguage);
        for (std::size_t c : alarmTexts.empty() ? translations : alarmTexts) {
            const std::string code = CodeInBrackets(record.fields[c]);
            if (!code.empty() && std::find(offered->begin(), offered->end(), code) == offered->end())
                offered->push_back(code);
        }
    }
    if (!alarmTexts.empty()) {
        text = AlarmTextColumn(path, record, alarmTexts, choice);
        const bool file = FoldedHeader(record.fields[*text]).starts_with("text[");
        if (!bit && !layout.unified)
            throw TableError(path, record.line,
                             std::string(file ? "Alarmdatei ohne Spalte Trigger bit number"
                                              : "Alarm-Arbeitsmappe ohne Spalte Trigger bit") +
                                 ", die die Nummer gibt");
        if (file) {
            layout.alarmFile = true;
            layout.textCode = CodeInBrackets(record.fields[*text]);
        }
    }
    // Where there is a trigger bit, it gives the number, never an ID; a
    // Unified workbook's bits are all 0.
    if (layout.unified) {
        if (!number)
            throw TableError(path, record.line, "Alarm-Arbeitsmappe der Unified-Panels ohne Spalte ID, die die Nummer gibt");
        layout.alarms = true;
    } else if (bit) {
        layout.alarms = true;
        number = bit;
        layout.name.reset();  // an alarm's name, not a member path
    }
    if (!alarmTexts.empty())
        translations = alarmTexts;
    // The language chosen reads its own column; "Text" is the source
    // language's.
    for (std::size_t c : translations) {
        if (alarmTexts.empty() && CaselessKey(CodeInBrackets(record.fields[c])) == CaselessKey(choice.language)) {
            // "Text" is the default language's too: both must agree.
            if (text && !layout.languageText && CaselessKey(choice.language) == CaselessKey(TextChoice{}.language))
                layout.plainText = text;
            text = c;
            layout.languageText = true;
            layout.textHeader = record.fields[c];
        }
    }
    // Each language once, by a code as a language list takes it; the first
    // column of each by its caseless code, so that thousands of columns do
    // not cost their square.
    std::map<std::string, std::size_t> firstOf;
    for (std::size_t c : translations) {
        const std::string code = CodeInBrackets(record.fields[c]);
        if (const auto fault = CodeFault(code))
            throw TableError(path, record.line, "„" + record.fields[c] + "“", *fault);
        const auto [first, fresh] = firstOf.try_emplace(CaselessKey(code), c);
        if (!fresh)
            throw TableError(path, record.line,
                             "Spalte „" + record.fields[c] + "“ steht schon als „" + record.fields[first->second] +
                                 "“ in der Kopfzeile, die Sprache " + code + " zweimal; bitte eine entfernen");
    }
    for (std::size_t c : translations) {
        if (c != text && !CodeInBrackets(record.fields[c]).empty())
            layout.translations.emplace_back(CodeInBrackets(record.fields[c]), c);
    }
    if (!number || !text)
        throw TableError(path, record.line,
                         "Kopfzeile ohne Spalte " + std::string(text ? "Nummer" : "Text") + "; " + kExpectedHeader);
    layout.number = *number;
    layout.text = *text;
    layout.header = true;
    layout.names = record.fields;
    layout.marked = IsMarkedHeader(record);
    return layout;
}

}  // namespace velmar
