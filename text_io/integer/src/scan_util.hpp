// The shared steps of the value scanner: the sign, an underscore between
// digits, and the exponent.
//
// Every scan works on a loaded text in place. Positions are indices into it
// from 0, and `max` is the index of the last character a scan may use, so a
// scan position "past max" has used the whole text, and an empty text has a
// max of -1.
#pragma once

#include <cstdint>

#include "digit_values.hpp"
#include "scan_result.hpp"

namespace val_util {

struct sign_scan {
    bool minus;  // a "-" was found
    int start;   // index of the first non-space, where the sign (if any) is
};

// Takes a text, a scan position and max. Passes over spaces (tabs are not
// skipped here) and one sign; gives minus, start and the scan position past
// the sign. Fails when nothing but spaces is left, or when a sign is the last
// character: some character must follow for the number.
constexpr scan_result<sign_scan> scan_sign(const char* text, int position, int max) {
    if (position > max)
        return scan_failed<sign_scan>(position);
    while (text[position] == ' ') {
        ++position;
        if (position > max)
            return scan_failed<sign_scan>(position);
    }
    const int start = position;
    const bool minus = text[position] == '-';
    if (minus || text[position] == '+') {
        ++position;
        if (position > max)
            return scan_failed<sign_scan>(start);
    }
    return scan_ok(sign_scan{minus, start}, position);
}

// Takes a text, the index of an underscore, max, and whether extended digits
// are allowed (inside a based numeral). Gives the index of the character
// after the underscore, which must be a digit (an extended digit when
// extended). Fails, with the scan position on the offending index, when the
// underscore is the last character or is not followed by a digit: "1__0" and
// "12_" are not numerals.
constexpr scan_result<int> scan_underscore(const char* text, int underscore, int max,
                                           bool extended) {
    const int next = underscore + 1;
    if (next > max)
        return scan_failed<int>(next);
    const std::uint8_t value = digit_value(text[next]);
    if (value < 10 || (extended && value < 16))
        return scan_ok(next, next);
    return scan_failed<int>(next);
}

// Exponent digits are added while the running exponent is at most this, so
// it never passes 2147483647: 214748363 * 10 + 9 = 2147483639. Digits after
// that are read but no longer change it; any exponent that large overflows
// any non-zero magnitude anyway.
inline constexpr std::int32_t exponent_accumulate_limit = 214748363;

// Takes a text, the scan position, max, and whether the number is a real.
// When an exponent mark stands at the scan position and a usable exponent
// follows, gives it and moves the scan position past its last digit.
// Otherwise gives 0 and leaves the scan position alone: with nothing after
// the mark, a "+" as the last character, a "-" (always for an integer; for a
// real only as the last character), or no digit after the mark and sign.
// Fails only for an underscore not followed by a digit.
constexpr scan_result<std::int32_t> scan_exponent(const char* text, int position, int max,
                                                  bool real) {
    // At max or beyond, no character can follow a mark.
    if (position >= max)
        return scan_ok<std::int32_t>(0, position);
    if (text[position] != 'E' && text[position] != 'e')
        return scan_ok<std::int32_t>(0, position);

    int index = position + 1;
    bool minus = false;
    if (text[index] == '+') {
        ++index;
        if (index > max)
            return scan_ok<std::int32_t>(0, position);
    } else if (text[index] == '-') {
        // An integer has no negative exponent: 1E-1 is 1 with "E-1" unused.
        if (!real || index == max)
            return scan_ok<std::int32_t>(0, position);
        minus = true;
        ++index;
    }
    if (!is_decimal_digit(text[index]))
        return scan_ok<std::int32_t>(0, position);

    std::int32_t exponent = 0;
    for (;;) {
        if (exponent <= exponent_accumulate_limit)
            exponent = exponent * 10 + digit_value(text[index]);
        ++index;
        if (index > max)
            break;
        if (text[index] == '_') {
            const scan_result<int> after = scan_underscore(text, index, max, false);
            if (after.failed())
                return scan_failed<std::int32_t>(after.position);
            index = after.value;
        } else if (!is_decimal_digit(text[index])) {
            break;
        }
    }
    return scan_ok<std::int32_t>(minus ? -exponent : exponent, index);
}

}  // namespace val_util
