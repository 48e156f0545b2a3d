// The digits of a magnitude, written backwards from the end of where they
// go, the way every image builder starts.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace img_util {

// Longest digit run of an unsigned magnitude of the given type: base 2 uses
// one digit per bit.
template <class Unsigned>
inline constexpr int max_digits = std::numeric_limits<Unsigned>::digits;

// Takes a magnitude, a base 2..16 and the end of a buffer with room for
// max_digits<Unsigned> characters before it. Writes the digits, most
// significant first, so that the last one lies just before `end`; letters
// are upper case. Gives the number of digits, at least 1 ("0" for zero).
template <class Unsigned>
constexpr int write_digits_backwards(Unsigned magnitude, Unsigned base, char* end) {
    static_assert(std::is_unsigned_v<Unsigned>);
    constexpr char digit_chars[] = "0123456789ABCDEF";
    char* first = end;
    do {
        *--first = digit_chars[magnitude % base];
        magnitude = static_cast<Unsigned>(magnitude / base);
    } while (magnitude != 0);
    return static_cast<int>(end - first);
}

// The decimal images of 0..99 as two digits each, "00" to "99": the pair
// for n is digit_pairs[2 * n] and digit_pairs[2 * n + 1]. A decimal image
// is written two digits per division by 100, half the divisions of one
// digit at a time.
inline constexpr std::array<char, 200> digit_pairs = [] {
    std::array<char, 200> pairs{};
    for (std::size_t n = 0; n < 100; ++n) {
        pairs[2 * n] = static_cast<char>('0' + n / 10);
        pairs[2 * n + 1] = static_cast<char>('0' + n % 10);
    }
    return pairs;
}();

// 10^0 .. 10^19: every power of ten that 64 bits hold.
inline constexpr std::array<std::uint64_t, 20> powers_of_ten = [] {
    std::array<std::uint64_t, 20> powers{};
    std::uint64_t power = 1;
    for (std::uint64_t& entry : powers) {
        entry = power;
        power *= 10;
    }
    return powers;
}();

// Takes a magnitude; gives the number of its decimal digits, 1 for 0, so
// that a builder knows where the last digit goes before it writes any.
// From the bit width b of the magnitude, (b * 1233) >> 12 (1233 / 4096 is
// just above log10(2)) is the number of digits or one less, and one
// comparison with a power of ten tells which. Worked: 99 has b = 7 and
// guess 2, and 99 < 10^2, so 2 digits; 100 has b = 7 and guess 2, and
// 100 >= 10^2, so 3 digits. Zero counts as one, the digit count of 1.
template <class Unsigned>
constexpr int decimal_digit_count(Unsigned magnitude) {
    static_assert(std::is_unsigned_v<Unsigned> && sizeof(Unsigned) <= sizeof(std::uint64_t));
    const std::uint64_t counted = std::uint64_t{magnitude} | 1u;
    const int guess = (static_cast<int>(std::bit_width(counted)) * 1233) >> 12;
    return guess + (counted >= powers_of_ten[static_cast<std::size_t>(guess)] ? 1 : 0);
}

// Takes a magnitude, the place of its first decimal digit and the number
// of its digits, decimal_digit_count(magnitude); writes the digits there,
// two at a time from the least significant. The one or two leading digits
// left at the end are placed without a test of which it is, since half of
// all values have each: the pair of what is left goes to the first place,
// then its last digit to the last leading place, which for a single
// leading digit is the first place again. Worked: 123 leaves 1 after one
// step, so "0" and then "1" go to the first place, before "23".
template <class Unsigned>
constexpr void write_decimal(Unsigned magnitude, char* first, int digits) {
    static_assert(std::is_unsigned_v<Unsigned>);
    char* end = first + digits;
    while (magnitude >= 100) {
        const std::size_t pair = static_cast<std::size_t>(magnitude % 100) * 2;
        magnitude = static_cast<Unsigned>(magnitude / 100);
        *--end = digit_pairs[pair + 1];
        *--end = digit_pairs[pair];
    }
    const std::size_t pair = static_cast<std::size_t>(magnitude) * 2;
    const int leading = 2 - (digits & 1);
    first[0] = digit_pairs[pair];
    first[leading - 1] = digit_pairs[pair + 1];
}

// The magnitude of a signed value as the unsigned type of its width, exact
// for the most negative value: -2147483648 gives 2147483648.
template <class Num>
constexpr std::make_unsigned_t<Num> magnitude_of(Num value) {
    using Unsigned = std::make_unsigned_t<Num>;
    return value < 0 ? static_cast<Unsigned>(Unsigned{0} - static_cast<Unsigned>(value))
                     : static_cast<Unsigned>(value);
}

// Takes an image that was built after one blank at `blank`; replaces the
// blank just before the first non-blank with "-", so the sign stands
// directly before the digits whatever padding came first.
constexpr void place_minus(char* image, int blank) {
    int first = blank + 1;
    while (image[first] == ' ')
        ++first;
    image[first - 1] = '-';
}

// Takes an image position, a width, the number of characters of the image
// proper and where they lie; writes `padding = width - used` blanks when
// positive, then the characters. Gives the new image position.
constexpr int pad_and_copy(char* image, int position, int width, const char* from, int used) {
    for (int padding = width - used; padding > 0; --padding)
        image[position++] = ' ';
    for (int i = 0; i < used; ++i)
        image[position++] = from[i];
    return position;
}

}  // namespace img_util
