#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "export/workbook.h"
#include "panel/alarm_sources.h"
#include "panel/alarm_workbook.h"

namespace velmar {

// The Unified panels' alarms each sit on a BOOL tag of their own, trigger
// bit 0: how a message's alarm and tag are named and reached.
struct MessageTag {
    std::string alarmName;  // "Stoermeldungen_P3_0009", "Alarms_DB_Pumps_ContactorNotON_1"
    std::string tagName;    // "Stoermeldungen_P3_Stoer_0009", "Alarms_DB_Pumps_ContactorNotON_1"
    std::string plcTag;     // symbolic access: "\"Block\".Member.Path"; else empty
    std::string address;    // absolute access: "%DB13.DBX1.0"; else empty
};

// `name` (UTF-8) with every character that a panel's names cannot hold (all
// but ASCII letters, digits and "_") as one "_".
std::string PanelName(std::string_view name);

// The names start with `tag` when given, else the block's name. A portal
// source's member is reached symbolically; a classic one at its address
// in the DB numbered `db`, else in the block's own number, else (a
// symbolic block name) symbolically by its "Stoer_" field.
MessageTag MessageTagOf(const AlarmSource& source, const Alarm& alarm, const std::string& tag,
                        std::optional<std::int32_t> db);

// Two messages, of one source or of two, whose alarm or tag names would be
// one (without regard to case): ExportError naming both lines.
void RefuseClashingNames(const std::vector<AlarmSource>& sources, const std::string& tag,
                         std::optional<std::int32_t> db);
void RefuseClashingNames(AlarmSources& sources, const std::string& tag, std::optional<std::int32_t> db);

// The rows that `write` makes, held as a whole workbook, with the
// properties it gives.
PanelWorkbook CollectRows(const std::function<std::vector<WorkbookProperty>(WorkbookSink&)>& write);

}  // namespace velmar
