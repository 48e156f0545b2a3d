// The decimal image of a signed integer with no padding.
#pragma once

#include <type_traits>

#include "image_digits.hpp"

namespace img_int {

// Takes a value, an image buffer and an image position. Writes "-" for a
// negative value, then the decimal digits, after the position; a
// non-negative value gets no leading blank. Gives the new image position.
// The buffer must have room for the sign and max_digits of the magnitude.
// The magnitude is exact for the most negative value, so -2147483648 has
// the image "-2147483648".
template <class Num>
constexpr int set_image_integer(Num value, char* image, int position) {
    using Unsigned = std::make_unsigned_t<Num>;
    const Unsigned magnitude = img_util::magnitude_of(value);
    // The "-" is written whatever the sign and kept only for a negative
    // value; otherwise the first digit goes over it. A test instead would
    // be mispredicted for half of all values.
    image[position] = '-';
    position += value < 0 ? 1 : 0;
    const int digits = img_util::decimal_digit_count(magnitude);
    img_util::write_decimal(magnitude, image + position, digits);
    return position + digits;
}

}  // namespace img_int
