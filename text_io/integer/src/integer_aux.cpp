// The out-of-line part of integer_aux: the loading of an integer literal
// past its plain decimal start (the rest of a long or underscored decimal
// run, the based part and the exponent, through the loaders); and the
// raises of integer_io_body's parameter checks.
#include "integer_aux.hpp"

#include <cstdint>

#include "failures/raise.hpp"
#include "image_builders.hpp"

namespace integer_aux {
namespace {

using generic_aux::load_buffer;

// Takes where a run of `count` decimal digits goes (1 to
// plain_digits_limit of them) and their value; writes them: as many
// leading zeros as the value's own image leaves room for, then the image.
// Worked: 3 digits of value 7 are "007".
void store_digits(char* first, int count, std::uint64_t value) {
    const int significant = img_util::decimal_digit_count(value);
    for (int zero = 0; zero < count - significant; ++zero)
        first[zero] = '0';
    img_util::write_decimal(value, first + count - significant, significant);
}

// The based part and the exponent part, after a decimal run that loaded
// something, with `next` the look-ahead that ended the run.
void load_based_and_exponent(file_type file, load_buffer& buffer, int& position, int& next) {
    // The closing mark must be the opening one, so it is remembered as it
    // comes; once the buffer is full, the digits after it replace the
    // 255th place where it was stored.
    const char opening_mark = static_cast<char>(next);
    if (generic_aux::load(file, buffer, position, next, '#', ':')) {
        generic_aux::load_extended_digits(file, buffer, position, next);
        generic_aux::load(file, buffer, position, next, opening_mark);
    }
    if (generic_aux::load(file, buffer, position, next, 'E', 'e')) {
        generic_aux::load(file, buffer, position, next, '+', '-');
        generic_aux::load_digits(file, buffer, position, next);
    }
}

}  // namespace

int load_rest(file_type file, load_buffer& buffer, int position, int next) {
    generic_aux::continue_digits(file, buffer, position, next);
    load_based_and_exponent(file, buffer, position, next);
    generic_aux::ungetc(next, file);
    return position;
}

int load_rest_after_digits(file_type file, load_buffer& buffer, int position, int count,
                           std::uint64_t magnitude, int next) {
    // The loaders and the scanner need the digits as text: the value and
    // the count give them back exactly, leading zeros first.
    store_digits(buffer.text + position, count, magnitude);
    return load_rest(file, buffer, position + count, next);
}

}  // namespace integer_aux

namespace integer_io_body {
namespace {

// The places the two checks give in their messages: "integer_io:9 range
// check failed" for a width, "integer_io:14 range check failed" for a
// base. They are part of what a caller sees, so they stay fixed wherever
// the raises themselves move.
constexpr std::int32_t width_check_place = 9;
constexpr std::int32_t base_check_place = 14;

}  // namespace

void raise_width_out_of_range() { failures::rcheck_12("integer_io", width_check_place); }

void raise_base_out_of_range() { failures::rcheck_12("integer_io", base_check_place); }

}  // namespace integer_io_body
