#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmar {

// The bit rule, here only. A message DB's BOOLs count from DBX 0.0: the
// field at position k sits at DBX k / 8 . k % 8. The panels count trigger
// bits over the DB's 16-bit words, bit 0 of a word in its second byte:
// position k is trigger bit k xor 8, and back. The field on trigger bit t
// has the number t + 1, as the generator names it (Stoer_NNNN) and the old
// panel shows it.
template <std::integral T>
constexpr T TriggerBitOfPosition(T k) noexcept
{
    return k ^ 8;
}

// Where a BOOL sits in the DB.
struct BoolAddress {
    std::int32_t byte = 0;
    std::int32_t bit = 0;
};

// The trigger bit of the BOOL at DBX byte.bit (bit 0 to 7).
constexpr std::int32_t TriggerBitAt(std::int32_t byte, std::int32_t bit) noexcept
{
    return TriggerBitOfPosition(byte * 8 + bit);
}

// The BOOL on trigger bit t (from 0).
constexpr BoolAddress AddressOfTriggerBit(std::int32_t t) noexcept
{
    const std::int32_t k = TriggerBitOfPosition(t);
    return {k / 8, k % 8};
}

// The number of the field on trigger bit t.
template <std::integral T>
constexpr T NumberOfTriggerBit(T t) noexcept
{
    return t + 1;
}

// The number the generator gives the field at position k. In 64 bits and
// back, so that the last positions of the 32-bit range wrap instead of
// overflowing.
constexpr std::int32_t MessageNumber(std::int32_t k) noexcept
{
    return static_cast<std::int32_t>(NumberOfTriggerBit(TriggerBitOfPosition(std::int64_t{k})));
}

// The position of the field with number `number`: the inverse of
// MessageNumber.
constexpr std::int32_t FieldPosition(std::int32_t number) noexcept
{
    return TriggerBitOfPosition(number - 1);
}

// The longest DB there is (the S7-400's), in bytes; a declaration beyond it
// has no address.
inline constexpr std::int64_t kLongestDb = 65536;

// The numbers a DB can have.
inline constexpr std::int32_t kLowestDbNumber = 1;
inline constexpr std::int32_t kHighestDbNumber = 65535;

// The number of a block named "DB 13" or "DB13"; nothing for a symbolic name.
std::optional<std::int32_t> DbNumberOf(std::string_view block);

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
