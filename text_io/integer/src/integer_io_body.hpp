// The bodies of get and put shared by every integer type's public face:
// the parameter checks, and get's turning of an unscannable literal into
// DATA_ERROR.
#pragma once

#include <string_view>

#include "failures/failure.hpp"
#include "failures/raise.hpp"
#include "integer_aux.hpp"

namespace integer_io_body {

using text_io::file_type;

// CONSTRAINT_ERROR for a width outside 0..255 or a base outside 2..16:
// the raises behind check_width and check_base, out of line.
[[noreturn]] void raise_width_out_of_range();
[[noreturn]] void raise_base_out_of_range();

// A field width lies in 0..255 and a base in 2..16; the load and image
// buffers are sized by those bounds, so a value outside is refused before
// anything is read or written, as the caller's fault: CONSTRAINT_ERROR,
// which get does not convert.
inline void check_width(int width) {
    if (width < 0 || width > generic_aux::field_last) [[unlikely]]
        raise_width_out_of_range();
}

inline void check_base(int base) {
    if (base < 2 || base > 16) [[unlikely]]
        raise_base_out_of_range();
}

// Reads with get_int into `item`, assigned only when the read succeeds;
// says whether it did. A CONSTRAINT_ERROR from the read (a page, line or
// column counted past its largest value) is handled here and fails the
// read, nothing of it carried over; every other failure passes through
// unchanged. Out of line, so that get's own frame, from which a failed
// read is raised, has no handler for the unwinder to consult on its way
// to the caller's.
template <class Num>
[[gnu::noinline]] bool read_int(file_type file, int width, Num& item) {
    try {
        const val_util::scan_result<Num> read = integer_aux::get_int<Num>(file, width);
        if (read.failed())
            return false;
        item = read.value;
        return true;
    } catch (const failures::failure_of<failures::CONSTRAINT_ERROR>&) {
    }
    return false;
}

// Takes a file, the item, a width and the message that the type's get
// gives a literal it cannot take. Reads with read_int. A literal that does
// not scan, or a read that counted past a counter's largest value, raises
// DATA_ERROR with `data_error_message`, once, here.
template <class Num>
void get(file_type file, Num& item, int width, std::string_view data_error_message) {
    check_width(width);
    if (!read_int<Num>(file, width, item))
        failures::raise_failure(failures::DATA_ERROR, data_error_message);
}

// Takes a file, the item, a width and a base; writes the image with put_int.
template <class Num>
void put(file_type file, Num item, int width, int base) {
    check_width(width);
    check_base(base);
    integer_aux::put_int<Num>(file, item, width, base);
}

}  // namespace integer_io_body
