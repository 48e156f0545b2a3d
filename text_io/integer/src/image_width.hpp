// Decimal images right-aligned in a field width.
#pragma once

#include <type_traits>

#include "image_digits.hpp"

namespace img_wiu {

// Takes a magnitude, a width, an image buffer and an image position. Writes
// the decimal digits after the position, with blanks in front when fewer
// than `width`; a longer image is written whole, never cut. Gives the new
// image position.
template <class Unsigned>
constexpr int set_image_width_unsigned(Unsigned value, int width, char* image, int position) {
    const int used = img_util::decimal_digit_count(value);
    for (int padding = width - used; padding > 0; --padding)
        image[position++] = ' ';
    img_util::write_decimal(value, image + position, used);
    return position + used;
}

// Takes a value, a width, an image buffer and an image position. Writes the
// decimal image right-aligned in `width`, with the "-" of a negative value
// directly before its digits: -5 in width 4 is "  -5". Gives the new image
// position.
template <class Num>
constexpr int set_image_width_integer(Num value, int width, char* image, int position) {
    using Unsigned = std::make_unsigned_t<Num>;
    if (value >= 0)
        return set_image_width_unsigned<Unsigned>(static_cast<Unsigned>(value), width, image,
                                                  position);
    // A blank held for the sign, then the magnitude in the rest of the field.
    const int blank = position;
    image[position++] = ' ';
    position = set_image_width_unsigned<Unsigned>(img_util::magnitude_of(value), width - 1,
                                                  image, position);
    img_util::place_minus(image, blank);
    return position;
}

}  // namespace img_wiu
