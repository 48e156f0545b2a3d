// Based images, B#digits#, right-aligned in a field width.
#pragma once

#include <type_traits>

#include "image_digits.hpp"

namespace img_biu {

// Longest based image of a magnitude: two digits of base, two marks, and
// one digit per bit in base 2.
template <class Unsigned>
inline constexpr int max_based_image = img_util::max_digits<Unsigned> + 4;

// Takes a magnitude, a base 2..16, a width, an image buffer and an image
// position. Writes the base in decimal, "#", the digits in that base (upper
// case letters) and "#", with blanks in front when shorter than `width`:
// 255 in base 16, width 8 is "  16#FF#". Gives the new image position.
template <class Unsigned>
constexpr int set_image_based_unsigned(Unsigned value, int base, int width, char* image,
                                       int position) {
    char scratch[max_based_image<Unsigned>];
    char* const end = scratch + sizeof scratch;
    char* first = end;
    *--first = '#';
    first -= img_util::write_digits_backwards<Unsigned>(value, static_cast<Unsigned>(base), first);
    *--first = '#';
    // A base of 10 or more is the digit 1 and the base's last decimal digit.
    if (base >= 10) {
        *--first = static_cast<char>('0' + base - 10);
        *--first = '1';
    } else {
        *--first = static_cast<char>('0' + base);
    }
    return img_util::pad_and_copy(image, position, width, first, static_cast<int>(end - first));
}

// Takes a value, a base 2..16, a width, an image buffer and an image
// position. Writes the based image right-aligned in `width`, with the "-"
// of a negative value directly before the base: -255 in base 16, width 8 is
// " -16#FF#". Gives the new image position.
template <class Num>
constexpr int set_image_based_integer(Num value, int base, int width, char* image, int position) {
    using Unsigned = std::make_unsigned_t<Num>;
    if (value >= 0)
        return set_image_based_unsigned<Unsigned>(static_cast<Unsigned>(value), base, width,
                                                  image, position);
    const int blank = position;
    image[position++] = ' ';
    position = set_image_based_unsigned<Unsigned>(img_util::magnitude_of(value), base, width - 1,
                                                  image, position);
    img_util::place_minus(image, blank);
    return position;
}

}  // namespace img_biu
