// The value scanner on buffers, without streams: values, failures and scan
// positions, with the boundaries of each integer width at min, min +- 1,
// max and max +- 1 in decimal and based forms.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "value_scanner.hpp"

namespace {

// One row: the loaded text, whether it scans, the value, and the scan
// position afterwards (index from 0; on failure, where the scan gave up).
struct scan_case {
    std::string_view text;
    bool ok;
    std::int64_t value;
    int position;
};

constexpr bool FAILS = false;
constexpr bool GIVES = true;

// Scans the whole text, as a read with width 0 does: from index 0 with max
// at its last character.
template <class Num>
void check_rows(const std::vector<scan_case>& rows) {
    for (const scan_case& row : rows) {
        const std::string text(row.text);
        const auto scanned =
            val_int::scan_integer<Num>(text.data(), 0, static_cast<int>(text.size()) - 1);
        SCOPED_TRACE("input \"" + text + "\"");
        EXPECT_EQ(!scanned.failed(), row.ok);
        if (row.ok && !scanned.failed()) {
            EXPECT_EQ(static_cast<std::int64_t>(scanned.value), row.value);
        }
        EXPECT_EQ(scanned.position, row.position);
    }
}

constexpr std::int64_t int32_max = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t int32_min = std::numeric_limits<std::int32_t>::min();

TEST(ScanInteger, Int32DecimalBoundaries) {
    check_rows<std::int32_t>({
        {"2147483646", GIVES, int32_max - 1, 10},
        {"2147483647", GIVES, int32_max, 10},
        {"2147483648", FAILS, 0, 10},
        {"-2147483647", GIVES, int32_min + 1, 11},
        {"-2147483648", GIVES, int32_min, 11},
        {"-2147483649", FAILS, 0, 11},
        {"+2147483647", GIVES, int32_max, 11},
        // The accumulator holds 2^32 - 1 but the signed range does not.
        {"4294967295", FAILS, 0, 10},
        {"-4294967295", FAILS, 0, 11},
        // One more overflows the accumulator itself, with either sign.
        {"4294967296", FAILS, 0, 10},
        {"-4294967296", FAILS, 0, 11},
        // The scan runs to the end of the numeral after an overflow.
        {"99999999999", FAILS, 0, 11},
        {"99999999999_9", FAILS, 0, 13},
        {"0", GIVES, 0, 1},
        {"-0", GIVES, 0, 2},
        {"007", GIVES, 7, 3},
        {"00000000000000000000002147483647", GIVES, int32_max, 32},
    });
}

TEST(ScanInteger, Int32BasedAndExponentBoundaries) {
    check_rows<std::int32_t>({
        {"16#7FFFFFFF#", GIVES, int32_max, 12},
        {"16#80000000#", FAILS, 0, 12},
        {"-16#80000000#", GIVES, int32_min, 13},
        {"-16#80000001#", FAILS, 0, 13},
        {"16#FFFFFFFF#", FAILS, 0, 12},
        {"16#100000000#", FAILS, 0, 13},
        {"2#1111111111111111111111111111111#", GIVES, int32_max, 34},
        {"2#1#E30", GIVES, 1 << 30, 7},
        {"2#1#E31", FAILS, 0, 7},
        {"-2#1#E31", GIVES, int32_min, 8},
        {"2#1#E32", FAILS, 0, 7},
        {"-2#1#E32", FAILS, 0, 8},
        {"2E9", GIVES, 2000000000, 3},
        {"3E9", FAILS, 0, 3},   // 3000000000 fits the accumulator, not the range
        {"5E9", FAILS, 0, 3},   // scaling passes 2^32 - 1
        {"1E10", FAILS, 0, 4},
        {"16#1#E2", GIVES, 256, 7},  // scaled by the base, not by 10
        {"10#1#E2", GIVES, 100, 7},
    });
}

TEST(ScanInteger, LiteralForms) {
    check_rows<std::int32_t>({
        {"12", GIVES, 12, 2},
        {"12abc", GIVES, 12, 2},
        {"12 34", GIVES, 12, 2},
        {"   42", GIVES, 42, 5},
        {"1_000", GIVES, 1000, 5},
        {"16#FF#", GIVES, 255, 6},
        {"16:ff:", GIVES, 255, 6},
        {"16#F_F#", GIVES, 255, 7},
        {"2#101#", GIVES, 5, 6},
        {"1E3", GIVES, 1000, 3},
        {"1e+3", GIVES, 1000, 4},
        {"1E1_0", FAILS, 0, 5},
        {"2#1#E3", GIVES, 8, 6},
        {"0E5", GIVES, 0, 3},
        {"0x10", GIVES, 0, 1},
        // Unused text the end-of-field check will find.
        {"1E-1", GIVES, 1, 1},
        {"1E", GIVES, 1, 1},
        {"1E+", GIVES, 1, 1},
        {"16#", GIVES, 16, 2},
        {"5##", GIVES, 5, 1},
        // No extended digit where one is expected: not based after all,
        // the base number is the value and the scan stays on the mark.
        {"16#_F#", GIVES, 16, 2},
        {"16#FG#", GIVES, 16, 2},
        // Failures.
        {"", FAILS, 0, 0},
        {"   ", FAILS, 0, 3},
        {"+", FAILS, 0, 0},
        {"-", FAILS, 0, 0},
        {"-x", FAILS, 0, 0},
        {"- 5", FAILS, 0, 0},
        {"\t12", FAILS, 0, 0},  // only spaces are passed over here
        {"abc", FAILS, 0, 0},
        {"1__0", FAILS, 0, 2},
        {"12_", FAILS, 0, 3},
        // A mark other than the opening one is no based digit: not based.
        {"16#FF:", GIVES, 16, 2},
        {"16#FF", FAILS, 0, 5},  // no closing mark: past max
        {"16#F__F#", FAILS, 0, 5},
        {"2#102#", FAILS, 0, 6},  // a digit not below the base
        {"8#9#", FAILS, 0, 4},
        {"1#0#", FAILS, 0, 4},    // base 1
        {"17#1#", FAILS, 0, 5},   // base 17
        {"0#0#", FAILS, 0, 4},
        // A bad base with no based digit after it still fails.
        {"17#G", FAILS, 0, 2},
    });
}

TEST(ScanInteger, LongExponents) {
    check_rows<std::int32_t>({
        {"1E0000000000000000000000001", GIVES, 10, 27},
        {"0E99", GIVES, 0, 4},
        {"0E99999999999999999999", GIVES, 0, 22},
        {"1E99999999999999999999", FAILS, 0, 22},
        {"0E2147483647", GIVES, 0, 12},
        {"1E2147483647", FAILS, 0, 12},
    });
}

TEST(ScanInteger, Int8Boundaries) {
    check_rows<std::int8_t>({
        {"126", GIVES, 126, 3},
        {"127", GIVES, 127, 3},
        {"128", FAILS, 0, 3},
        {"-127", GIVES, -127, 4},
        {"-128", GIVES, -128, 4},
        {"-129", FAILS, 0, 4},
        {"16#7F#", GIVES, 127, 6},
        {"16#80#", FAILS, 0, 6},
        {"-16#80#", GIVES, -128, 7},
        {"2#1#E7", FAILS, 0, 6},
        {"-2#1#E7", GIVES, -128, 7},
        {"1E2", GIVES, 100, 3},
        {"300", FAILS, 0, 3},
        {"4294967295", FAILS, 0, 10},
        {"4294967296", FAILS, 0, 10},
    });
}

TEST(ScanInteger, Int16Boundaries) {
    check_rows<std::int16_t>({
        {"32766", GIVES, 32766, 5},
        {"32767", GIVES, 32767, 5},
        {"32768", FAILS, 0, 5},
        {"-32767", GIVES, -32767, 6},
        {"-32768", GIVES, -32768, 6},
        {"-32769", FAILS, 0, 6},
        {"16#7FFF#", GIVES, 32767, 8},
        {"16#8000#", FAILS, 0, 8},
        {"-16#8000#", GIVES, -32768, 9},
        {"-2#1#E15", GIVES, -32768, 8},
        {"2#1#E15", FAILS, 0, 7},
        {"65536", FAILS, 0, 5},
    });
}

TEST(ScanInteger, Int64Boundaries) {
    constexpr std::int64_t max = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t min = std::numeric_limits<std::int64_t>::min();
    check_rows<std::int64_t>({
        {"9223372036854775806", GIVES, max - 1, 19},
        {"9223372036854775807", GIVES, max, 19},
        {"9223372036854775808", FAILS, 0, 19},
        {"-9223372036854775807", GIVES, min + 1, 20},
        {"-9223372036854775808", GIVES, min, 20},
        {"-9223372036854775809", FAILS, 0, 20},
        {"18446744073709551615", FAILS, 0, 20},
        {"18446744073709551616", FAILS, 0, 20},
        {"-18446744073709551616", FAILS, 0, 21},
        // Past 32 bits is no overflow here.
        {"4294967296", GIVES, 4294967296, 10},
        {"-4294967296", GIVES, -4294967296, 11},
        {"16#7FFFFFFFFFFFFFFF#", GIVES, max, 20},
        {"16#8000000000000000#", FAILS, 0, 20},
        {"-16#8000000000000000#", GIVES, min, 21},
        {"16#FFFFFFFFFFFFFFFF#", FAILS, 0, 20},
        {"16#10000000000000000#", FAILS, 0, 21},
        {"2#1#E62", GIVES, std::int64_t{1} << 62, 7},
        {"2#1#E63", FAILS, 0, 7},
        {"-2#1#E63", GIVES, min, 8},
        {"2#1#E64", FAILS, 0, 7},
        {"1E18", GIVES, 1000000000000000000, 4},
        {"1E19", FAILS, 0, 4},  // 10^19 fits the accumulator, not the range
        {"2E19", FAILS, 0, 4},  // scaling passes 2^64 - 1
        {"17#1#", FAILS, 0, 5},
    });
}

// The accumulator on its own, at the exact limits of each step.
struct raw_case {
    std::string_view text;
    bool ok;
    std::uint64_t value;
};

template <class Unsigned>
void check_raw(const std::vector<raw_case>& rows) {
    for (const raw_case& row : rows) {
        const std::string text(row.text);
        const auto scanned = val_uns::scan_raw_unsigned<Unsigned>(
            text.data(), 0, static_cast<int>(text.size()) - 1);
        SCOPED_TRACE("input \"" + text + "\"");
        EXPECT_EQ(!scanned.failed(), row.ok);
        if (row.ok && !scanned.failed()) {
            EXPECT_EQ(static_cast<std::uint64_t>(scanned.value), row.value);
        }
    }
}

TEST(ScanRawUnsigned, ThirtyTwoBitLimits) {
    check_raw<std::uint32_t>({
        {"429496728", GIVES, 429496728},
        {"4294967289", GIVES, 4294967289},  // from 429496728 by plain multiply
        {"4294967290", GIVES, 4294967290},  // from exactly 429496729
        {"4294967295", GIVES, 4294967295},
        {"4294967296", FAILS, 0},           // wraps to 0, below 429496729
        {"4294967299", FAILS, 0},
        {"4294967300", FAILS, 0},           // 429496730 is above the limit
        {"16#FFFFFFFF#", GIVES, 4294967295},
        {"16#100000000#", FAILS, 0},
        {"10#4294967295#", GIVES, 4294967295},
        {"10#4294967296#", FAILS, 0},
        // Base 3 has a step between the limits: 1431655765 * 3 + digit.
        {"3#102002022201221111210#", GIVES, 4294967295},
        {"3#102002022201221111211#", FAILS, 0},
        {"7#211301422353#", GIVES, 4294967295},
        {"2#1#E31", GIVES, 2147483648},
        {"2#1#E32", FAILS, 0},
        {"4294967295E0", GIVES, 4294967295},
        {"4294967295E1", FAILS, 0},
    });
}

TEST(ScanRawUnsigned, SixtyFourBitLimits) {
    check_raw<std::uint64_t>({
        {"18446744073709551615", GIVES, 18446744073709551615u},
        {"18446744073709551616", FAILS, 0},
        {"18446744073709551620", FAILS, 0},
        {"16#FFFFFFFFFFFFFFFF#", GIVES, 18446744073709551615u},
        {"16#10000000000000000#", FAILS, 0},
        {"3#11112220022122120101211020120210210211220#", GIVES, 18446744073709551615u},
        {"2#1#E63", GIVES, std::uint64_t{1} << 63},
        {"2#1#E64", FAILS, 0},
    });
}

// The exponent step on its own: what it gives and where it leaves the scan
// position, for integers and for reals.
struct exponent_case {
    std::string_view text;
    bool real;
    bool ok;
    std::int32_t exponent;
    int position;
};

TEST(ScanExponent, MarksSignsAndDigits) {
    const std::vector<exponent_case> rows = {
        {"E5", false, GIVES, 5, 2},
        {"e5", false, GIVES, 5, 2},
        {"E+5", false, GIVES, 5, 3},
        {"E-5", false, GIVES, 0, 0},   // an integer has no negative exponent
        {"E-5", true, GIVES, -5, 3},
        {"E-", true, GIVES, 0, 0},
        {"E+", false, GIVES, 0, 0},
        {"E", false, GIVES, 0, 0},
        {"Ex", false, GIVES, 0, 0},
        {"E+x", false, GIVES, 0, 0},
        {"X5", false, GIVES, 0, 0},
        {"E1_0x", false, GIVES, 10, 4},
        {"E1__0", false, FAILS, 0, 3},
        {"E1_", false, FAILS, 0, 3},
        // Digits are added while the running value is at most 214748363.
        {"E2147483639", false, GIVES, 2147483639, 11},
        {"E2147483649", false, GIVES, 214748364, 11},
        {"E99999999999999", false, GIVES, 999999999, 15},
    };
    for (const exponent_case& row : rows) {
        const std::string text(row.text);
        const auto scanned = val_util::scan_exponent(
            text.data(), 0, static_cast<int>(text.size()) - 1, row.real);
        SCOPED_TRACE("input \"" + text + "\"" + (row.real ? " (real)" : ""));
        EXPECT_EQ(!scanned.failed(), row.ok);
        if (row.ok) {
            EXPECT_EQ(scanned.value, row.exponent);
        }
        EXPECT_EQ(scanned.position, row.position);
    }
}

// Scanning inside a longer text: from a given position, up to a given max,
// so nothing past max is looked at.
TEST(ScanInteger, StaysWithinPositionAndMax) {
    const std::string text = "xx 42#99";
    const auto scanned = val_int::scan_integer<std::int32_t>(text.data(), 2, 4);
    ASSERT_FALSE(scanned.failed());
    EXPECT_EQ(scanned.value, 42);
    EXPECT_EQ(scanned.position, 5);

    const std::string sign_only = "-5";
    EXPECT_TRUE(val_int::scan_integer<std::int32_t>(sign_only.data(), 0, 0).failed());
}

// The sign step on its own: where the number starts and where it leaves the
// scan position.
TEST(ScanSign, SpacesAndSign) {
    const std::string text = "  -5";
    const auto sign = val_util::scan_sign(text.data(), 0, 3);
    ASSERT_FALSE(sign.failed());
    EXPECT_TRUE(sign.value.minus);
    EXPECT_EQ(sign.value.start, 2);
    EXPECT_EQ(sign.position, 3);

    const auto plus = val_util::scan_sign("+5", 0, 1);
    ASSERT_FALSE(plus.failed());
    EXPECT_FALSE(plus.value.minus);
    EXPECT_EQ(plus.position, 1);
}

}  // namespace
