#pragma once

#include <string>

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace velmar {

// What generate --texts and diff read of a table that holds more than one
// sheet, block or language: --sheet, --language and --tag, defined once
// for both commands; --language as every command checks it.
struct TableChoice {
    std::string sheet;               // of a workbook; empty: DiscreteAlarms, else the first
    std::string language = "de-DE";  // the text column of a table with several
    std::string tag;                 // the block or trigger tag whose rows count; empty: the only one

    // Adds the three options to `command`.
    void AddTo(CLI::App& command);
    // After parsing: throws CLI::ValidationError for a tag that is blank or
    // could not be a name (NameFault), and, unless `tables`, for
    // any of them given at all (`needs` says with what they count).
    void Check(bool tables, const char* needs) const;
    // --language given: a table whose every text column names its language
    // must then have that one.
    bool LanguageChosen() const;

private:
    CLI::Option* sheetOption_ = nullptr;
    CLI::Option* languageOption_ = nullptr;
    CLI::Option* tagOption_ = nullptr;
};

}  // namespace velmar
