#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "export/language_codes.h"
#include "export/language_options.h"
#include "export/translation_list.h"

namespace velmar {

struct TextChoice;
struct TextRow;

// How the check and TranslationList both read an earlier list's rows.
// A row's number field as a number: at most nine digits, blanks around
// them allowed; nothing for any other field.
std::optional<std::int32_t> ListNumber(std::string_view field);
// A row's codes added to those of the rows before, in order of first use;
// `seen` keeps a list of thousands of languages from costing their square.
void AddRowLanguages(const TextRow& row, std::vector<std::string>& codes, std::set<std::string>& seen);
// Refuses (TableError) more than `limit` language columns: each language
// is held for every message a list gives.
void RefuseLanguageColumns(const std::string& path, std::int64_t row, std::size_t languages, std::size_t limit);
// Every block's rows, the source language's texts in "Text".
TextChoice EveryBlockOf(const LanguageOptions& options);

// Reads the whole list once: its further languages in column order, every
// translation and class checked (TableError naming the row and column),
// before anything is written. Refused too: more language columns than
// options.languageLimit, a list without a message, a
// number that is none from 1 to 9999, a number given twice in one block
// with other contents, a "Zu prüfen" code without its column. Throws what
// ReadTextTable throws.
std::vector<std::string> CheckTranslationList(const LanguageOptions& options);

// The languages an export writes, never the source language: the chosen
// ones in their order, then a message list's further ones (nothing of the
// list is lost); a panel's file (`subset`) the chosen ones, else the list's.
std::vector<std::string> LanguagesToWrite(const LanguageOptions& options, const std::vector<std::string>& listLanguages,
                                          bool subset = false);

}  // namespace velmar
