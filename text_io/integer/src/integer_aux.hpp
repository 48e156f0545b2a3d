// One read or one write of an integer: load_integer, get_int and put_int,
// which drive the loaders, the scanner, the checks and the image builders
// in order; and the bodies that every integer type's public get and put
// share (integer_io_body).
//
// The plain decimal literal that nearly every read meets is loaded and
// valued inline, as it is read; everything else goes to the loaders and the
// scanner, out of line, from the same place.
#pragma once

#include <cstdint>
#include <limits>
#include <string_view>
#include <type_traits>

#include "failures/failure.hpp"
#include "failures/raise.hpp"
#include "generic_aux.hpp"
#include "image_builders.hpp"
#include "messages.hpp"
#include "value_scanner.hpp"

namespace integer_aux {

using text_io::file_type;

// ---------------------------------------------------------------------------
// Loading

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

// Takes the code that ended a plain decimal run; true when the literal may
// go on past it: a digit (the run stopped at its limit), an underscore, a
// base mark or an exponent mark. All of these lie at or above "#", so the
// line mark or blank that usually ends a number is told apart by the first
// comparison.
constexpr bool may_go_on(int code) {
    return code >= '#' && (val_util::code_digit_value(code) < 10 || code == '_' || code == '#' ||
                           code == ':' || code == 'E' || code == 'e');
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
// blanks and line marks (load_skip), then loads [sign] digits, and only
// after digits a based part (mark, extended digits, the same mark again)
// and an exponent part (mark, [sign], digits). The first character that
// cannot continue the literal is pushed back. Gives the new load position,
// stop, and fills `literal`. Raises as load_skip and the loaders do.
//
// Always inline in the read that calls it: a plain literal then goes from
// the file to its value with no call but the platform's push-back.
[[gnu::always_inline]] inline int load_integer(file_type file, generic_aux::load_buffer& buffer,
                                               int position, plain_decimal& literal) {
    literal.plain = false;
    int code = generic_aux::load_skip(file);
    literal.minus = code == '-';
    generic_aux::load(file, buffer, position, code, '+', '-');
    unsigned digit = static_cast<unsigned>(code) - '0';
    if (digit > 9) {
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
    text_io::characters::check_read(file, code, integer_messages::read_error);

    if (may_go_on(code))
        return load_rest_after_digits(file, buffer, position, stored, magnitude, code);
    literal.plain = true;
    literal.magnitude = magnitude;
    generic_aux::ungetc(code, file);
    return position + stored;
}

// ---------------------------------------------------------------------------
// Reading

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

// ---------------------------------------------------------------------------
// Writing

// Takes a file, a value, a width 0..255 and a base 2..16. Builds the image
// in a field (decimal in the width for base 10, based otherwise) and
// writes it with put_item. Out of line: the unpadded decimal image, the
// common case, needs none of its room.
template <class Num>
[[gnu::noinline]] void put_int_in_field(file_type file, Num item, int width, int base) {
    // Room for max(width, longest image): a width is at most 255.
    static_assert(img_util::longest_image<std::uint64_t> <= generic_aux::field_last);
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
    char image[img_util::longest_image<std::make_unsigned_t<Num>>];
    const int length = img_int::set_image_integer(item, image, 0);
    generic_aux::put_item(file, std::string_view(image, static_cast<std::size_t>(length)));
}

}  // namespace integer_aux

// The bodies of get and put that every integer type's public face shares:
// the parameter checks, and get's turning of an unscannable literal into
// DATA_ERROR.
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
