#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace velmar {

// A panel's alarm read back as a message: its number and block from its
// trigger bit and tag, or a Unified alarm's from its ID and name.

// An alarm workbook's number: its trigger bit's ("0" gives "0001"); a
// field that is no bit as it is, for the checker to refuse.
std::string NumberOfBit(const std::string& bit);

// A trigger tag as the block's name: "DB 13" as it is, a symbolic name in
// the quotes the export took off.
std::string SymbolicTag(const std::string& tag);

// What a Unified alarm workbook holds for a text it has not (written so in
// unified_alarm_workbook.cpp, read back as none).
inline constexpr std::string_view kUnifiedNoValue = "<No value>";

// The number at the end of a message's alarm name ("Stoermeldungen_P3_0009"),
// and the block's name before it ("DB_13" gives "DB 13"); nothing for a
// name of another form (a portal block's member).
std::optional<std::pair<std::string, std::int32_t>> NameParts(std::string_view name);

// A Unified alarm's number: ID - first ID + 1 with a first ID, else the
// number its name ends with, else its ID; an ID that is no number as it is.
std::string UnifiedNumber(const std::string& id, const std::string& name, std::optional<std::int64_t> firstId);

}  // namespace velmar
