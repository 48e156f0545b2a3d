// The decimal image of a signed integer with no padding.
#pragma once

#include <type_traits>

#include "image_digits.hpp"

namespace img_int {

// Takes a value, an image buffer and an image position. Writes "-" for a
// negative value, then the decimal digits, after the position; a
// non-negative value gets no leading blank. Gives the new image position.
// The buffer must have room for the sign and max_digits of the magnitude.
template <class Num>
constexpr int set_image_integer(Num value, char* image, int position) {
    using Unsigned = std::make_unsigned_t<Num>;
    if (value < 0)
        image[position++] = '-';
    char digits[img_util::max_digits<Unsigned>];
    char* const end = digits + sizeof digits;
    const int used = img_util::write_digits_backwards<Unsigned>(img_util::magnitude_of(value),
                                                                Unsigned{10}, end);
    return img_util::pad_and_copy(image, position, 0, end - used, used);
}

}  // namespace img_int
