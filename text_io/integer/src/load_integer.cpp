// Loading one integer literal, and the failure of one that cannot be taken.
#include "failures/raise.hpp"
#include "integer_aux.hpp"

namespace integer_aux {

int load_integer(file_type file, generic_aux::load_buffer& buffer, int position) {
    generic_aux::load_skip(file);
    generic_aux::load(file, buffer, position, '+', '-');

    bool loaded = false;
    generic_aux::load_digits(file, buffer, position, loaded);
    if (!loaded)
        return position;

    generic_aux::load(file, buffer, position, '#', ':', loaded);
    if (loaded) {
        // The closing mark must be the opening one. It is taken from the
        // buffer now, just after it was stored: once the buffer is full the
        // digits that follow replace the 255th place, and a mark looked up
        // there later would be a digit.
        const char opening_mark = buffer.text[position - 1];
        generic_aux::load_extended_digits(file, buffer, position);
        generic_aux::load(file, buffer, position, opening_mark);
    }

    generic_aux::load(file, buffer, position, 'E', 'e', loaded);
    if (loaded) {
        generic_aux::load(file, buffer, position, '+', '-');
        generic_aux::load_digits(file, buffer, position);
    }
    return position;
}

void raise_scan_failure() { failures::rcheck_04("integer_aux", __LINE__); }

}  // namespace integer_aux
