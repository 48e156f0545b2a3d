// The image builders on buffers, without streams. Every image is built in
// the middle of a buffer filled with guard bytes, so a write before the
// image position or past the image's end shows.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <utility>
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

// Each builder on its own: its arguments go straight to it, and what it
// wrote comes back with the guard bytes checked. Which builder a put uses
// is put's affair, tested through put itself (test_put.cpp).
template <class Num>
std::string unpadded(Num value) {
    return built([&](char* buffer, int position) {
        return text_io::img_int::set_image_integer<Num>(value, buffer, position);
    }, "set_image_integer of " + std::to_string(value));
}

template <class Num>
std::string in_width(Num value, int width) {
    return built([&](char* buffer, int position) {
        return text_io::img_wiu::set_image_width_integer<Num>(value, width, buffer, position);
    }, "set_image_width_integer of " + std::to_string(value) + " width " + std::to_string(width));
}

template <class Num>
std::string based(Num value, int base, int width) {
    return built([&](char* buffer, int position) {
        return text_io::img_biu::set_image_based_integer<Num>(value, base, width, buffer, position);
    }, "set_image_based_integer of " + std::to_string(value) + " base " + std::to_string(base) +
           " width " + std::to_string(width));
}

// The 32-bit images of each builder.
TEST(Image, Int32Unpadded) {
    const std::vector<std::pair<std::int32_t, std::string>> rows = {
        {0, "0"},
        {7, "7"},
        {-5, "-5"},
        {2147483647, "2147483647"},
        {-2147483648, "-2147483648"},
    };
    for (const auto& [value, expected] : rows)
        EXPECT_EQ(unpadded(value), expected);
}

struct width_case {
    std::int32_t value;
    int width;
    std::string expected;
};

TEST(Image, Int32InAWidth) {
    const std::vector<width_case> rows = {
        {3, 2, " 3"},
        {10, 2, "10"},
        {123, 2, "123"},
        {-5, 2, "-5"},
        {-5, 4, "  -5"},
        {-5, 1, "-5"},
        {42, 11, "         42"},
        {-2147483648, 11, "-2147483648"},
        {-2147483648, 13, "  -2147483648"},
        {-2147483648, 1, "-2147483648"},
        {0, 1, "0"},
        {0, 0, "0"},
    };
    for (const width_case& row : rows)
        EXPECT_EQ(in_width(row.value, row.width), row.expected);
}

struct based_case {
    std::int32_t value;
    int base;
    int width;
    std::string expected;
};

TEST(Image, Int32Based) {
    const std::vector<based_case> rows = {
        {255, 16, 0, "16#FF#"},
        {255, 16, 8, "  16#FF#"},
        {-255, 16, 8, " -16#FF#"},
        {-255, 16, 0, "-16#FF#"},
        {5, 2, 0, "2#101#"},
        {10, 8, 0, "8#12#"},
        {0, 16, 0, "16#0#"},
        {100, 11, 0, "11#91#"},
        {255, 10, 0, "10#255#"},
        {2147483647, 2, 0, "2#1111111111111111111111111111111#"},
        {-2147483648, 16, 0, "-16#80000000#"},
        {-2147483648, 2, 0, "-2#10000000000000000000000000000000#"},
        {-1, 16, 0, "-16#1#"},
        {-1, 16, 3, "-16#1#"},
    };
    for (const based_case& row : rows)
        EXPECT_EQ(based(row.value, row.base, row.width), row.expected);
}

// Every width's extremes: the magnitude of the most negative value is
// exact in the unsigned type of the same width.
TEST(Image, ExtremesOfEveryWidth) {
    using int8_limits = std::numeric_limits<std::int8_t>;
    using int16_limits = std::numeric_limits<std::int16_t>;
    using int64_limits = std::numeric_limits<std::int64_t>;
    EXPECT_EQ(unpadded<std::int8_t>(int8_limits::min()), "-128");
    EXPECT_EQ(in_width<std::int8_t>(int8_limits::max(), 5), "  127");
    EXPECT_EQ(based<std::int8_t>(int8_limits::min(), 2, 0), "-2#10000000#");
    EXPECT_EQ(in_width<std::int16_t>(int16_limits::min(), 8), "  -32768");
    EXPECT_EQ(based<std::int16_t>(int16_limits::min(), 16, 0), "-16#8000#");
    EXPECT_EQ(unpadded<std::int64_t>(int64_limits::min()), "-9223372036854775808");
    EXPECT_EQ(unpadded<std::int64_t>(int64_limits::max()), "9223372036854775807");
    EXPECT_EQ(based<std::int64_t>(int64_limits::min(), 2, 0),
              "-2#1" + std::string(63, '0') + "#");
    EXPECT_EQ(based<std::int64_t>(int64_limits::max(), 16, 0), "16#7FFFFFFFFFFFFFFF#");
}

// Decimal images on both sides of every power of ten, where the number of
// digits changes: 10^k - 1 is k nines, 10^k a one and k zeros, in every
// width that holds them, unpadded and in a field one wider.
TEST(Image, EveryDigitCount) {
    std::uint64_t power = 1;
    for (int zeros = 0; zeros <= 19; ++zeros, power *= 10) {
        const std::string ten_to_the = std::string("1").append(static_cast<std::size_t>(zeros), '0');
        const std::string nines(static_cast<std::size_t>(zeros), '9');
        const int width = zeros + 3;
        if (power <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            const auto value = static_cast<std::int64_t>(power);
            EXPECT_EQ(unpadded<std::int64_t>(value), ten_to_the);
            EXPECT_EQ(unpadded<std::int64_t>(-value), "-" + ten_to_the);
            EXPECT_EQ(in_width<std::int64_t>(-value, width), " -" + ten_to_the);
        }
        if (zeros > 0 &&
            power - 1 <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            const auto value = static_cast<std::int64_t>(power - 1);
            EXPECT_EQ(unpadded<std::int64_t>(value), nines);
            EXPECT_EQ(unpadded<std::int64_t>(-value), "-" + nines);
            EXPECT_EQ(in_width<std::int64_t>(value, width), "   " + nines);
        }
        if (power <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
            const auto value = static_cast<std::int32_t>(power);
            EXPECT_EQ(unpadded<std::int32_t>(value), ten_to_the);
            EXPECT_EQ(unpadded<std::int32_t>(-value), "-" + ten_to_the);
            EXPECT_EQ(unpadded<std::int32_t>(value - 1), zeros > 0 ? nines : "0");
            EXPECT_EQ(unpadded<std::int32_t>(1 - value),
                      zeros > 0 ? "-" + nines : std::string("0"));
        }
    }
    EXPECT_EQ(unpadded<std::int16_t>(9999), "9999");
    EXPECT_EQ(unpadded<std::int16_t>(-10000), "-10000");
    EXPECT_EQ(unpadded<std::int8_t>(-100), "-100");
    EXPECT_EQ(in_width<std::int8_t>(99, 4), "  99");
}

// The widest field: 255 characters exactly, sign directly before the digits.
TEST(Image, WidestField) {
    EXPECT_EQ(in_width<std::int32_t>(-7, 255), std::string(253, ' ') + "-7");
    EXPECT_EQ(based<std::int32_t>(-7, 8, 255), std::string(250, ' ') + "-8#7#");
}

}  // namespace
