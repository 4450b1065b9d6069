#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "generator/fault_db.h"
#include "generator/text_row.h"

namespace velmar {

// The texts of a block from a table, checked. `refusals` holds one German
// line per fault (naming the row); the texts are then not to be written.
struct CheckedTexts {
    FieldTexts texts;          // number -> code page 1252 text
    std::int32_t length = 0;   // the block's field count
    std::vector<std::string> refusals;  // the first kKeptRefusals by row
    std::int64_t refusalCount = 0;       // all of them
};

// CheckFieldTexts row by row, for tables of any size: memory holds at most
// one text per number (9999) and kKeptRefusals reasons, however long the
// table.
class FieldTextChecker {
public:
    static constexpr std::size_t kKeptRefusals = 1000;

    explicit FieldTextChecker(std::optional<std::int32_t> length);
    void Add(const TextRow& row);
    CheckedTexts Finish();

private:
    void Refuse(std::int64_t row, std::string text);

    std::optional<std::int32_t> length_;
    CheckedTexts result_;
    std::multimap<std::int64_t, std::string> refusals_;  // by row, the first kKeptRefusals
    std::int64_t refusalCount_ = 0;
    std::map<std::int32_t, std::int64_t> rowOf_;  // number -> first row
    std::string bytes_;
};

// Numbers are compared as numbers ("0012" is 12) and must be 1...9999 and
// fit the length: `length` when given, else the highest number rounded up
// to a whole group of 16. The block ends before the field Stoer_10000
// (position 9991), which would read back as 1000: 9991 fields at most, and
// the numbers 9985...9992, which stand behind it, are refused. The same number twice must have the same text. A
// text must not hold a line break or other control character (tab
// excepted), a double quote (the import file could not carry it),
// "END_STRUCT" (the conversion would end at its line) or a character that
// code page 1252 cannot hold, and it must not be a spreadsheet's error value
// ("Err:509", "#WERT!", "#NAME?", ...): the formula a spreadsheet made of
// the text, not the text; nor longer than 255 characters, more than a
// panel shows of a message.
CheckedTexts CheckFieldTexts(const std::vector<TextRow>& rows, std::optional<std::int32_t> length);

// Why a text of any language (UTF-8) cannot stand in a message list or a
// panel's file: a spreadsheet's error value, a line break or other control
// character (tab excepted), bytes that are no UTF-8, more than 255
// characters, as for the source text; nothing when it can.
std::optional<std::string> TranslationFault(const std::string& utf8);

// Why a block name (UTF-8) cannot stand on the DATA_BLOCK line: a line
// break or other control character, a double quote inside the name (not
// the pair around a symbolic one) or a character that code page 1252
// cannot hold; nothing when it can, with its bytes in `bytes`.
std::optional<std::string> BlockNameFault(const std::string& utf8, std::string& bytes);

// The most fields a block may have whose numbers read back: position 9991
// is the field Stoer_10000, and the import file's number field has four
// characters, so the conversion copies it as number 1000.
inline constexpr std::int32_t kLongestReadableBlock = 9991;

// Why a block of `length` fields would not read back; nothing when it would.
std::optional<std::string> LengthFault(std::int32_t length);

}  // namespace velmar
