/*
 * Pins how a message's number and block are derived from a trigger bit, a trigger tag or the
 * message's name. Input that does not fit is not refused: the text comes back unchanged, or no
 * parts come back.
 */
#include "export/alarm_numbers.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace velmar {
namespace {

TEST(AlarmNumbers, FromTriggerBitTagIdAndName)
{
    // Bits count from 0 and numbers from 1, so bit 8, its blanks trimmed, is 0009.
    EXPECT_EQ(NumberOfBit("0"), "0001");
    EXPECT_EQ(NumberOfBit(" 8 "), "0009");
    EXPECT_EQ(NumberOfBit("x"), "x");  // the checker refuses it
    EXPECT_EQ(NumberOfBit("1234567890"), "1234567890");

    EXPECT_EQ(SymbolicTag("DB 13"), "DB 13");
    EXPECT_EQ(SymbolicTag("Motor"), "\"Motor\"");
    EXPECT_EQ(SymbolicTag("\"Motor\""), "\"Motor\"");
    EXPECT_EQ(SymbolicTag(""), "");

    const struct {
        const char* name;
        std::optional<std::pair<std::string, std::int32_t>> parts;
    } names[] = {
        {"Stoermeldungen_P3_0009", std::pair<std::string, std::int32_t>{"Stoermeldungen_P3", 9}},
        {"DB_13_0010", std::pair<std::string, std::int32_t>{"DB 13", 10}},
        {"db_13_0010", std::pair<std::string, std::int32_t>{"db 13", 10}},
        {"DB_x_0010", std::pair<std::string, std::int32_t>{"DB_x", 10}},
        {" A_0001 ", std::pair<std::string, std::int32_t>{"A", 1}},
        {"_0001", std::nullopt},
        {"Motor.Temperatur", std::nullopt},
        {"A_01", std::nullopt},
        {"A-0001", std::nullopt},
    };
    for (const auto& n : names)
        EXPECT_EQ(NameParts(n.name), n.parts) << n.name;

    EXPECT_EQ(UnifiedNumber("7", "DB_13_0009", std::nullopt), "0009");
    // The third argument outranks the name's 0009: counted from 5, bit 7 is 7 - 5 + 1 = 3,
    // unpadded.
    EXPECT_EQ(UnifiedNumber("7", "DB_13_0009", 5), "3");
    EXPECT_EQ(UnifiedNumber("7", "Motor", std::nullopt), "7");
    EXPECT_EQ(UnifiedNumber("x", "Motor", std::nullopt), "x");
}

}  // namespace
}  // namespace velmar
