#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmar {

// A header as compared: ASCII letters in lower case, blanks at either end
// and doubled ones inside dropped, and a "." or ":" at the end
// ("Plc  acknowledgement tag", "Nr.", "Text:"). The one folding of header
// words, for the message list and the panels' files alike.
std::string FoldedHeader(std::string_view header);

// The columns of a message list, by their header words.
enum class ListColumn { None, Number, Text, Block, Bit, Kind, Translation, Class, Review, Name };

// Header words, compared folded. An alarm workbook reads back too: its
// trigger bit gives the number, an "Alarm text [xx-XX]" the text, its
// trigger tag the block; and so does the panels' alarm file, whose header
// line "//Alarm type ..." names "Trigger bit number" and "Text[xx-XX]".
ListColumn ListColumnNamed(std::string_view header);

// A folded header of an alarm text in one language: "alarm text [de-de],
// alarm text" (workbook), "text[de-de]" (alarm file).
bool IsAlarmText(std::string_view folded);

// A folded header that only a Unified alarm workbook has: its trigger mode,
// or its alarm text's column ("Alarm text [de-DE], Alarm text 1").
bool IsUnifiedHeader(std::string_view folded);

// A line of the alarm file's comments ("// Automatically generated ..."):
// beginning with "//" and naming no column, as its header line does.
bool IsCommentRecord(const std::vector<std::string>& fields);

// The header row exactly as the message list is written, in CSV and
// workbook alike; behind it, where present, the names, languages, class and
// review columns.
inline constexpr std::string_view kMarkedHeader[] = {"Nummer", "Text", "Zeile", "Baustein"};

// An alarm workbook's sheet of the alarms that become messages; the other
// "...Alarms" sheets hold those of other kinds.
inline constexpr std::string_view kDiscreteSheet = "DiscreteAlarms";

// A sheet of an alarm workbook: a name ending in "Alarms", in any case.
bool IsAlarmSheet(std::string_view name);

// The sheet kDiscreteSheet, in any case (as Excel compares sheet names).
bool IsDiscreteSheet(std::string_view name);

}  // namespace velmar
