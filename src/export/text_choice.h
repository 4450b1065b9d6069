#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "generator/text_row.h"

namespace velmar {

// What to take from a table that holds more than one block's texts.
struct TextChoice {
    // The "Alarm text [xx-XX]" column of an alarm workbook with several.
    std::string language = "de-DE";
    // Only the rows of this block ("Baustein", or an alarm workbook's
    // "Trigger tag"); empty: a table of several blocks is refused.
    std::string block;
    // Every block's rows, each with its block name, where several blocks
    // would be refused.
    bool everyBlock = false;
    // `language` named by the user: a table whose every text column names
    // its language must have that one.
    bool languageChosen = false;
    // A Unified alarm workbook's rows: number = ID - first ID + 1; without
    // it, the number its alarm's name ends with ("Stoermeldungen_P3_0009").
    std::optional<std::int64_t> firstId;
    // Filled, when given, with the languages the table's header offers as
    // `language`, in column order: the codes of an alarm workbook's or
    // alarm file's text columns; for a list with further languages its
    // "Text" column as "de-DE", then theirs. Empty for a table of one text.
    std::vector<std::string>* languages = nullptr;
};

// The language of a list's "Text" column, as TextChoice names it.
inline constexpr const char* kListLanguage = "de-DE";

// Takes the rows of a table one by one.
using RowSink = std::function<void(TextRow&&)>;

}  // namespace velmar
