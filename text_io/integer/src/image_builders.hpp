// The image builders: a value turned into its text, in place, with no
// stream and no raise. Its four parts:
//
//   img_util  the builders' utilities: the digits of a magnitude, and
//             set_image, the one engine that lays out every image: padding,
//             sign, base, digits, marks;
//   img_int   the plain image of a signed value, set_image_integer:
//             decimal, unpadded;
//   img_wiu   the image in a width, of a signed or an unsigned value,
//             set_image_width_integer: decimal, right-aligned;
//   img_biu   the based image, of a signed or an unsigned value,
//             set_image_based_integer: B#digits#, right-aligned in a width.
//
// Each builder writes into an image buffer starting at an image position
// and gives the new image position, the index after its last character.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace text_io::img_util {

// ---------------------------------------------------------------------------
// Digits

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

// Takes a magnitude and a base 2..16; gives the number of its digits in
// that base, at least 1 ("0" for zero).
template <class Unsigned>
constexpr int digit_count(Unsigned magnitude, unsigned base) {
    if (base == 10)
        return decimal_digit_count(magnitude);
    int count = 1;
    for (; magnitude >= base; magnitude = static_cast<Unsigned>(magnitude / base))
        ++count;
    return count;
}

// Takes a magnitude, a base 2..16, the place of its first digit and
// digit_count(magnitude, base); writes the digits there, most significant
// first, upper-case letters for 10..15.
template <class Unsigned>
constexpr void write_digits(Unsigned magnitude, unsigned base, char* first, int digits) {
    static_assert(std::is_unsigned_v<Unsigned>);
    if (base == 10) {
        write_decimal(magnitude, first, digits);
        return;
    }
    constexpr char digit_chars[] = "0123456789ABCDEF";
    char* end = first + digits;
    do {
        *--end = digit_chars[magnitude % base];
        magnitude = static_cast<Unsigned>(magnitude / base);
    } while (end != first);
}

// Whether a value is below zero; false for every value of an unsigned type,
// without a comparison that is always false.
template <class Num>
constexpr bool is_negative(Num value) {
    if constexpr (std::is_signed_v<Num>)
        return value < 0;
    else
        return false;
}

// The magnitude of a value as the unsigned type of its width, exact for the
// most negative value: -2147483648 gives 2147483648. An unsigned value is
// its own magnitude.
template <class Num>
constexpr std::make_unsigned_t<Num> magnitude_of(Num value) {
    using Unsigned = std::make_unsigned_t<Num>;
    return is_negative(value) ? static_cast<Unsigned>(Unsigned{0} - static_cast<Unsigned>(value))
                              : static_cast<Unsigned>(value);
}

// ---------------------------------------------------------------------------
// The engine

// How the digits of an image are shown: in which base, and whether the base
// is shown with them, B#digits#, or the digits stand alone (decimal only).
struct image_form {
    unsigned base;
    bool shows_base;
};

inline constexpr image_form decimal_form{10, false};

constexpr image_form based_form(int base) { return {static_cast<unsigned>(base), true}; }

// The longest image of a magnitude of Unsigned, padding aside: "-", the base
// (two digits at most) and "#", one digit per bit (base 2), "#". An image
// buffer has room for max(width, longest_image) after the image position.
template <class Unsigned>
inline constexpr int longest_image = 1 + 2 + 1 + std::numeric_limits<Unsigned>::digits + 1;

// Takes a magnitude, whether the value is negative and the form; gives the
// length of its image without padding: "-" for a negative value, for a
// based form the base and two marks, and the digits. A writer that must
// know whether the image fits its room asks this before building it.
template <class Unsigned>
constexpr int image_length(Unsigned magnitude, bool minus, image_form form) {
    const int digits = digit_count(magnitude, form.base);
    const int base_digits = form.shows_base ? decimal_digit_count(form.base) : 0;
    const int marks = form.shows_base ? 2 : 0;
    return (minus ? 1 : 0) + base_digits + marks + digits;
}

// Takes a magnitude, whether the value is negative, the form, a width 0..255,
// an image buffer and an image position. Writes after the position, in this
// order: `padding` blanks; "-" for a negative value; for a based form the
// base in decimal and "#"; the digits, most significant first; for a based
// form "#". Gives the new image position.
//
// Everything but the padding is `used` characters, counted before anything
// is written, and padding = width - used when positive: the image is right-
// aligned in the width, and one longer than the width is written whole,
// never cut. The parts are then filled from the end of the image back to the
// padding. Worked: -255 in base 16, width 8: used = 1 ("-") + 3 ("16#") +
// 2 ("FF") + 1 ("#") = 7, padding 1, " -16#FF#"; 123 in base 10, width 2:
// used 3, no padding, "123". The "-" therefore always stands directly before
// the base or the digits, with the blanks in front of it.
template <class Unsigned>
constexpr int set_image(Unsigned magnitude, bool minus, image_form form, int width, char* image,
                        int position) {
    static_assert(std::is_unsigned_v<Unsigned>);
    const int digits = digit_count(magnitude, form.base);
    const int base_digits = form.shows_base ? decimal_digit_count(form.base) : 0;
    const int used = image_length(magnitude, minus, form);
    const int padding = width > used ? width - used : 0;

    char* const start = image + position;
    char* first = start + padding + used;
    // The "-" is written at its place whatever the sign; without a sign the
    // first character after it goes over it. A test instead would be
    // mispredicted for half of all values.
    start[padding] = '-';
    if (form.shows_base)
        *--first = '#';
    first -= digits;
    write_digits(magnitude, form.base, first, digits);
    if (form.shows_base) {
        *--first = '#';
        first -= base_digits;
        write_decimal(form.base, first, base_digits);
    }
    for (int blank = 0; blank < padding; ++blank)
        start[blank] = ' ';
    return position + padding + used;
}

}  // namespace text_io::img_util

namespace text_io::img_int {

// Takes a value, an image buffer and an image position. Writes "-" for a
// negative value, then the decimal digits; a non-negative value gets no
// leading blank. Gives the new image position. The magnitude is exact for
// the most negative value, so -2147483648 has the image "-2147483648".
template <class Num>
constexpr int set_image_integer(Num value, char* image, int position) {
    return img_util::set_image(img_util::magnitude_of(value), value < 0, img_util::decimal_form,
                               0, image, position);
}

}  // namespace text_io::img_int

namespace text_io::img_wiu {

// Takes a magnitude, a width, an image buffer and an image position. Writes
// the decimal digits right-aligned in `width`. Gives the new image position.
// The put of an unsigned integer writes its decimal images with it.
template <class Unsigned>
constexpr int set_image_width_unsigned(Unsigned value, int width, char* image, int position) {
    return img_util::set_image(value, false, img_util::decimal_form, width, image, position);
}

// Takes a value, a width, an image buffer and an image position. Writes the
// decimal image right-aligned in `width`, with the "-" of a negative value
// directly before its digits: -5 in width 4 is "  -5". Gives the new image
// position.
template <class Num>
constexpr int set_image_width_integer(Num value, int width, char* image, int position) {
    return img_util::set_image(img_util::magnitude_of(value), value < 0, img_util::decimal_form,
                               width, image, position);
}

}  // namespace text_io::img_wiu

namespace text_io::img_biu {

// Takes a magnitude, a base 2..16, a width, an image buffer and an image
// position. Writes the base in decimal, "#", the digits in that base and
// "#", right-aligned in `width`: 255 in base 16, width 8 is "  16#FF#".
// Gives the new image position. The put of an unsigned integer writes its
// based images with it.
template <class Unsigned>
constexpr int set_image_based_unsigned(Unsigned value, int base, int width, char* image,
                                       int position) {
    return img_util::set_image(value, false, img_util::based_form(base), width, image, position);
}

// Takes a value, a base 2..16, a width, an image buffer and an image
// position. Writes the based image right-aligned in `width`, with the "-"
// of a negative value directly before the base: -255 in base 16, width 8 is
// " -16#FF#". Gives the new image position.
template <class Num>
constexpr int set_image_based_integer(Num value, int base, int width, char* image, int position) {
    return img_util::set_image(img_util::magnitude_of(value), value < 0,
                               img_util::based_form(base), width, image, position);
}

}  // namespace text_io::img_biu
