// The loaders' rules over text already in memory: where the literal that a
// width-0 read would load starts and ends, so that a read from a string
// takes exactly the characters a read from a file holding that string would
// take, and scans them in place instead of copying them to a load buffer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "digits.hpp"

namespace text_io::mem_lit {

// The longest literal a read takes: the size of a file read's load buffer.
// A longer one is refused whatever it says.
inline constexpr std::size_t longest_literal = 255;

// The longest digit run valued as it is passed: any 19 digits are below
// 10^19, which fits 64 bits, so no step of the valuing can overflow.
// Longer runs, which only leading zeros keep in range, go to the scanner.
inline constexpr std::size_t plain_digits = 19;

// The unsigned 64 bits have room for a 20th digit, and take it on the way
// when the value stays within them: half of all their values have 20.
inline constexpr std::size_t full_range_digits = plain_digits + 1;

// Takes the character that ended a plain decimal run; true when the literal
// may go on past it: a digit (the run stopped at its limit), an underscore,
// a base mark or an exponent mark. All of these lie at or above "#", so the
// blank or line mark that usually ends a number is told apart by the first
// comparison.
constexpr bool may_go_on(char c) {
    return static_cast<unsigned char>(c) >= '#' &&
           (val_util::is_decimal_digit(c) || c == '_' || val_util::is_base_mark(c) || c == 'E' ||
            c == 'e');
}

// Takes a character; true for one that the skip before a number passes
// over: blank, horizontal tab, line mark (LF) and page mark (FF). A string
// has no terminal behind it, so an FF is a page mark as on a disk file.
constexpr bool is_passed_over(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f'; }

// Takes a text of `size` characters and an index; gives the index after the
// run that starts there: a digit below `digit_limit` (10 or 16), then such
// digits and single underscores, each underscore right after a digit, as
// the loaders' runs. The index itself when no digit stands there. From
// "12_x" the run is "12_"; from "1__0" it is "1_".
constexpr std::size_t run_end(const char* text, std::size_t size, std::size_t at,
                              std::uint8_t digit_limit) {
    bool after_digit = false;
    for (; at < size; ++at) {
        if (val_util::digit_value(text[at]) < digit_limit)
            after_digit = true;
        else if (text[at] == '_' && after_digit)
            after_digit = false;
        else
            break;
    }
    return at;
}

// Takes a text of `size` characters and the index of its first character
// not passed over; gives the index after the last character a width-0 read
// loads: [sign], then only after a digit the decimal run, a based part
// (mark, extended digit run, the same mark) and an exponent part (mark,
// [sign], decimal run). A sign with no digit after it is loaded alone, and
// a character that starts no literal loads nothing. The length is not held
// to the 255 characters of a load buffer: the caller refuses a longer one.
constexpr std::size_t literal_end(const char* text, std::size_t size, std::size_t at) {
    if (at < size && (text[at] == '+' || text[at] == '-'))
        ++at;
    const std::size_t digits_end = run_end(text, size, at, 10);
    if (digits_end == at)
        return at;
    at = digits_end;
    if (at < size && val_util::is_base_mark(text[at])) {
        const char opening_mark = text[at];
        at = run_end(text, size, at + 1, 16);
        if (at < size && text[at] == opening_mark)
            ++at;
    }
    if (at < size && (text[at] == 'E' || text[at] == 'e')) {
        ++at;
        if (at < size && (text[at] == '+' || text[at] == '-'))
            ++at;
        at = run_end(text, size, at, 10);
    }
    return at;
}

}  // namespace text_io::mem_lit
