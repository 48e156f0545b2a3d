// The loaders: the characters of one integer literal taken from a text file
// into a fixed buffer, each read once through the character layer, and the
// character that ends the literal pushed back.
//
//   generic_aux   the character-level loading operations: the skip before
//                 a number, store_char, load of one wanted character, the
//                 runs of digits, the fixed-width field;
//   integer_aux   the loading of one integer literal, load_integer, in the
//                 order its syntax gives.
//
// The plain decimal literal that nearly every read meets is loaded and
// valued inline, as it is read, without storing its digits; the loaders
// that store what they load, and everything after a plain start
// (underscores, a based part, an exponent, a long run), are out of line, in
// loaders.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>
#include <type_traits>

#include "characters/characters.hpp"
#include "characters/messages.hpp"
#include "digits.hpp"
#include "messages.hpp"
#include "text_io/file_io.hpp"
#include "text_io/text_afcb.hpp"

namespace text_io::generic_aux {

using text_io::file_type;

// The length of the load buffer and the largest field width.
inline constexpr int field_last = 255;

// The characters of one literal, local to one read. The load position that
// goes with it counts the characters stored, 0 to 255, and the last one
// stored is text[position - 1].
struct load_buffer {
    char text[field_last];
    // The characters loaded while all 255 places were taken, each in place
    // of the 255th: above 0, the literal is longer than any the buffer can
    // hold, so its value cannot be known.
    std::size_t past_room = 0;
    // What ended a literal that is not a plain decimal one, for the reason
    // of its refusal: the code pushed back (or -1, the end of the input),
    // or -2 for a field read to its whole width. Set where loading ends
    // off the plain path, which never needs it; read only after a failed
    // scan.
    int ended_by;
};

// The loaders read each character of the file once, through the
// character layer, with their own failures: DEVICE_ERROR "a-tigeau:101" for
// a read error, "a-tigeau:471" for a refused push-back. The character
// that decides where loading goes next is carried from one loader to the
// next as `next`, the look-ahead: read from the file, neither stored nor
// pushed back yet. A loader that takes it stores it and reads the one
// after; one that does not leaves it for the next loader. Only the
// look-ahead left when loading ends is pushed back, so the file sees the
// same reads as if every loader had pushed back what it did not take, and
// the platform is never asked to push back more than one character.

// Takes a file. Checks that it may be read (STATUS_ERROR "s-fileio:174",
// MODE_ERROR "s-fileio:176"), then passes over blanks, line marks and (on a
// regular file) page marks, each counted as the text layer's get of a
// character counts it and in `passed`, with get's DEVICE_ERROR
// "a-textio:778" on a read error. Gives the first other character as the
// look-ahead, or end_of_input at the end of the input, where get would
// raise END_ERROR "a-textio:409": the read says so as get does, or gives it
// as a value. The look-ahead is counted in col when it is stored, but a
// column already at 2147483647 cannot take it, and that raises now, as get
// would when it read it. A polled terminal is put back in line mode first,
// by the status check, as for every read that may wait. `passed` is
// counted only when Counting: get has no use for it, and its skip, which
// runs before every number, stays as lean as it can be.
template <bool Counting>
inline int load_skip(file_type file, std::size_t& passed) {
    if (!file_io::is_open(file) ||
        (file->mode != text_io::file_mode::IN_FILE &&
         file->mode != text_io::file_mode::INOUT_FILE) ||
        file_io::polling()) [[unlikely]]
        file_io::check_read_status(file);
    int code = 0;
    if constexpr (Counting)
        code = text_io::characters::next_past_marks<true>(
            file, text_io::characters::messages::read_error, passed);
    else
        code = text_io::characters::next_past_marks<true>(
            file, text_io::characters::messages::read_error);
    if (code == text_io::characters::end_of_input) [[unlikely]]
        return code;
    if (file->col == std::numeric_limits<text_io::count>::max()) [[unlikely]]
        text_io::characters::raise_counter_overflow();
    return code;
}

// Takes a file, a width 1..255, the load buffer and the load position.
// Checks that the file may be read (as load_skip), then stores up to
// `width` characters: no blanks are skipped, end of input ends the field,
// and a line mark ends it and is pushed back.
void load_width(file_type file, int width, load_buffer& buffer, int& position);

}  // namespace text_io::generic_aux

namespace text_io::integer_aux {

using generic_aux::load_buffer;
using text_io::file_type;

// The longest digit run that loading values as it reads: any 19 digits
// are below 10^19, which fits 64 bits (2^64 - 1 is about 1.8 * 10^19), so
// no step of the valuing can overflow. Longer runs, which only leading
// zeros can keep in range, go to the scanner.
inline constexpr int plain_digits_limit = 19;

// The one width whose range has room for a 20th digit, the unsigned 64
// bits (2^64 - 1 = 18446744073709551615), reads it on the plain path too,
// with a test of its own that the value stays within 64 bits: half of all
// its values have 20 digits.
inline constexpr int full_range_digits_limit = plain_digits_limit + 1;

template <class Num>
inline constexpr int plain_digits_of =
    std::is_unsigned_v<Num> && sizeof(Num) == sizeof(std::uint64_t) ? full_range_digits_limit
                                                                    : plain_digits_limit;

// What loading found out about a literal on the way. `plain` says that the
// loaded text is a sign or none, then 1 to plain_digits_limit digits (or
// to full_range_digits_limit) and nothing else; `sign`, `minus` and
// `magnitude` then give its value exactly, as the scanner would find it,
// so the text need not be scanned again.
// `passed` counts the blanks and marks passed over before the literal.
// A literal that goes on past its plain start (an underscore, a base mark,
// an exponent mark, a digit past the plain digits) is loaded by the
// loaders, but its first `digits` digits, after the sign, are left
// unwritten in the load buffer, with `magnitude` their value: a scan that
// is given them does not read them again (val_num::scan_literal_valued),
// and store_valued_digits writes them when the text is wanted.
struct plain_decimal {
    bool plain = false;
    bool sign = false;
    bool minus = false;
    std::uint64_t magnitude = 0;
    int digits = 0;
    std::size_t passed = 0;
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
int load_rest(file_type file, load_buffer& buffer, int position, int next);

// Takes over from load_integer when no digit came after the blanks and the
// sign: `next` is what came instead (end_of_input at the end of the
// input). Pushes it back as what ended the literal, and gives `position`.
// Out of line: a number is what a read nearly always meets.
int end_without_digit(file_type file, load_buffer& buffer, int position, int next);

// Takes where a run of `count` decimal digits goes (1 to
// full_range_digits_limit of them) and their value; writes them: as many
// leading zeros as the value's own image leaves room for, then the image.
// Worked: 3 digits of value 7 are "007".
void store_valued_digits(char* first, int count, std::uint64_t value);

// Takes a file, the load buffer and the load position (0). Passes over
// blanks and line marks (load_skip; at the end of the input nothing is
// loaded and the buffer is ended by end_of_input), then loads [sign] digits, and only
// after digits a based part (mark, extended digits, the same mark again)
// and an exponent part (mark, [sign], digits). The first character that
// cannot continue the literal is pushed back. Gives the new load position,
// stop, and fills `literal`, plain for a run of up to Plain_digits digits
// (plain_digits_of the type read), and the characters passed over before
// it when Counting. Raises as load_skip and the loaders do.
//
// Always inline in the read that calls it: a plain literal then goes from
// the file to its value with no call but the platform's push-back.
template <int Plain_digits = plain_digits_limit, bool Counting = true>
[[gnu::always_inline]] inline int load_integer(file_type file, load_buffer& buffer, int position,
                                               plain_decimal& literal) {
    static_assert(Plain_digits == plain_digits_limit || Plain_digits == full_range_digits_limit);
    literal.plain = false;
    int code = generic_aux::load_skip<Counting>(file, literal.passed);
    literal.minus = code == '-';
    literal.sign = literal.minus || code == '+';
    if (literal.sign) {
        // Stored as store_char stores a character, without its two tests:
        // the buffer is empty, and load_skip has made sure that the column
        // can take one more.
        ++file->col;
        buffer.text[position++] = static_cast<char>(code);
        code = text_io::characters::next(file, integer_messages::read_error);
    }
    unsigned digit = static_cast<unsigned>(code) - '0';
    if (digit > 9) [[unlikely]] {
        // No digit: nothing else is loaded, and the scan will refuse what was.
        return end_without_digit(file, buffer, position, code);
    }

    // The decimal run, valued as it is read while nothing asks for
    // store_char's rules: at most plain_digits_limit digits, which keeps
    // the value within 64 bits, the buffer (after a sign) far from full,
    // and, unless the line is already about 2147483647 characters long,
    // col within its range; such a line leaves the run to the loaders. The
    // column is counted once for the whole stretch, and a read error
    // raises only after it is, where store_char would have counted each
    // digit before the read that failed.
    static_assert(1 + Plain_digits <= generic_aux::field_last);
    constexpr text_io::count last_roomy_column =
        std::numeric_limits<text_io::count>::max() - Plain_digits;
    if (file->col > last_roomy_column) [[unlikely]]
        return load_rest(file, buffer, position, code);
    // The run is valued in place in the stream's buffer while it holds
    // it (held_characters): no call per digit, and the character that ends
    // the run, looked at there and not taken, needs no push-back. What the
    // buffer does not hold is read a character at a time. `taken` says
    // whether `code`, the character after the run, was read or only looked
    // at. The digits are not written to the load buffer here: see
    // plain_decimal.
    std::uint64_t magnitude = digit;
    int stored = 1;
    bool taken = true;
    // For get only (not Counting): see the note at the end of this file.
    const std::string_view held = Counting ? std::string_view{}
                                           : text_io::characters::held_characters(file);
    constexpr std::size_t more_digits = plain_digits_limit - 1;
    const std::size_t room = held.size() < more_digits ? held.size() : more_digits;
    std::size_t used = 0;
    for (; used < room; ++used) {
        digit = static_cast<unsigned char>(held[used]) - unsigned{'0'};
        if (digit > 9)
            break;
        magnitude = magnitude * 10 + digit;
    }
    stored += static_cast<int>(used);
    text_io::characters::take_held(file, used);
    if (used < held.size()) {
        // A digit past the limit or the character after the run; a CR
        // among them is only looked at, never taken here.
        code = static_cast<unsigned char>(held[used]);
        digit = static_cast<unsigned>(code) - '0';
        taken = false;
    } else {
        code = text_io::characters::read(file);
        digit = static_cast<unsigned>(code) - '0';
#pragma GCC unroll plain_digits_limit
        while (stored < plain_digits_limit && digit <= 9) {
            ++stored;
            magnitude = magnitude * 10 + digit;
            code = text_io::characters::read(file);
            digit = static_cast<unsigned>(code) - '0';
        }
    }
    // Takes the character looked at; it is neither a CR nor the end of
    // the input: it goes on the literal.
    const auto take_code = [&] {
        if (!taken)
            text_io::characters::take_held(file, 1);
    };
    if constexpr (Plain_digits == full_range_digits_limit) {
        // A 20th digit, taken when the value stays within 64 bits (after
        // fewer than 19 digits, `digit` is no digit and nothing is taken).
        if (val_util::twentieth_digit_fits(magnitude, digit)) {
            take_code();
            ++stored;
            magnitude = magnitude * 10 + digit;
            code = text_io::characters::read(file);
            taken = true;
        }
    }
    file->col += stored;
    if (taken)
        text_io::characters::check_read(file, code, integer_messages::read_error);

    literal.magnitude = magnitude;
    if (may_go_on(code)) {
        take_code();
        // The digits keep their room, unwritten: see plain_decimal.
        literal.digits = stored;
        return load_rest(file, buffer, position + stored, code);
    }
    literal.plain = true;
    if (taken)
        text_io::characters::push_back(code, file, integer_messages::push_back_refused);
    return position + stored;
}

}  // namespace text_io::integer_aux

// The read in place is get's alone for now: try_get reads its digits a
// character at a time, as before. Its goal on what a bad line costs beside
// a good one is a ratio, which a cheaper good line alone would fail until
// the bad line's own path (the scan of the rest, the refusal, skip_line) is
// made as cheap.
