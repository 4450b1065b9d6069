#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmar {

// The messages of a fault-message DB as discrete alarms of the newer panels:
// each one on a bit of the DB's word area. Bit 0 of a 16-bit word sits in
// its second byte, the same exchange of bytes as the message numbering, so
// the message numbered n is trigger bit n - 1.
constexpr std::int32_t TriggerBit(std::int32_t number) noexcept
{
    return number - 1;
}

// The trigger bit of the BOOL at DBX byte.bit.
constexpr std::int32_t TriggerBitAt(std::int32_t byte, std::int32_t bit) noexcept
{
    return (byte ^ 1) * 8 + bit;
}

struct Alarm {
    std::int32_t number = 0;
    std::int64_t line = 0;  // of the source
    std::string text;       // code page 1252, as the conversion copies it
};

struct AlarmSource {
    std::string source;                 // as given
    std::string block;                  // the DATA_BLOCK name, code page 1252
    std::vector<Alarm> alarms;          // by ascending number
    // One German line (UTF-8) per message that cannot sit on its bit, by
    // line: no "Stoer_" number (the fallback by position), a number that is
    // none, a number that repeats.
    std::vector<std::string> refusals;
};

// Reads the messages of `path` by the conversion's rules. Throws IoError;
// ExportError when the file does not exist.
AlarmSource ReadAlarms(const std::string& path);

// The number of a block named "DB 13" or "DB13"; nothing for a symbolic name.
std::optional<std::int32_t> DbNumberOf(std::string_view block);

}  // namespace velmar
