// The characters of an integer literal: the table of digit values that the
// loaders and the value scanner both classify characters with, and the
// marks. Part of val_util, the scanner's utilities, as the names say; a
// header of its own so that the loaders need not take the scanner with it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace text_io::val_util {

// The value given to every character that is not an extended digit. It is at
// or above 16, the largest base, so one test `value >= base` rejects both a
// character that is no digit at all and a digit too large for the base:
// "G" and "9" in base 8 fail the same comparison.
inline constexpr std::uint8_t not_a_digit = 16;

// digit_values[c]: 0..9 for "0".."9", 10..15 for "A".."F" and "a".."f",
// not_a_digit for everything else.
inline constexpr std::array<std::uint8_t, 256> digit_values = [] {
    std::array<std::uint8_t, 256> values{};
    for (auto& value : values)
        value = not_a_digit;
    for (int c = '0'; c <= '9'; ++c)
        values[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(c - '0');
    for (int c = 'A'; c <= 'F'; ++c) {
        values[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(c - 'A' + 10);
        values[static_cast<std::size_t>(c - 'A' + 'a')] = static_cast<std::uint8_t>(c - 'A' + 10);
    }
    return values;
}();

// Takes a character of a loaded text; gives its digit value, not_a_digit
// when it has none.
constexpr std::uint8_t digit_value(char c) {
    return digit_values[static_cast<unsigned char>(c)];
}

// Takes a character code as the platform read gives it: 0..255, or -1 at
// end of input. The end-of-input value becomes 255 on the way into the
// table, and 255 is no digit, so one look-up also classifies the end of
// input without a test of its own.
constexpr std::uint8_t code_digit_value(int code) {
    return digit_values[static_cast<unsigned char>(code)];
}

constexpr bool is_decimal_digit(char c) { return digit_value(c) < 10; }

// The marks a based literal opens and closes with; both ends use the same one.
constexpr bool is_base_mark(char c) { return c == '#' || c == ':'; }

// Takes the value of 19 decimal digits and a 20th digit; true when the 20
// digits stay within 64 bits, as only the unsigned 64 bits have room for:
// at most 1844674407370955161 before it, and then a digit up to 5. The
// reads that value a plain literal as they pass it take such a digit on
// the way, and leave any other to the scanner.
constexpr bool twentieth_digit_fits(std::uint64_t magnitude, unsigned digit) {
    constexpr std::uint64_t largest = std::numeric_limits<std::uint64_t>::max();
    constexpr std::uint64_t last_before = largest / 10;
    return digit <= 9 &&
           (magnitude < last_before || (magnitude == last_before && digit <= largest % 10));
}

}  // namespace text_io::val_util
