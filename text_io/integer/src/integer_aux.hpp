// One read or one write of an integer: the loaders, the scanner and the
// checks driven in order, or an image built and written.
#pragma once

#include <cstdint>
#include <string_view>
#include <type_traits>

#include "generic_aux.hpp"
#include "image_based.hpp"
#include "image_integer.hpp"
#include "image_width.hpp"
#include "load_integer.hpp"
#include "scan_integer.hpp"

namespace integer_aux {

using text_io::file_type;

// Takes the load buffer, stop, the scan position where the number starts
// and the width of the read. Scans the loaded text and checks that the
// scan used the field. Gives the value, or a failed status for text that
// does not scan or does not fit Num; raises DATA_ERROR "a-tigeau:59" /
// "a-tigeau:64" from the end-of-field check. Out of line: a plain decimal
// literal, the common case, never needs it.
template <class Num>
[[gnu::noinline]] val_util::scan_result<Num> scan_loaded(const generic_aux::load_buffer& buffer,
                                                         int stop, int position, int width) {
    const val_util::scan_result<Num> scanned =
        val_int::scan_integer<Num>(buffer.text, position, stop - 1);
    if (!scanned.failed())
        generic_aux::check_end_of_field(buffer, stop, scanned.position, width);
    return scanned;
}

// Takes a file and a width 0..255. Loads one literal (width 0) or one field
// (width above 0), scans it and checks that the scan used the field. Gives
// the value, or a failed status for a literal that does not scan, that
// does not fit Num, or that is longer than the 255 characters of the load
// buffer: the public get turns that status into its DATA_ERROR. Raises
// DATA_ERROR "a-tigeau:59" / "a-tigeau:64" from the end-of-field check,
// END_ERROR "a-tigeau:452" for an empty field, and whatever the loaders
// raise. Always inline in get, so that the value of a plain literal goes
// from load_integer to the item without a call or a copy between.
template <class Num>
[[gnu::always_inline]] inline val_util::scan_result<Num> get_int(file_type file, int width) {
    generic_aux::load_buffer buffer;
    if (width != 0) {
        int stop = 0;
        generic_aux::load_width(file, width, buffer, stop);
        return scan_loaded<Num>(buffer, stop, generic_aux::string_skip(buffer.text, stop), width);
    }
    plain_decimal literal;
    const int stop = load_integer(file, buffer, 0, literal);
    if (literal.plain) [[likely]]
        return val_int::signed_value<Num>(literal.minus, literal.magnitude, stop);
    // All of an overlong literal is consumed, but what the buffer holds is
    // not the literal (see store_char): refuse it as unscannable.
    if (buffer.overflowed)
        return val_util::scan_failed<Num>(stop);
    return scan_loaded<Num>(buffer, stop, 0, 0);
}

// Takes a file, a value, a width 0..255 and a base 2..16. Builds the image
// in a field (decimal in the width for base 10, based otherwise) and
// writes it with put_item. Out of line: the unpadded decimal image, the
// common case, needs none of its room.
template <class Num>
[[gnu::noinline]] void put_int_in_field(file_type file, Num item, int width, int base) {
    // Room for max(width, longest image); a width is at most 255 and the
    // longest image, base 2 of 64 bits with sign, 68 characters.
    char image[generic_aux::field_last];
    const int length = base == 10 ? img_wiu::set_image_width_integer(item, width, image, 0)
                                  : img_biu::set_image_based_integer(item, base, width, image, 0);
    generic_aux::put_item(file, std::string_view(image, static_cast<std::size_t>(length)));
}

// Takes a file, a value, a width 0..255 and a base 2..16. Builds the image
// (decimal and unpadded for base 10 and width 0, decimal in the width for
// base 10, based otherwise) and writes it with put_item, which raises what
// check_on_one_line and the text layer's put raise.
template <class Num>
void put_int(file_type file, Num item, int width, int base) {
    if (base != 10 || width != 0) {
        put_int_in_field(file, item, width, base);
        return;
    }
    // Room for the sign and every decimal digit of the magnitude.
    char image[1 + img_util::max_digits<std::make_unsigned_t<Num>>];
    const int length = img_int::set_image_integer(item, image, 0);
    generic_aux::put_item(file, std::string_view(image, static_cast<std::size_t>(length)));
}

}  // namespace integer_aux
