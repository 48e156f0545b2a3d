// Loading one integer literal. The plain decimal literal that nearly every
// read meets is counted and valued as it is read, inline; everything else
// goes to the loaders, out of line, from the same place.
#pragma once

#include <cstdint>
#include <limits>

#include "generic_aux.hpp"

namespace integer_aux {

using text_io::file_type;

// The longest digit run that loading values as it reads: any 19 digits
// are below 10^19, which fits 64 bits (2^64 - 1 is about 1.8 * 10^19), so
// no step of the valuing can overflow. Longer runs, which only leading
// zeros can keep in range, go to the scanner.
inline constexpr int plain_digits_limit = 19;

// What loading found out about a literal on the way. `plain` says that the
// loaded text is a sign or none, then 1 to plain_digits_limit digits and
// nothing else; `minus` and `magnitude` then give its value exactly, as
// the scanner would find it, so the text need not be scanned again.
struct plain_decimal {
    bool plain = false;
    bool minus = false;
    std::uint64_t magnitude = 0;
};

// Takes a character code, end_of_input included; true for "0".."9".
constexpr bool is_decimal_code(int code) { return static_cast<unsigned>(code - '0') < 10u; }

// Takes the code that ended a plain decimal run; true when the literal may
// go on past it: a digit (the run stopped at its limit), an underscore, a
// base mark or an exponent mark. All of these lie at or above "#", so the
// line mark or blank that usually ends a number is told apart by the first
// comparison.
constexpr bool may_go_on(int code) {
    return code >= '#' && (is_decimal_code(code) || code == '_' || code == '#' || code == ':' ||
                           code == 'E' || code == 'e');
}

// Takes over from load_integer's plain path: `next` is a digit the path
// had no room for, or the underscore, base mark or exponent mark that ended
// its run. Loads the rest of the literal with the loaders, pushes back the
// character that ends it, and gives the new load position.
int load_rest(file_type file, generic_aux::load_buffer& buffer, int position, int next);

// The same, after the plain path read `count` digits of the value
// `magnitude` without storing them: they are stored first.
int load_rest_after_digits(file_type file, generic_aux::load_buffer& buffer, int position,
                           int count, std::uint64_t magnitude, int next);

// Takes a file, the load buffer and the load position (0). Passes over
// blanks and line marks, then loads [sign] digits, and only after digits a
// based part (mark, extended digits, the same mark again) and an exponent
// part (mark, [sign], digits). The first character that cannot continue
// the literal is pushed back. Gives the new load position, stop, and fills
// `literal`. Raises as load_skip and the loaders do.
//
// Always inline in the read that calls it: a plain literal then goes from
// the file to its value with no call but the platform's push-back.
[[gnu::always_inline]] inline int load_integer(file_type file, generic_aux::load_buffer& buffer,
                                               int position, plain_decimal& literal) {
    literal.plain = false;
    int code = generic_aux::load_skip(file);
    literal.minus = code == '-';
    if (code == '+' || code == '-') {
        generic_aux::store_char(file, code, buffer, position);
        code = generic_aux::getc(file);
    }
    if (!is_decimal_code(code)) {
        // No digit: nothing else is loaded, and the scan will refuse what was.
        generic_aux::ungetc(code, file);
        return position;
    }

    // The decimal run, valued as it is read while nothing asks for
    // store_char's rules: at most plain_digits_limit digits, which keeps
    // the value within 64 bits, the buffer (after a sign) far from full,
    // and, unless the line is already about 2147483647 characters long,
    // col within its range; such a line leaves the run to the loaders. The
    // column is counted once for the whole stretch, and a read error
    // raises only after it is, where store_char would have counted each
    // digit before the read that failed.
    static_assert(1 + plain_digits_limit <= generic_aux::field_last);
    constexpr text_io::count last_roomy_column =
        std::numeric_limits<text_io::count>::max() - plain_digits_limit;
    if (file->col > last_roomy_column) [[unlikely]]
        return load_rest(file, buffer, position, code);
    std::uint64_t magnitude = 0;
    unsigned digit = static_cast<unsigned>(code) - '0';
    int stored = 0;
    // Unrolled whole, so that each step needs no test of the count. The
    // digits are not written to the buffer here: a character store may
    // change any memory as far as the compiler knows, the platform's
    // pointer to replaced calls included, and would make it test that
    // pointer again for every digit instead of once.
#pragma GCC unroll plain_digits_limit
    while (stored < plain_digits_limit) {
        ++stored;
        magnitude = magnitude * 10 + digit;
        code = text_io::characters::read(file);
        digit = static_cast<unsigned>(code) - '0';
        if (digit > 9)
            break;
    }
    file->col += stored;
    text_io::characters::check_read(file, code, "a-tigeau:101");

    if (may_go_on(code))
        return load_rest_after_digits(file, buffer, position, stored, magnitude, code);
    literal.plain = true;
    literal.magnitude = magnitude;
    generic_aux::ungetc(code, file);
    return position + stored;
}

}  // namespace integer_aux
