// The image builders on buffers, without streams. Every image is built in
// the middle of a buffer filled with guard bytes, so a write before the
// image position or past the image's end shows.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "image_builders.hpp"

namespace {

constexpr char guard = '\x7f';
constexpr int lead = 8;  // guard bytes before the image position
constexpr int room = 300;

// Runs `build(buffer, position)` with the image position at `lead`, after
// characters already there; gives the image written, and fails the test if
// any guard byte around it changed or the new position does not end it.
template <class Build>
std::string built(Build build, const std::string& label) {
    std::vector<char> buffer(room, guard);
    const int end = build(buffer.data(), lead);
    SCOPED_TRACE(label);
    EXPECT_GE(end, lead);
    EXPECT_LE(end, room);
    for (int i = 0; i < lead; ++i)
        EXPECT_EQ(buffer[static_cast<std::size_t>(i)], guard) << "guard byte " << i;
    for (int i = end; i < room; ++i)
        EXPECT_EQ(buffer[static_cast<std::size_t>(i)], guard) << "guard byte " << i;
    return std::string(buffer.data() + lead, buffer.data() + end);
}

// The image that put_int's choice of builder gives: unpadded decimal for
// base 10 and width 0, decimal in the width for base 10, based otherwise.
template <class Num>
std::string image_of(Num value, int width, int base) {
    return built(
        [&](char* buffer, int position) {
            if (base == 10 && width == 0)
                return img_int::set_image_integer<Num>(value, buffer, position);
            if (base == 10)
                return img_wiu::set_image_width_integer<Num>(value, width, buffer, position);
            return img_biu::set_image_based_integer<Num>(value, base, width, buffer, position);
        },
        "value " + std::to_string(value) + " width " + std::to_string(width) + " base " +
            std::to_string(base));
}

struct image_case {
    std::int64_t value;
    int width;
    int base;
    std::string expected;
};

// The 32-bit images: unpadded, in a width, and based.
TEST(Image, Int32Table) {
    const std::vector<image_case> rows = {
        // base 10, width 0: set_image_integer
        {0, 0, 10, "0"},
        {7, 0, 10, "7"},
        {-5, 0, 10, "-5"},
        {2147483647, 0, 10, "2147483647"},
        {-2147483648, 0, 10, "-2147483648"},
        // base 10, width above 0: set_image_width_integer
        {3, 2, 10, " 3"},
        {10, 2, 10, "10"},
        {123, 2, 10, "123"},
        {-5, 2, 10, "-5"},
        {-5, 4, 10, "  -5"},
        {-5, 1, 10, "-5"},
        {42, 11, 10, "         42"},
        {-2147483648, 11, 10, "-2147483648"},
        {-2147483648, 13, 10, "  -2147483648"},
        {-2147483648, 1, 10, "-2147483648"},
        {0, 1, 10, "0"},
        // other bases: set_image_based_integer
        {255, 0, 16, "16#FF#"},
        {255, 8, 16, "  16#FF#"},
        {-255, 8, 16, " -16#FF#"},
        {-255, 0, 16, "-16#FF#"},
        {5, 0, 2, "2#101#"},
        {10, 0, 8, "8#12#"},
        {0, 0, 16, "16#0#"},
        {100, 0, 11, "11#91#"},
        {2147483647, 0, 2, "2#1111111111111111111111111111111#"},
        {-2147483648, 0, 16, "-16#80000000#"},
        {-2147483648, 0, 2, "-2#10000000000000000000000000000000#"},
        {-1, 0, 16, "-16#1#"},
        {-1, 3, 16, "-16#1#"},
    };
    for (const image_case& row : rows) {
        EXPECT_EQ(image_of<std::int32_t>(static_cast<std::int32_t>(row.value), row.width,
                                         row.base),
                  row.expected)
            << "value " << row.value << " width " << row.width << " base " << row.base;
    }
}

// Every width's extremes: the magnitude of the most negative value is
// exact in the unsigned type of the same width.
TEST(Image, ExtremesOfEveryWidth) {
    using int8_limits = std::numeric_limits<std::int8_t>;
    using int16_limits = std::numeric_limits<std::int16_t>;
    using int64_limits = std::numeric_limits<std::int64_t>;
    EXPECT_EQ(image_of<std::int8_t>(int8_limits::min(), 0, 10), "-128");
    EXPECT_EQ(image_of<std::int8_t>(int8_limits::max(), 5, 10), "  127");
    EXPECT_EQ(image_of<std::int8_t>(int8_limits::min(), 0, 2), "-2#10000000#");
    EXPECT_EQ(image_of<std::int16_t>(int16_limits::min(), 8, 10), "  -32768");
    EXPECT_EQ(image_of<std::int16_t>(int16_limits::min(), 0, 16), "-16#8000#");
    EXPECT_EQ(image_of<std::int64_t>(int64_limits::min(), 0, 10), "-9223372036854775808");
    EXPECT_EQ(image_of<std::int64_t>(int64_limits::max(), 0, 10), "9223372036854775807");
    EXPECT_EQ(image_of<std::int64_t>(int64_limits::min(), 0, 2),
              "-2#1" + std::string(63, '0') + "#");
    EXPECT_EQ(image_of<std::int64_t>(int64_limits::max(), 0, 16), "16#7FFFFFFFFFFFFFFF#");
}

// Decimal images on both sides of every power of ten, where the number of
// digits changes: 10^k - 1 is k nines, 10^k a one and k zeros, in every
// width that holds them, unpadded and in a field one wider.
TEST(Image, EveryDigitCount) {
    std::uint64_t power = 1;
    for (int zeros = 0; zeros <= 19; ++zeros, power *= 10) {
        const std::string ten_to_the = "1" + std::string(static_cast<std::size_t>(zeros), '0');
        const std::string nines(static_cast<std::size_t>(zeros), '9');
        const int width = zeros + 3;
        if (power <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            const auto value = static_cast<std::int64_t>(power);
            EXPECT_EQ(image_of<std::int64_t>(value, 0, 10), ten_to_the);
            EXPECT_EQ(image_of<std::int64_t>(-value, 0, 10), "-" + ten_to_the);
            EXPECT_EQ(image_of<std::int64_t>(-value, width, 10), " -" + ten_to_the);
        }
        if (zeros > 0 &&
            power - 1 <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            const auto value = static_cast<std::int64_t>(power - 1);
            EXPECT_EQ(image_of<std::int64_t>(value, 0, 10), nines);
            EXPECT_EQ(image_of<std::int64_t>(-value, 0, 10), "-" + nines);
            EXPECT_EQ(image_of<std::int64_t>(value, width, 10), "   " + nines);
        }
        if (power <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
            const auto value = static_cast<std::int32_t>(power);
            EXPECT_EQ(image_of<std::int32_t>(value, 0, 10), ten_to_the);
            EXPECT_EQ(image_of<std::int32_t>(-value, 0, 10), "-" + ten_to_the);
            EXPECT_EQ(image_of<std::int32_t>(value - 1, 0, 10), zeros > 0 ? nines : "0");
            EXPECT_EQ(image_of<std::int32_t>(1 - value, 0, 10),
                      zeros > 0 ? "-" + nines : std::string("0"));
        }
    }
    EXPECT_EQ(image_of<std::int16_t>(9999, 0, 10), "9999");
    EXPECT_EQ(image_of<std::int16_t>(-10000, 0, 10), "-10000");
    EXPECT_EQ(image_of<std::int8_t>(-100, 0, 10), "-100");
    EXPECT_EQ(image_of<std::int8_t>(99, 4, 10), "  99");
}

// The widest field: 255 characters exactly, sign directly before the digits.
TEST(Image, WidestField) {
    EXPECT_EQ(image_of<std::int32_t>(-7, 255, 10), std::string(253, ' ') + "-7");
    EXPECT_EQ(image_of<std::int32_t>(-7, 255, 8), std::string(250, ' ') + "-8#7#");
}

}  // namespace
