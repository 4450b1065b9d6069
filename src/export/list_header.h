#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "export/text_choice.h"
#include "table/csv_records.h"

namespace velmar {

// Where a message list keeps what, as its header row says. Without a header
// the columns stand as the list is written: number, text, line, block.
struct ListLayout {
    bool header = false;
    bool marked = false;    // the list's own header: its texts carry the marks of text_protection.h
    bool alarms = false;    // an alarm workbook or alarm file: the trigger bit gives the number
    bool unified = false;   // of the Unified panels: the ID and the name give number and block
    bool alarmFile = false;  // "de-DE=" before each text
    std::size_t number = 0;
    std::size_t text = 1;
    std::optional<std::size_t> block = 3;
    std::vector<std::pair<std::string, std::size_t>> translations;  // code, column
    std::optional<std::size_t> alarmClass;
    std::optional<std::size_t> review;
    std::optional<std::size_t> name;
    std::optional<std::size_t> kind;  // the alarm type
    bool languageText = false;  // the text from a "Text [xx-XX]" column
    std::string textHeader;     // its header
    std::optional<std::size_t> plainText;  // "Text" beside it, of the same language
    std::string kindHeader;
    std::string textCode;   // the text column's language in an alarm file
    std::string bitHeader;  // "Trigger bit", "Trigger bit number"
    std::vector<std::string> names;  // the header's fields
};

// What is expected of a table's first row, for a refusal.
extern const std::string kExpectedHeader;

// The layout that `record`, a table's first row that holds anything, gives
// as a header; nothing when it is none ("1;Meldung" is a message). Chooses
// the text column by `choice`'s language and fills `choice.languages`.
// Throws TableError naming `path`: a header without number or text, a
// language twice or not at all, an alarm table without its trigger bit.
std::optional<ListLayout> LayoutOfHeader(const std::string& path, const Record& record, const TextChoice& choice);

}  // namespace velmar
