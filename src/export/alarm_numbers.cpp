/*
 * Converts between a panel's fields and message numbers or block names. A field that is no usable
 * number passes through unchanged instead of throwing.
 */
#include "export/alarm_numbers.h"

#include "base/blanks.h"
#include "base/numbers.h"
#include "engine/db_layout.h"
#include "table/csv_records.h"

namespace velmar {

std::string NumberOfBit(const std::string& bit)
{
    // Nine digits at most keep the value within the int that stoi returns.
    if (!IsDigitField(bit) || TrimBlanks(bit).size() > 9)
        return bit;  // refused as a number by the checker
    return FormatNumber4(NumberOfTriggerBit(std::stoi(std::string(TrimBlanks(bit)))));
}

std::string SymbolicTag(const std::string& tag)
{
    if (tag.empty() || tag.front() == '"' || DbNumberOf(tag))
        return tag;
    return '"' + tag + '"';
}

std::optional<std::pair<std::string, std::int32_t>> NameParts(std::string_view name)
{
    name = TrimBlanks(name);
    // Six characters are the least: one for the block, the underscore and four digits.
    // "Stoermeldungen_P3_0009" gives "Stoermeldungen_P3" and 9.
    if (name.size() < 6 || name[name.size() - 5] != '_' || !IsDigitField(name.substr(name.size() - 4)))
        return std::nullopt;
    std::string block(name.substr(0, name.size() - 5));
    // "DB 13" was written "DB_13": a name cannot hold the blank.
    if (block.size() > 3 && (block.starts_with("DB_") || block.starts_with("db_")) && IsDigitField(block.substr(3)))
        block[2] = ' ';
    return std::pair{std::move(block), std::stoi(std::string(name.substr(name.size() - 4)))};
}

std::string UnifiedNumber(const std::string& id, const std::string& name, std::optional<std::int64_t> firstId)
{
    if (!firstId) {
        if (const auto parts = NameParts(name))
            return FormatNumber4(parts->second);
    }
    if (!IsDigitField(id) || TrimBlanks(id).size() > 12)
        return id;  // refused as a number by the checker
    // With a first ID of 101, ID 105 gives 105 - 101 + 1 = 5. Without one, the default 1 leaves
    // the ID as it is.
    return IntToStr(std::stoll(std::string(TrimBlanks(id))) - firstId.value_or(1) + 1);
}

}  // namespace velmar
