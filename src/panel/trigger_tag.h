#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "panel/alarm_list.h"

namespace velmar {

// The trigger tag of a source's alarms, as every panel format names and
// places it: an array of words over the DB's length at its address 0.

// The block's name without the quotes of a symbolic name, UTF-8.
std::string BlockNameOf(const AlarmSource& source);

// `tag` when given, else the block's name, else the file's name.
std::string TriggerTagName(const AlarmSource& source, const std::string& tag);

// The DB the tag addresses: `db` when given, else the number a portal
// block's XML gives, else the number in the block's name ("DB 13");
// nothing for a symbolic name.
std::optional<std::int32_t> TriggerDb(const AlarmSource& source, std::optional<std::int32_t> db);

// The number of words the tag's array has: the DB's length.
std::int32_t TriggerWords(const AlarmSource& source);

// Two sources on one trigger tag or one DB would put their alarms on the
// same bits: ExportError naming both.
void RefuseSharedTags(const std::vector<AlarmSource>& sources, const std::string& tag,
                      std::optional<std::int32_t> db);

// The bit that acknowledges the alarm on `trigger`, by a template whose
// first alarm acknowledges on bit `ackBit` and triggers on `triggerBit`:
// each alarm keeps that offset from its own trigger bit, as the panels
// acknowledge each alarm on a bit of its own. Nothing when either is no
// whole number or the bit would fall below 0.
std::optional<std::int64_t> AcknowledgementBit(std::string_view triggerBit, std::string_view ackBit,
                                               std::int32_t trigger);

// The note on `alarms` alarms whose acknowledgement bit AcknowledgementBit
// could not give.
std::string AcknowledgementNote(std::int64_t alarms);

// Whether a template's acknowledgement tag names one ("<No value>" and an
// empty cell do not).
bool NamesAcknowledgementTag(std::string_view tag);

// Why a source's tag has no address: German, UTF-8; a DB number
// (UserSetting::DbNumber) would give it one.
std::string MissingDbReason(const AlarmSource& source);

}  // namespace velmar
