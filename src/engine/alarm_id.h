#pragma once

#include <cstdint>

namespace velmar {

// The IDs a panel gives its alarms: the first ID the user chooses, and
// every ID after it, lie in this range (the panels' signed 32-bit ID).
inline constexpr std::int64_t kLowestAlarmId = 1;
inline constexpr std::int64_t kHighestAlarmId = 2147483647;

}  // namespace velmar
