#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmar {

// The trigger bit of the BOOL at DBX byte.bit, counted over the DB's 16-bit
// words: bit 0 of a word sits in its second byte.
constexpr std::int32_t TriggerBitAt(std::int32_t byte, std::int32_t bit) noexcept
{
    return (byte ^ 1) * 8 + bit;
}

// The number the generator gives the field on trigger bit t; the old panel
// shows message n on bit n - 1 the same way.
constexpr std::int32_t NumberOfTriggerBit(std::int32_t t) noexcept
{
    return t + 1;
}

// The longest DB there is (the S7-400's), in bytes; a declaration beyond it
// has no address.
inline constexpr std::int64_t kLongestDb = 65536;

// The numbers a DB can have.
inline constexpr std::int32_t kLowestDbNumber = 1;
inline constexpr std::int32_t kHighestDbNumber = 65535;

// The number of a block named "DB 13" or "DB13"; nothing for a symbolic name.
std::optional<std::int32_t> DbNumberOf(std::string_view block);

// Where a BOOL sits in the DB.
struct BoolAddress {
    std::int32_t byte = 0;
    std::int32_t bit = 0;
};

// The addresses the PLC (S7-300/400) gives the declarations of a DB, fed
// one declaration line at a time: BOOLs packed bit by bit, BYTE and CHAR on
// the next whole byte, every other type and every ARRAY on the next even
// byte. A line whose type has no length known here (a STRUCT, a UDT, ...)
// ends the layout with its reason.
class DbLayout {
public:
    // One source line as the conversion splits them. Gives the address of
    // the BOOL declared first in it; nothing for a line without declaration,
    // for another type and once the layout has failed. A bare LF inside the
    // line ends a line for the PLC, so each piece is laid out.
    std::optional<BoolAddress> Feed(std::string_view line, std::int64_t lineNo);

    // The reason the layout failed (German, UTF-8); empty while it holds.
    const std::string& Fault() const noexcept { return fault_; }
    // The DB's length in bytes so far, rounded up to whole words.
    std::int64_t Length() const noexcept;

private:
    std::optional<BoolAddress> Declare(std::string_view declaration, std::int64_t lineNo);
    void Fail(std::int64_t lineNo, const std::string& why);
    void NextByte();
    void NextWord();

    std::int64_t byte_ = 0;
    std::int32_t bit_ = 0;  // next free bit in byte_; 0: byte_ is untouched
    std::string fault_;
};

}  // namespace velmar
