// The digits of a magnitude, written backwards into the end of a stack
// buffer, the way every image builder starts.
#pragma once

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
