// The value scanner on buffers, without streams: values, failures and scan
// positions, with the boundaries of each integer width at min, min +- 1,
// max and max +- 1 in decimal and based forms.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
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
            text_io::val_num::scan_literal<Num>(text.data(), 0, static_cast<int>(text.size()) - 1);
        SCOPED_TRACE("input \"" + text + "\"");
        EXPECT_EQ(!scanned.failed(), row.ok);
        // An unsigned 64-bit value above the signed range is compared
        // modulo 2^64, on both sides.
        if (row.ok && !scanned.failed()) {
            EXPECT_EQ(static_cast<std::int64_t>(scanned.value), row.value);
        }
        EXPECT_EQ(scanned.position, row.position);
    }
}

// Rows whose literal the scan uses up whole, value or failure: a scan
// that fails on the range or on overflow has still run to the end of the
// numeral, so the scan position is the text's length either way.
scan_case whole(std::string_view text, bool ok, std::int64_t value = 0) {
    return {text, ok, value, static_cast<int>(text.size())};
}

// ---------------------------------------------------------------------------
// The boundaries of every width, one table for all four: the same rows,
// spelled for each width below, with the expected values taken from the
// width's limits.

// The literal texts at the edges of one width. Integers of 8, 16 and 32
// bits accumulate in 32 bits and 64-bit ones in 64, so the accumulator's
// own limits (2^32 - 1 and 2^64 - 1) are the same texts for the three
// narrower widths.
template <class Num>
struct boundary_texts;

// The limits of the 32-bit accumulator, which the 8-, 16- and 32-bit
// widths share.
struct accumulator_32_texts {
    static constexpr std::string_view accumulator_max = "4294967295",
                                      negative_accumulator_max = "-4294967295",
                                      accumulator_above = "4294967296",
                                      negative_accumulator_above = "-4294967296",
                                      based_accumulator_max = "16#FFFFFFFF#",
                                      based_accumulator_above = "16#100000000#",
                                      power_past_accumulator = "2#1#E32",
                                      negative_power_past_accumulator = "-2#1#E32";
};

template <>
struct boundary_texts<std::int8_t> : accumulator_32_texts {
    static constexpr std::string_view below_max = "126", max = "127", above_max = "128",
                                      plus_max = "+127";
    static constexpr std::string_view above_min = "-127", min = "-128", below_min = "-129";
    static constexpr std::string_view based_max = "16#7F#", based_above_max = "16#80#",
                                      based_min = "-16#80#", based_below_min = "-16#81#",
                                      binary_max = "2#1111111#";
    static constexpr std::string_view largest_power = "2#1#E6", power_above_max = "2#1#E7",
                                      power_min = "-2#1#E7";
    // Well-formed literals that the 32-bit accumulator holds and an 8-bit
    // integer does not, and one that fits after scaling.
    static inline const std::vector<scan_case> particular = {
        {"1E2", GIVES, 100, 3},
        {"300", FAILS, 0, 3},
    };
};

template <>
struct boundary_texts<std::int16_t> : accumulator_32_texts {
    static constexpr std::string_view below_max = "32766", max = "32767", above_max = "32768",
                                      plus_max = "+32767";
    static constexpr std::string_view above_min = "-32767", min = "-32768",
                                      below_min = "-32769";
    static constexpr std::string_view based_max = "16#7FFF#", based_above_max = "16#8000#",
                                      based_min = "-16#8000#", based_below_min = "-16#8001#",
                                      binary_max = "2#111111111111111#";
    static constexpr std::string_view largest_power = "2#1#E14", power_above_max = "2#1#E15",
                                      power_min = "-2#1#E15";
    // 2^16 is no overflow of the accumulator, only of the range.
    static inline const std::vector<scan_case> particular = {
        {"65536", FAILS, 0, 5},
    };
};

template <>
struct boundary_texts<std::int32_t> : accumulator_32_texts {
    static constexpr std::string_view below_max = "2147483646", max = "2147483647",
                                      above_max = "2147483648", plus_max = "+2147483647";
    static constexpr std::string_view above_min = "-2147483647", min = "-2147483648",
                                      below_min = "-2147483649";
    static constexpr std::string_view based_max = "16#7FFFFFFF#",
                                      based_above_max = "16#80000000#",
                                      based_min = "-16#80000000#",
                                      based_below_min = "-16#80000001#",
                                      binary_max = "2#1111111111111111111111111111111#";
    static constexpr std::string_view largest_power = "2#1#E30", power_above_max = "2#1#E31",
                                      power_min = "-2#1#E31";
    // The accumulator holds 2^32 - 1 but the signed range does not; one
    // more overflows the accumulator itself, with either sign.
    static inline const std::vector<scan_case> particular = {
        // The scan runs to the end of the numeral after an overflow.
        {"99999999999", FAILS, 0, 11},
        {"99999999999_9", FAILS, 0, 13},
        {"0", GIVES, 0, 1},
        {"-0", GIVES, 0, 2},
        {"007", GIVES, 7, 3},
        {"00000000000000000000002147483647", GIVES, 2147483647, 32},
        {"2E9", GIVES, 2000000000, 3},
        {"3E9", FAILS, 0, 3},  // 3000000000 fits the accumulator, not the range
        {"5E9", FAILS, 0, 3},  // scaling passes 2^32 - 1
        {"1E10", FAILS, 0, 4},
        {"16#1#E2", GIVES, 256, 7},  // scaled by the base, not by 10
        {"10#1#E2", GIVES, 100, 7},
    };
};

template <>
struct boundary_texts<std::int64_t> {
    static constexpr std::string_view below_max = "9223372036854775806",
                                      max = "9223372036854775807",
                                      above_max = "9223372036854775808",
                                      plus_max = "+9223372036854775807";
    static constexpr std::string_view above_min = "-9223372036854775807",
                                      min = "-9223372036854775808",
                                      below_min = "-9223372036854775809";
    static constexpr std::string_view
        based_max = "16#7FFFFFFFFFFFFFFF#", based_above_max = "16#8000000000000000#",
        based_min = "-16#8000000000000000#", based_below_min = "-16#8000000000000001#",
        binary_max = "2#111111111111111111111111111111111111111111111111111111111111111#";
    static constexpr std::string_view largest_power = "2#1#E62", power_above_max = "2#1#E63",
                                      power_min = "-2#1#E63";
    static constexpr std::string_view accumulator_max = "18446744073709551615",
                                      negative_accumulator_max = "-18446744073709551615",
                                      accumulator_above = "18446744073709551616",
                                      negative_accumulator_above = "-18446744073709551616",
                                      based_accumulator_max = "16#FFFFFFFFFFFFFFFF#",
                                      based_accumulator_above = "16#10000000000000000#",
                                      power_past_accumulator = "2#1#E64",
                                      negative_power_past_accumulator = "-2#1#E64";
    static inline const std::vector<scan_case> particular = {
        // Past 32 bits is no overflow here.
        {"4294967296", GIVES, 4294967296, 10},
        {"-4294967296", GIVES, -4294967296, 11},
        {"1E18", GIVES, 1000000000000000000, 4},
        {"1E19", FAILS, 0, 4},  // 10^19 fits the accumulator, not the range
        {"2E19", FAILS, 0, 4},  // scaling passes 2^64 - 1
        {"17#1#", FAILS, 0, 0},
    };
};

template <class Num>
class scan_width : public testing::Test {};

// The typed tables carry no names of their own: ctest names each test by
// its type, as in scan_width.BoundsInAllForms<short>, where a name given
// here would come out garbled.
using widths = testing::Types<std::int8_t, std::int16_t, std::int32_t, std::int64_t>;
TYPED_TEST_SUITE(scan_width, widths);

TYPED_TEST(scan_width, BoundsInAllForms) {
    using Num = TypeParam;
    using texts = boundary_texts<Num>;
    constexpr std::int64_t max = std::numeric_limits<Num>::max();
    constexpr std::int64_t min = std::numeric_limits<Num>::min();
    constexpr std::int64_t power = std::int64_t{1} << (std::numeric_limits<Num>::digits - 1);
    check_rows<Num>({
        whole(texts::below_max, GIVES, max - 1),
        whole(texts::max, GIVES, max),
        whole(texts::above_max, FAILS),
        whole(texts::plus_max, GIVES, max),
        whole(texts::above_min, GIVES, min + 1),
        whole(texts::min, GIVES, min),
        whole(texts::below_min, FAILS),
        whole(texts::based_max, GIVES, max),
        whole(texts::based_above_max, FAILS),
        whole(texts::based_min, GIVES, min),
        whole(texts::based_below_min, FAILS),
        whole(texts::binary_max, GIVES, max),
        whole(texts::largest_power, GIVES, power),
        whole(texts::power_above_max, FAILS),
        whole(texts::power_min, GIVES, min),
        whole(texts::accumulator_max, FAILS),
        whole(texts::negative_accumulator_max, FAILS),
        whole(texts::accumulator_above, FAILS),
        whole(texts::negative_accumulator_above, FAILS),
        whole(texts::based_accumulator_max, FAILS),
        whole(texts::based_accumulator_above, FAILS),
        whole(texts::power_past_accumulator, FAILS),
        whole(texts::negative_power_past_accumulator, FAILS),
    });
}

TYPED_TEST(scan_width, WhatIsParticularToTheWidth) {
    check_rows<TypeParam>(boundary_texts<TypeParam>::particular);
}

// The unsigned widths: the same forms without a sign, up to 2^N - 1. The
// 32- and 64-bit ones reach their accumulator's own limit, the 8- and
// 16-bit ones stop well below the 32-bit accumulator they share.
template <class Num>
struct unsigned_texts;

template <>
struct unsigned_texts<std::uint8_t> : accumulator_32_texts {
    static constexpr std::string_view below_max = "254", max = "255", above_max = "256",
                                      based_max = "16#FF#", based_above_max = "16#100#",
                                      binary_max = "2#11111111#", largest_power = "2#1#E7",
                                      power_above_max = "2#1#E8";
};

template <>
struct unsigned_texts<std::uint16_t> : accumulator_32_texts {
    static constexpr std::string_view below_max = "65534", max = "65535", above_max = "65536",
                                      based_max = "16#FFFF#", based_above_max = "16#10000#",
                                      binary_max = "2#1111111111111111#",
                                      largest_power = "2#1#E15", power_above_max = "2#1#E16";
};

template <>
struct unsigned_texts<std::uint32_t> : accumulator_32_texts {
    static constexpr std::string_view below_max = "4294967294", max = "4294967295",
                                      above_max = "4294967296", based_max = "16#FFFFFFFF#",
                                      based_above_max = "16#100000000#",
                                      binary_max = "2#11111111111111111111111111111111#",
                                      largest_power = "2#1#E31", power_above_max = "2#1#E32";
};

template <>
struct unsigned_texts<std::uint64_t> : boundary_texts<std::int64_t> {
    static constexpr std::string_view
        below_max = "18446744073709551614", max = "18446744073709551615",
        above_max = "18446744073709551616", based_max = "16#FFFF_FFFF_FFFF_FFFF#",
        based_above_max = "16#1_0000_0000_0000_0000#",
        binary_max = "2#1111111111111111111111111111111111111111111111111111111111111111#",
        largest_power = "2#1#E63", power_above_max = "2#1#E64";
};

template <class Num>
class scan_unsigned_width : public testing::Test {};

using unsigned_widths = testing::Types<std::uint8_t, std::uint16_t, std::uint32_t, std::uint64_t>;
TYPED_TEST_SUITE(scan_unsigned_width, unsigned_widths);

TYPED_TEST(scan_unsigned_width, BoundsInAllForms) {
    using Num = TypeParam;
    using texts = unsigned_texts<Num>;
    constexpr Num max = std::numeric_limits<Num>::max();
    constexpr Num power = Num{1} << (std::numeric_limits<Num>::digits - 1);
    const auto as_row = [](Num value) { return static_cast<std::int64_t>(value); };
    // The accumulator's own limit is the type's only for 32 and 64 bits.
    constexpr bool fills_accumulator = sizeof(Num) >= 4;
    check_rows<Num>({
        whole("0", GIVES, 0),
        whole("0E99", GIVES, 0),
        whole(texts::below_max, GIVES, as_row(max - 1)),
        whole(texts::max, GIVES, as_row(max)),
        whole(texts::above_max, FAILS),
        whole(texts::based_max, GIVES, as_row(max)),
        whole(texts::based_above_max, FAILS),
        whole(texts::binary_max, GIVES, as_row(max)),
        whole(texts::largest_power, GIVES, as_row(power)),
        whole(texts::power_above_max, FAILS),
        whole(texts::accumulator_max, fills_accumulator, fills_accumulator ? as_row(max) : 0),
        whole(texts::accumulator_above, FAILS),
        whole(texts::based_accumulator_max, fills_accumulator, fills_accumulator ? as_row(max) : 0),
        whole(texts::based_accumulator_above, FAILS),
        whole(texts::power_past_accumulator, FAILS),
        // No sign, not even one that would change nothing: the scan fails
        // on it, where it stands.
        {"+1", FAILS, 0, 0},
        {"-0", FAILS, 0, 0},
        {texts::negative_accumulator_max, FAILS, 0, 0},
        {"  -1", FAILS, 0, 2},
        {"  7", GIVES, 7, 3},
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
        {"2#102#", FAILS, 0, 4},  // at the first digit not below the base
        {"8#9#", FAILS, 0, 2},
        {"1#0#", FAILS, 0, 0},    // base 1, at the base
        {"17#1#", FAILS, 0, 0},   // base 17
        {"0#0#", FAILS, 0, 0},
        {"8#1_9#", FAILS, 0, 4},  // the digit, not the underscore before it
        {"17#1", FAILS, 0, 0},    // the base comes before the missing mark
        // A bad base with no based digit after it still fails.
        {"17#G", FAILS, 0, 0},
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
        const auto scanned = text_io::val_uns::scan_raw_unsigned<Unsigned>(
            text.data(), 0, static_cast<int>(text.size()) - 1);
        SCOPED_TRACE("input \"" + text + "\"");
        EXPECT_EQ(!scanned.failed(), row.ok);
        if (row.ok && !scanned.failed()) {
            EXPECT_EQ(static_cast<std::uint64_t>(scanned.value), row.value);
        }
    }
}

// The limits of each accumulator, one table for both: 2^N - 1 in decimal,
// hexadecimal and base 3 (whose last step lies between the two limits of
// the accumulation), 2^(N-1) by scaling, and one past each.
template <class Unsigned>
struct accumulator_texts;

template <>
struct accumulator_texts<std::uint32_t> {
    static constexpr std::string_view max = "4294967295", above_max = "4294967296",
                                      hex_max = "16#FFFFFFFF#", hex_above_max = "16#100000000#",
                                      base3_max = "3#102002022201221111210#",
                                      base3_above_max = "3#102002022201221111211#",
                                      top_bit = "2#1#E31", power_above_max = "2#1#E32";
    // The decimal step at each limit: 429496728 * 10 + digit never
    // overflows, 429496729 * 10 + digit only past 5, 429496730 * 10 always.
    static inline const std::vector<raw_case> particular = {
        {"429496728", GIVES, 429496728},
        {"4294967289", GIVES, 4294967289},  // from 429496728 by plain multiply
        {"4294967290", GIVES, 4294967290},  // from exactly 429496729
        {"4294967299", FAILS, 0},           // wraps to 3, below 429496729
        {"4294967300", FAILS, 0},           // 429496730 is above the limit
        {"10#4294967295#", GIVES, 4294967295},
        {"10#4294967296#", FAILS, 0},
        {"7#211301422353#", GIVES, 4294967295},
        {"4294967295E0", GIVES, 4294967295},
        {"4294967295E1", FAILS, 0},
    };
};

template <>
struct accumulator_texts<std::uint64_t> {
    static constexpr std::string_view
        max = "18446744073709551615", above_max = "18446744073709551616",
        hex_max = "16#FFFFFFFFFFFFFFFF#", hex_above_max = "16#10000000000000000#",
        base3_max = "3#11112220022122120101211020120210210211220#",
        base3_above_max = "3#11112220022122120101211020120210210211221#",
        top_bit = "2#1#E63", power_above_max = "2#1#E64";
    static inline const std::vector<raw_case> particular = {
        {"18446744073709551620", FAILS, 0},
    };
};

template <class Unsigned>
class scan_accumulator : public testing::Test {};

using accumulators = testing::Types<std::uint32_t, std::uint64_t>;
TYPED_TEST_SUITE(scan_accumulator, accumulators);

TYPED_TEST(scan_accumulator, HoldsItsMaxAndNoMore) {
    using Unsigned = TypeParam;
    using texts = accumulator_texts<Unsigned>;
    constexpr std::uint64_t max = std::numeric_limits<Unsigned>::max();
    constexpr std::uint64_t top_bit = std::uint64_t{1}
                                      << (std::numeric_limits<Unsigned>::digits - 1);
    check_raw<Unsigned>({
        {texts::max, GIVES, max},
        {texts::above_max, FAILS, 0},  // wraps to 0, below the limit
        {texts::hex_max, GIVES, max},
        {texts::hex_above_max, FAILS, 0},
        {texts::base3_max, GIVES, max},
        {texts::base3_above_max, FAILS, 0},
        {texts::top_bit, GIVES, top_bit},
        {texts::power_above_max, FAILS, 0},
    });
    check_raw<Unsigned>(texts::particular);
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
        const auto scanned = text_io::val_util::scan_exponent(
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
    const auto scanned = text_io::val_int::scan_integer<std::int32_t>(text.data(), 2, 4);
    ASSERT_FALSE(scanned.failed());
    EXPECT_EQ(scanned.value, 42);
    EXPECT_EQ(scanned.position, 5);

    const std::string sign_only = "-5";
    EXPECT_TRUE(text_io::val_int::scan_integer<std::int32_t>(sign_only.data(), 0, 0).failed());
}

// A literal whose first digits were valued as they were read is scanned
// from where they end, with their value, and gives what the scan of the
// whole text gives: the same value, status and position, for every width.
// The digits are overwritten in the copy given to it, so a scan that read
// them would show.
template <class Num>
void check_valued_scans_agree() {
    const std::vector<std::string> texts = {
        "12#",      "12_",       "-12_3",    "1_000",     "16#FF#",     "-16#80#",
        "2#102#",   "17#1#",     "7#",       "1E3",       "2#1#E7",     "1E-1",
        "255#1#",   "99#1#",     "+5##",     "300_1",     "4294967295_0", "12345678901234567890_1",
        "9223372036854775807_9", "18446744073709551615#"};
    for (const std::string& text : texts) {
        SCOPED_TRACE("\"" + text + "\" for " + std::to_string(sizeof(Num) * 8) + " bits" +
                     (std::is_signed_v<Num> ? " signed" : " unsigned"));
        const bool sign = text[0] == '+' || text[0] == '-';
        const int start = sign ? 1 : 0;
        int end = start;
        std::uint64_t magnitude = 0;
        bool valued = true;
        while (end < static_cast<int>(text.size()) && text[end] >= '0' && text[end] <= '9') {
            if (magnitude > (std::numeric_limits<std::uint64_t>::max() - 9) / 10)
                valued = false;
            magnitude = magnitude * 10 + static_cast<unsigned>(text[end] - '0');
            ++end;
        }
        if (!valued || !text_io::val_uns::holds<text_io::val_uns::accumulator_of<Num>>(magnitude))
            continue;
        const int max = static_cast<int>(text.size()) - 1;
        const auto whole = text_io::val_num::scan_literal<Num>(text.data(), 0, max);
        std::string hidden = text;
        for (int index = start; index < end; ++index)
            hidden[static_cast<std::size_t>(index)] = '?';
        const auto valued_scan = text_io::val_num::scan_literal_valued<Num>(
            hidden.data(), max, sign, text[0] == '-', {end, magnitude});
        EXPECT_EQ(valued_scan.status, whole.status);
        EXPECT_EQ(valued_scan.position, whole.position);
        if (!whole.failed()) {
            EXPECT_EQ(valued_scan.value, whole.value);
        }
    }
}

TEST(ScanValued, AgreesWithTheScanOfTheWholeText) {
    check_valued_scans_agree<std::int8_t>();
    check_valued_scans_agree<std::int32_t>();
    check_valued_scans_agree<std::int64_t>();
    check_valued_scans_agree<std::uint8_t>();
    check_valued_scans_agree<std::uint32_t>();
    check_valued_scans_agree<unsigned long long>();
}

// The sign step on its own: where the number starts and where it leaves the
// scan position.
TEST(ScanSign, SpacesAndSign) {
    const std::string text = "  -5";
    const auto sign = text_io::val_util::scan_sign(text.data(), 0, 3);
    ASSERT_FALSE(sign.failed());
    EXPECT_TRUE(sign.value.minus);
    EXPECT_EQ(sign.value.start, 2);
    EXPECT_EQ(sign.position, 3);

    const auto plus = text_io::val_util::scan_sign("+5", 0, 1);
    ASSERT_FALSE(plus.failed());
    EXPECT_FALSE(plus.value.minus);
    EXPECT_EQ(plus.position, 1);
}

}  // namespace
