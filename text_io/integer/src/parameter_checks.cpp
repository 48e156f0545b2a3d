// The range checks on a width and a base given to get and put.
#include "failures/raise.hpp"
#include "integer_io_body.hpp"

namespace integer_io_body {

void check_width(int width) {
    if (width < 0 || width > generic_aux::field_last)
        failures::rcheck_12("integer_io", __LINE__);
}

void check_base(int base) {
    if (base < 2 || base > 16)
        failures::rcheck_12("integer_io", __LINE__);
}

}  // namespace integer_io_body
