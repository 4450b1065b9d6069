#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "panel/alarm_list.h"
#include "panel/alarm_workbook.h"

namespace velmar {

// What every panel export gives each source and alarm: the trigger tag, the
// DB it addresses and the alarm's ID.

// The block's name without the quotes of a symbolic name, UTF-8.
std::string BlockNameUtf8(const AlarmSource& source);

// --tag, else the block's name, else the file's name without extension.
std::string TriggerTagOf(const AlarmSource& source, const AlarmWorkbookOptions& options);

// --db, else the number in the block's name ("DB 13").
std::optional<std::int32_t> TriggerDbOf(const AlarmSource& source, const AlarmWorkbookOptions& options);

// Each alarm of the sources with its trigger tag and ID: first ID - 1 +
// number, a further source continuing behind the previous one's highest.
// Throws ExportError, before the first call, for two sources on one tag or
// one DB (their alarms would share bits) and for an ID beyond 2147483647.
using AlarmVisit = std::function<void(const AlarmSource&, const std::string& tag, std::int64_t id, const Alarm&)>;
void ForEachAlarm(const std::vector<AlarmSource>& sources, const AlarmWorkbookOptions& options,
                  const AlarmVisit& visit);

}  // namespace velmar
