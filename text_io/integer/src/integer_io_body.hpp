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

// A field width lies in 0..255 and a base in 2..16; the load and image
// buffers are sized by those bounds, so a value outside is refused before
// anything is read or written, as the caller's fault: CONSTRAINT_ERROR,
// which get does not convert.
void check_width(int width);
void check_base(int base);

// Takes a file, the item, a width and the message that the type's get
// gives a literal it cannot take. Reads with get_int; `item` is assigned
// only when the read succeeds. A CONSTRAINT_ERROR from the read becomes
// DATA_ERROR with `data_error_message`, nothing of it carried over; every
// other failure passes through unchanged.
template <class Num>
void get(file_type file, Num& item, int width, std::string_view data_error_message) {
    check_width(width);
    try {
        item = integer_aux::get_int<Num>(file, width);
    } catch (failures::failure_of<failures::CONSTRAINT_ERROR>& taken) {
        const failures::handler_body body(taken);
        failures::raise_failure(failures::DATA_ERROR, data_error_message);
    }
}

// Takes a file, the item, a width and a base; writes the image with put_int.
template <class Num>
void put(file_type file, Num item, int width, int base) {
    check_width(width);
    check_base(base);
    integer_aux::put_int<Num>(file, item, width, base);
}

}  // namespace integer_io_body
