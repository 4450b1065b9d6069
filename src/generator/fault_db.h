#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace velmar {

// Result texts of WriteFaultDb, indexed by its result.
inline constexpr std::array<std::string_view, 4> DbResultText = {
    "Datei wurde erzeugt",
    "Laenge kein Vielfaches von 16",
    "Kann Datei nicht erzeugen",
    "Schreiben fehlgeschlagen",
};

// The largest field count whose numbers, MessageNumber(k) for k below it,
// stay within the 32-bit range.
inline constexpr std::int32_t kMaxFieldCount = 2147483639;

// Writes an empty fault-message DB with `fieldCount` BOOL fields (none for
// 0 or less) as AWL source. 0 written, 2 not creatable (nothing changed),
// 3 a write or the close failed. When the close on that failure path fails
// as well, its IoError is thrown. Names are 8-bit, used unchanged.
std::int32_t WriteFaultDb(const std::string& fileName, const std::string& blockName,
                          std::int32_t fieldCount);

// Message number -> comment text (code page 1252) in place of the placeholder.
using FieldTexts = std::map<std::int32_t, std::string>;

// The same block, the field of each number in `texts` commented with its
// text instead of "res NNNN".
std::int32_t WriteFaultDb(const std::string& fileName, const std::string& blockName,
                          std::int32_t fieldCount, const FieldTexts& texts);

// The name beside `fileName` under which the block it held is kept when a
// new one replaces it: "NAME.bak".
std::string PreviousVersionName(const std::string& fileName);

// The same block; where `fileName` holds messages, its previous content is
// kept as PreviousVersionName(fileName) first (an older one there gives way),
// and `kept` says so. Nothing is replaced when keeping fails (result 2 or 3).
std::int32_t WriteFaultDbKeepingMessages(const std::string& fileName, const std::string& blockName,
                                         std::int32_t fieldCount, const FieldTexts& texts, bool& kept);

}  // namespace velmar
