// One read or one write of an integer: the loaders, the scanner and the
// checks driven in order, or an image built and written.
#pragma once

#include <string_view>

#include "generic_aux.hpp"
#include "image_based.hpp"
#include "image_integer.hpp"
#include "image_width.hpp"
#include "scan_integer.hpp"

namespace integer_aux {

using text_io::file_type;

// Takes a file, the load buffer and the load position (0). Passes over
// blanks and line marks, then loads [sign] digits, and only after digits a
// based part (mark, extended digits, the same mark again) and an exponent
// part (mark, [sign], digits). The first character that cannot continue
// the literal is pushed back. Gives the new load position, stop. Raises as
// load_skip and the loaders do.
int load_integer(file_type file, generic_aux::load_buffer& buffer, int position);

// CONSTRAINT_ERROR for loaded text that is no acceptable literal of the
// type: the failure the public get turns into its DATA_ERROR.
[[noreturn]] void raise_scan_failure();

// Takes a file and a width 0..255. Loads one literal (width 0) or one field
// (width above 0), scans it and checks that the scan used the field. Gives
// the value. Raises CONSTRAINT_ERROR for a literal that does not scan,
// that does not fit Num, or that is longer than the 255 characters of the
// load buffer; DATA_ERROR "a-tigeau:59" / "a-tigeau:64" from the
// end-of-field check; END_ERROR "a-tigeau:452" for an empty field; and
// whatever the loaders raise.
template <class Num>
Num get_int(file_type file, int width) {
    generic_aux::load_buffer buffer;
    int stop = 0;
    int position = 0;
    if (width != 0) {
        generic_aux::load_width(file, width, buffer, stop);
        position = generic_aux::string_skip(buffer.text, stop);
    } else {
        stop = load_integer(file, buffer, 0);
        // All of an overlong literal is consumed, but what the buffer holds
        // is not the literal (see store_char): refuse it as unscannable.
        if (buffer.overflowed)
            raise_scan_failure();
    }
    const val_util::scan_result<Num> scanned =
        val_int::scan_integer<Num>(buffer.text, position, stop - 1);
    if (scanned.failed())
        raise_scan_failure();
    generic_aux::check_end_of_field(buffer, stop, scanned.position, width);
    return scanned.value;
}

// Takes a file, a value, a width 0..255 and a base 2..16. Builds the image
// (decimal and unpadded for base 10 and width 0, decimal in the width for
// base 10, based otherwise) and writes it with put_item, which raises what
// check_on_one_line and the text layer's put raise.
template <class Num>
void put_int(file_type file, Num item, int width, int base) {
    // Room for max(width, longest image); a width is at most 255 and the
    // longest image, base 2 of 64 bits with sign, 68 characters.
    char image[generic_aux::field_last];
    int length = 0;
    if (base == 10 && width == 0)
        length = img_int::set_image_integer(item, image, 0);
    else if (base == 10)
        length = img_wiu::set_image_width_integer(item, width, image, 0);
    else
        length = img_biu::set_image_based_integer(item, base, width, image, 0);
    generic_aux::put_item(file, std::string_view(image, static_cast<std::size_t>(length)));
}

}  // namespace integer_aux
