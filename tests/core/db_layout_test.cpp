// The PLC's addresses of a DB's declarations, line by line.

#include "engine/db_layout.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

namespace velmar::testing {
namespace {

// One call of Feed and the address it should return. With byte at -1 the call must return none,
// whether the line is blank, holds another type or is refused.
struct Declared {
    std::string line;
    int byte = -1;  // -1: no BOOL on the line
    int bit = 0;
};

// Lines fed in order to one layout, with the state expected after the last. The length is compared
// only where fault is empty.
struct LayoutCase {
    const char* name;
    std::vector<Declared> lines;
    std::int64_t length;
    std::string fault;  // empty: the layout holds
};

TEST(DbLayout, AddressesAsThePlcLaysThemOut)
{
    // Worked through for the STRING case: r takes bytes 0 to 3, a is 4.0, t starts at the even
    // byte 6 and ends at 13, b is 14.0. The string starts at 16 and takes its 3 characters plus 2
    // bytes, so c lands on 21.0 and the DB ends at 22. Lengths are rounded up to an even byte, as
    // in the first case, where ten BOOLs need two bytes.
    const LayoutCase cases[] = {
        {"BOOLs packed bit by bit over the bytes",
         {{"   a : BOOL ;", 0, 0}, {"   b : BOOL ; //x", 0, 1}, {"", -1}, {"   c : BOOL ;", 0, 2},
          {"   d : BOOL ;", 0, 3}, {"   e : BOOL ;", 0, 4}, {"   f : BOOL ;", 0, 5}, {"   g : BOOL ;", 0, 6},
          {"   h : BOOL ;", 0, 7}, {"   i : BOOL := TRUE; //y", 1, 0}},
         2, ""},
        {"a 2-byte type after BOOLs starts at the next even byte",
         {{"   a : BOOL ;", 0, 0}, {"   w : INT ;", -1}, {"   b : BOOL ;", 4, 0}}, 6, ""},
        {"behind an odd byte too",
         {{"   c : BYTE ;", -1}, {"   a : BOOL ;", 1, 0}, {"   w : WORD ;", -1}, {"   b : BOOL ;", 4, 0}}, 6, ""},
        {"BYTE and CHAR on the next whole byte",
         {{"   a : BOOL ;", 0, 0}, {"   c : CHAR ;", -1}, {"   b : BOOL ;", 2, 0}, {"   y : BYTE ;", -1},
          {"   d : BOOL ;", 4, 0}},
         6, ""},
        {"4- and 8-byte types, STRING",
         {{"   r : REAL ;", -1}, {"   a : BOOL ;", 4, 0}, {"   t : DATE_AND_TIME ;", -1}, {"   b : bool ;", 14, 0},
          {"   s : STRING [3] ;", -1}, {"   c : BOOL ;", 21, 0}},
         22, ""},
        {"arrays start and end on words",
         {{"   a : BOOL ;", 0, 0}, {"   f : ARRAY [1 .. 9] OF BOOL ;", -1}, {"   b : BOOL ;", 4, 0},
          {"   g : ARRAY [0..2, 1..2] OF BYTE ;", -1}, {"   c : BOOL ;", 12, 0}},
         14, ""},
        // 20 BOOLs take three bytes, rounded up, and a fourth to the word.
        {"an array of BOOLs over more than two bytes",
         {{"   f : ARRAY[1..20] OF BOOL ;", -1}, {"   b : BOOL ;", 4, 0}, {"   g : ARRAY [0..8] OF BOOL ;", -1},
          {"   c : BOOL ;", 8, 0}},
         10, ""},
        {"the largest DB", {{"   f : ARRAY [1..32767] OF WORD ;", -1}, {"   w : INT ;", -1}}, 65536, ""},
        {"two bytes over it", {{"   f : ARRAY [1..32768] OF WORD ;", -1}, {"   w : INT ;", -1}}, 0,
         "Zeile 2: der DB wäre länger als 65536 Byte"},
        {"attributes, initial values and comments are no type",
         {{"   a { S7_m_c := 'true' } : BOOL := FALSE ; // : INT", 0, 0}, {"   b : BOOL;//", 0, 1}}, 2, ""},
        {"a bare LF ends a line for the PLC",
         {{"   a : BOOL ; //x\n   b : BOOL ;\n   c : INT ;", 0, 0}, {"   d : BOOL ;", 4, 0}}, 6, ""},
        {"a nested STRUCT", {{"   a : BOOL ;", 0, 0}, {"   m : STRUCT", -1}, {"    b : BOOL ;", -1}}, 2,
         "Zeile 2: STRUCT in der Deklaration; die Konvertierung endet an dessen END_STRUCT"},
        {"a UDT", {{"   m : UDT 7 ;", -1}, {"   b : BOOL ;", -1}}, 0,
         "Zeile 1: Typ „UDT 7“ hat hier keine bekannte Länge"},
        {"no declaration", {{"   Stoer_0009 BOOL ; //a", -1}}, 0, "Zeile 1: keine Deklaration „Name : Typ“"},
        {"two on a line", {{"   a : BOOL ; b : BOOL ;", -1}}, 0, "Zeile 1: mehr als eine Deklaration in der Zeile"},
        {"beyond the largest DB", {{"   f : ARRAY [1..32767] OF DINT ;", -1}, {"   b : BOOL ;", -1}}, 131068,
         "Zeile 1: der DB wäre länger als 65536 Byte"},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a fresh layout, because Feed continues from the place the previous lines
        // reached and a fault stays set.
        DbLayout layout;
        std::int64_t lineNo = 0;
        for (const Declared& d : c.lines) {
            // Incremented before the call, so the first line is 1, as the fault texts count. A
            // line with bare LFs inside is still one call: it returns the address of its first
            // BOOL, 0.0, yet the b and c behind it take their room, which puts d on 4.0.
            const auto address = layout.Feed(d.line, ++lineNo);
            // This covers the BOOLs after a fault too: behind the UDT, whose length is unknown, b
            // gets no address.
            if (d.byte < 0) {
                EXPECT_FALSE(address) << d.line;
            } else {
                // ASSERT rather than EXPECT, since the next lines dereference the address.
                ASSERT_TRUE(address) << d.line;
                EXPECT_EQ(address->byte, d.byte) << d.line;
                EXPECT_EQ(address->bit, d.bit) << d.line;
            }
        }
        EXPECT_EQ(layout.Fault(), c.fault);
        if (c.fault.empty())
            EXPECT_EQ(layout.Length(), c.length);
    }
}

// The generator numbers position p with MessageNumber(p); that number is
// the one on the trigger bit of DBX p/8.p%8.
TEST(DbLayout, TriggerBitOfTheGeneratorsPositions)
{
    // The trigger bit is the position byte * 8 + bit with its bit of value 8 flipped. For 3.5 that
    // is 29 xor 8 = 21, for 1249.7 it is 9999 xor 8 = 9991.
    const struct {
        std::int32_t byte, bit, trigger;
    } places[] = {{0, 0, 8}, {0, 7, 15}, {1, 0, 0}, {1, 7, 7}, {2, 0, 24}, {3, 5, 21}, {1249, 7, 9991}};
    for (const auto& p : places)
        EXPECT_EQ(TriggerBitAt(p.byte, p.bit), p.trigger) << p.byte << "." << p.bit;
    // Ties the two routes to a number together for positions 0 to 9999, that is DBX 0.0 to 1249.7.
    // ASSERT stops at the first mismatch instead of reporting thousands.
    for (std::int32_t p = 0; p < 10000; ++p)
        ASSERT_EQ(NumberOfTriggerBit(TriggerBitAt(p / 8, p % 8)), MessageNumber(p)) << p;
}

// The rule from each side, one row per place: DBX byte.bit, its trigger
// bit, the field's number and its position from DBX 0.0.
TEST(DbLayout, TheBitRuleFromEachSide)
{
    // The number is the trigger bit plus one, and the position is byte * 8 + bit. For 3.5:
    // position 29, trigger bit 21, number 22.
    const struct {
        std::int32_t byte, bit, trigger, number, position;
    } rows[] = {
        {0, 0, 8, 9, 0},
        {0, 7, 15, 16, 7},
        {1, 0, 0, 1, 8},
        {1, 7, 7, 8, 15},
        {2, 0, 24, 25, 16},
        {3, 5, 21, 22, 29},
        {1248, 7, 9999, 10000, 9991},
        {1249, 7, 9991, 9992, 9999},
        {8191, 7, 65527, 65528, 65535},     // the last bit of an 8 KiB DB
        {65535, 7, 524279, 524280, 524287},  // the last bit of the longest DB
    };
    // Each row is checked forwards and backwards, so a change to one function that its inverse
    // does not follow fails here.
    for (const auto& r : rows) {
        SCOPED_TRACE(std::to_string(r.byte) + "." + std::to_string(r.bit));
        EXPECT_EQ(TriggerBitAt(r.byte, r.bit), r.trigger);
        const BoolAddress at = AddressOfTriggerBit(r.trigger);
        EXPECT_EQ(at.byte, r.byte);
        EXPECT_EQ(at.bit, r.bit);
        EXPECT_EQ(NumberOfTriggerBit(r.trigger), r.number);
        EXPECT_EQ(TriggerBitOfPosition(r.position), r.trigger);
        EXPECT_EQ(MessageNumber(r.position), r.number);
        EXPECT_EQ(FieldPosition(r.number), r.position);
    }
    // Past 32 bits the rule holds in 64, as the checker counts there.
    const std::int64_t far = std::int64_t{1} << 40;
    // In 2^40 the bit of value 8 is clear, so flipping it adds 8 and the number is far + 9. In far
    // + 8 it is set, so flipping takes it away and leaves far + 1.
    EXPECT_EQ(NumberOfTriggerBit(TriggerBitOfPosition(far)), far + 9);
    EXPECT_EQ(NumberOfTriggerBit(TriggerBitOfPosition(far + 8)), far + 1);
}

TEST(DbLayout, MessageNumberSwapsTheHalvesOfEachSixteen)
{
    // The pairs sit on the edges of the halves: 0 to 7 give 9 to 16, and 8 to 15 give 1 to 8. 9991
    // is 7 within its sixteen, so it becomes 9999 and, plus one, 10000.
    const std::pair<std::int32_t, std::int32_t> cases[] = {
        {0, 9},   {7, 16},  {8, 1},        {15, 8},
        {16, 25}, {23, 32}, {24, 17},      {31, 24},
        {9991, 10000},      {9983, 9976},
        {INT32_MAX, INT32_MAX - 7},
        {INT32_MAX - 8, INT32_MIN},  // (k xor 8) + 1 wraps at the very top
    };
    for (const auto& [k, number] : cases)
        EXPECT_EQ(MessageNumber(k), number) << k;
}

TEST(DbLayout, PositionIsTheInverseOfMessageNumber)
{
    // 20000 is a multiple of 16, so the loop covers whole blocks with both halves of each.
    for (std::int32_t k = 0; k < 20000; ++k)
        ASSERT_EQ(FieldPosition(MessageNumber(k)), k);
    // Fixed values as well, because the loop alone would pass if both functions were wrong in
    // matching ways. The inverse takes one off first and then flips: 25 - 1 = 24, and 24 xor 8 =
    // 16.
    EXPECT_EQ(FieldPosition(9), 0);
    EXPECT_EQ(FieldPosition(1), 8);
    EXPECT_EQ(FieldPosition(25), 16);
}

}  // namespace
}  // namespace velmar::testing
