// The value scanner: the loaded text of an integer literal turned into its
// value, in place, with no stream and no raise. Its parts:
//
//   val_util  the scanner's utilities: the digit table (digits.hpp), the
//             scan result, and the steps every literal shares: the sign,
//             an underscore between digits, the exponent;
//   val_uns   the unsigned scan: the magnitude, accumulated in an unsigned
//             value with an overflow flag (scan_raw_unsigned);
//   val_int   the signed scan: the value of a signed type of a given width
//             (scan_integer);
//   val_num   the scan of either kind, chosen by the type: what the reads,
//             written once for every integer type, call.
//
// Positions are indices into the text from 0, and `max` is the index of the
// last character a scan may use, so a scan position "past max" has used the
// whole text, and an empty text has a max of -1. A scan gives a value, the
// scan position where it stopped and a status; the read that drives it turns
// a failed status into the failure its callers expect.
#pragma once

#include <cstdint>
#include <limits>
#include <type_traits>

#include "digits.hpp"

namespace text_io::val_util {

// ---------------------------------------------------------------------------
// What a scan gives back

// FAILED: the text is no literal (no closing mark, a base outside 2..16, a
// digit not below the base); DANGLING_UNDERSCORE, the same for an
// underscore that no digit follows. OUT_OF_RANGE: a literal whose value the
// accumulator or the target type cannot hold. The reads from a file refuse
// them all alike; a read from memory says which, and where.
enum class scan_status : std::uint8_t { OK, FAILED, DANGLING_UNDERSCORE, OUT_OF_RANGE };

// `position` is the scan position afterwards: on success, the index of the
// first character the scan did not use; on failure, where the scan stood
// when it gave up: on the character after a dangling underscore, after the
// last character when no closing mark came, and on the first character
// that is no literal's (a base outside 2..16 at its first digit, a digit not
// below the base) even though the scan ran on to the end of the numeral.
// `value` means nothing after a failure.
template <class Value>
struct scan_result {
    Value value;
    int position;
    scan_status status;

    constexpr bool failed() const { return status != scan_status::OK; }
};

template <class Value>
constexpr scan_result<Value> scan_ok(Value value, int position) {
    return {value, position, scan_status::OK};
}

template <class Value>
constexpr scan_result<Value> scan_failed(int position) {
    return {Value{}, position, scan_status::FAILED};
}

// The failure of a step, passed on by the scan that took it.
template <class Value, class Step>
constexpr scan_result<Value> failed_as(const scan_result<Step>& step) {
    return {Value{}, step.position, step.status};
}

template <class Value>
constexpr scan_result<Value> scan_out_of_range(int position) {
    return {Value{}, position, scan_status::OUT_OF_RANGE};
}

// ---------------------------------------------------------------------------
// The shared steps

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
    const scan_result<int> dangling{next, next, scan_status::DANGLING_UNDERSCORE};
    if (next > max)
        return dangling;
    const std::uint8_t value = digit_value(text[next]);
    if (value < 10 || (extended && value < 16))
        return scan_ok(next, next);
    return dangling;
}

// Takes a text, the index of a decimal digit, max, and what to do with each
// digit's value. Walks the decimal numeral that starts there, digits with
// single underscores between them, handing every digit to `take_digit` in
// order. Gives the index of the first character that is neither (max + 1
// when the numeral runs to the end); fails as scan_underscore does. Both the
// digits before a base mark and the digits of an exponent are read this way:
// "1_000x" hands over 1, 0, 0, 0 and gives the index of the x.
template <class Take_digit>
constexpr scan_result<int> scan_decimal_numeral(const char* text, int index, int max,
                                                Take_digit&& take_digit) {
    for (;;) {
        take_digit(digit_value(text[index]));
        ++index;
        if (index > max)
            break;
        if (text[index] == '_') {
            const scan_result<int> after = scan_underscore(text, index, max, false);
            if (after.failed())
                return after;
            index = after.value;
        } else if (!is_decimal_digit(text[index])) {
            break;
        }
    }
    return scan_ok(index, index);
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
    const scan_result<int> end =
        scan_decimal_numeral(text, index, max, [&exponent](std::uint8_t digit) {
            if (exponent <= exponent_accumulate_limit)
                exponent = exponent * 10 + digit;
        });
    if (end.failed())
        return failed_as<std::int32_t>(end);
    return scan_ok<std::int32_t>(minus ? -exponent : exponent, end.position);
}

}  // namespace text_io::val_util

namespace text_io::val_uns {

using val_util::scan_result;

// The accumulator of a scan: unsigned and as wide as the target for 32 and
// 64 bits; the narrower types scan with the 32-bit accumulator and are then
// held to their own range, so "300" is a well-formed literal that an 8-bit
// integer cannot hold, nor "256" an unsigned one.
template <class Num>
using accumulator_of = std::conditional_t<(sizeof(Num) > 4), std::uint64_t, std::uint32_t>;


// The two limits that guard one accumulation step value * base + digit in an
// accumulator of N bits (digit < base):
//   multiply_limit = (2^N - base) div base: up to it, value * base + digit
//                    is at most 2^N - 1 and cannot overflow;
//   overflow_limit = (2^N - 1) div base: above it, value * base alone
//                    passes 2^N - 1.
// With N = 32 and base 10 they are 429496728 and 429496729; with base 16
// both are 268435455 (0FFFFFFF), so a based hexadecimal step never needs
// the modulo case below. overflow_limit also guards each scaling by the
// exponent, a step with no digit to add.
template <class Unsigned>
struct accumulation_limits {
    Unsigned multiply_limit;
    Unsigned overflow_limit;
};

template <class Unsigned>
constexpr accumulation_limits<Unsigned> limits_for(Unsigned base) {
    constexpr Unsigned largest = std::numeric_limits<Unsigned>::max();  // 2^N - 1
    return {static_cast<Unsigned>((largest - base + 1) / base),
            static_cast<Unsigned>(largest / base)};
}

// One step value := value * base + digit, overflow checked before it is
// taken. Between the two limits (only value = overflow_limit can be there)
// the step is taken modulo 2^N, and a result that wrapped is small: below
// overflow_limit. Worked for N = 32, base 10, value 429496729:
//   digit 5: 4294967290 + 5 = 4294967295, no wrap, not below the limit: kept;
//   digit 6: 4294967296 mod 2^32 = 0, below 429496729: overflow.
template <class Unsigned>
constexpr void accumulate(Unsigned& value, bool& overflow, Unsigned base, Unsigned digit,
                          const accumulation_limits<Unsigned>& limits) {
    if (value <= limits.multiply_limit) {
        value = static_cast<Unsigned>(value * base + digit);
    } else if (value > limits.overflow_limit) {
        overflow = true;
    } else {
        value = static_cast<Unsigned>(value * base + digit);  // unsigned: modulo 2^N
        if (value < limits.overflow_limit)
            overflow = true;
    }
}

// Where a magnitude scan stands after the first digits of its decimal
// part: their value, with no overflow yet, and the index of the first
// character not taken.
template <class Unsigned>
struct decimal_start {
    Unsigned value;
    int index;
};

// Takes a text, the index of the first digit of its numeral, max, and where
// the scan of its decimal part stands; scans the rest of the literal, as
// scan_raw_unsigned below. The characters before start.index are not read.
template <class Unsigned>
constexpr scan_result<Unsigned> scan_raw_unsigned_from(const char* text, int numeral_start,
                                                       int max, decimal_start<Unsigned> start) {
    using val_util::digit_value;
    using val_util::scan_failed;
    using val_util::scan_ok;

    constexpr Unsigned decimal_base = 10;
    constexpr accumulation_limits<Unsigned> decimal_limits = limits_for(decimal_base);

    bool overflow = false;
    // A base outside 2..16 or a digit not below the base: the text is no
    // literal, whatever its size. The index of the first such character.
    bool malformed = false;
    int malformed_at = 0;
    // A failure met after such a character is reported at the earlier one,
    // the first that does not fit.
    const auto first_failure = [&](scan_result<Unsigned> failure) {
        return malformed ? scan_failed<Unsigned>(malformed_at) : failure;
    };
    Unsigned base = decimal_base;
    accumulation_limits<Unsigned> limits = decimal_limits;
    Unsigned value = start.value;
    int index = start.index;

    // The rest of the decimal part: an underscore, a digit that needs the
    // overflow check, and what follows them.
    if (index <= max && (text[index] == '_' || val_util::is_decimal_digit(text[index]))) {
        int rest = index;
        if (text[index] == '_') {
            const scan_result<int> after = val_util::scan_underscore(text, index, max, false);
            if (after.failed())
                return val_util::failed_as<Unsigned>(after);
            rest = after.value;
        }
        const scan_result<int> decimal_end =
            val_util::scan_decimal_numeral(text, rest, max, [&](std::uint8_t digit) {
                accumulate(value, overflow, decimal_base, Unsigned{digit}, decimal_limits);
            });
        if (decimal_end.failed())
            return val_util::failed_as<Unsigned>(decimal_end);
        index = decimal_end.value;
    }
    int position = index;

    // Based part: only with at least one character after the mark.
    if (index < max && val_util::is_base_mark(text[index])) {
        const char opening_mark = text[index];
        const Unsigned base_number = value;
        base = value;
        value = 0;
        if (base < 2 || base > 16) {
            // Scanned on as base 16, so every extended digit is taken as one
            // and the whole numeral is passed over before the scan fails.
            malformed = true;
            malformed_at = numeral_start;
            base = 16;
        }
        limits = limits_for(base);
        int digit_index = index + 1;
        for (;;) {
            const std::uint8_t digit = digit_value(text[digit_index]);
            if (digit == val_util::not_a_digit) {
                // Not a based literal after all: the number was the base
                // number, and the scan position stays on the opening mark,
                // where the end-of-field check will find unused text.
                value = base_number;
                base = decimal_base;
                limits = decimal_limits;
                break;
            }
            if (digit >= base) {
                if (!malformed)
                    malformed_at = digit_index;
                malformed = true;
            } else
                accumulate(value, overflow, base, Unsigned{digit}, limits);

            ++digit_index;
            if (digit_index > max)
                return first_failure(scan_failed<Unsigned>(digit_index));  // no closing mark
            if (text[digit_index] == opening_mark) {
                position = digit_index + 1;
                break;
            }
            if (text[digit_index] == '_') {
                const scan_result<int> after =
                    val_util::scan_underscore(text, digit_index, max, true);
                if (after.failed())
                    return first_failure(val_util::failed_as<Unsigned>(after));
                digit_index = after.value;
            }
        }
    }

    // Exponent: scales by the base, 10 for a decimal literal. 0E99 stays 0,
    // since a zero magnitude is never scaled.
    const scan_result<std::int32_t> exponent =
        val_util::scan_exponent(text, position, max, false);
    if (exponent.failed())
        return first_failure(val_util::failed_as<Unsigned>(exponent));
    position = exponent.position;
    if (malformed)
        return scan_failed<Unsigned>(malformed_at);
    if (exponent.value != 0 && value != 0) {
        // Checked before each multiplication: 2#1#E31 is 2^31, but 2#1#E32
        // fails when the value is 2^31, above (2^32 - 1) div 2 = 2^31 - 1.
        for (std::int32_t step = 0; step < exponent.value; ++step) {
            if (value > limits.overflow_limit)
                return val_util::scan_out_of_range<Unsigned>(position);
            value = static_cast<Unsigned>(value * base);
        }
    }

    if (overflow)
        return val_util::scan_out_of_range<Unsigned>(position);
    return scan_ok(value, position);
}

// Takes a text, the scan position of its first digit (the caller has seen a
// decimal digit there) and max. Gives the magnitude and the scan position
// after the literal. Fails as OUT_OF_RANGE on overflow of the accumulator
// (digits or exponent scaling); as FAILED for a base outside 2..16, a based
// digit not below the base, a based numeral with no closing mark, and an
// underscore not followed by a digit, which outweigh an overflow. After an
// overflow the scan still runs to the end of the numeral, so a failed scan
// has looked at all of it.
template <class Unsigned>
constexpr scan_result<Unsigned> scan_raw_unsigned(const char* text, int position, int max) {
    constexpr Unsigned decimal_base = 10;
    constexpr accumulation_limits<Unsigned> decimal_limits = limits_for(decimal_base);
    // The first digits of the decimal part, while no step can overflow, in
    // a loop of their own with nothing else to test; an underscore, a digit
    // that needs the overflow check, and what follows are left to the walk
    // of a numeral. "123_4x" takes 1, 2, 3 here and hands over at the
    // underscore.
    decimal_start<Unsigned> start{0, position};
    while (start.index <= max && start.value <= decimal_limits.multiply_limit) {
        const unsigned digit = static_cast<unsigned char>(text[start.index]) - unsigned{'0'};
        if (digit > 9)
            break;
        start.value = static_cast<Unsigned>(start.value * decimal_base + digit);
        ++start.index;
    }
    return scan_raw_unsigned_from(text, position, max, start);
}

// Digits at the start of a literal that a loader valued as it read them:
// they end at `end` (the index after the last), and their value is
// `magnitude`, which the accumulator of the scan must hold. The text need
// not hold them: a scan given them reads nothing before `end`.
struct valued_digits {
    int end;
    std::uint64_t magnitude;
};

// True when the accumulator Unsigned holds a valued magnitude.
template <class Unsigned>
constexpr bool holds(std::uint64_t magnitude) {
    return magnitude <= std::numeric_limits<Unsigned>::max();
}

// Takes a magnitude (in the accumulator of Num or any wider unsigned type)
// and the scan position after it. Gives the value with the position, or
// fails (OUT_OF_RANGE) when the magnitude is above the largest Num: for 8
// bits a magnitude up to 255.
template <class Num, class Magnitude>
constexpr scan_result<Num> unsigned_value(Magnitude magnitude, int position) {
    static_assert(std::is_unsigned_v<Magnitude> && sizeof(Magnitude) >= sizeof(Num));
    if (magnitude > std::numeric_limits<Num>::max())
        return val_util::scan_out_of_range<Num>(position);
    return val_util::scan_ok(static_cast<Num>(magnitude), position);
}

// Takes a text whose literal starts at index 0 with `digits`, valued, and
// max; the same as scan_unsigned from 0, for a literal with no sign.
template <class Num>
constexpr scan_result<Num> scan_unsigned_valued(const char* text, int max,
                                                const valued_digits& digits) {
    using Unsigned = accumulator_of<Num>;
    const scan_result<Unsigned> magnitude = scan_raw_unsigned_from<Unsigned>(
        text, 0, max, {static_cast<Unsigned>(digits.magnitude), digits.end});
    if (magnitude.failed())
        return {Num{}, magnitude.position, magnitude.status};
    return unsigned_value<Num>(magnitude.value, magnitude.position);
}

// Takes a text, a scan position and max. Gives the value of the unsigned
// literal there, decimal numeral [based numeral] [exponent], spaces before
// it passed over, and the scan position after it. Fails when no digit
// stands after the spaces, the scan position on that character: an
// unsigned literal has no sign, so "+1" and "-0" fail on their sign. Fails
// too when the magnitude scan fails, and when the magnitude is above the
// largest Num (see unsigned_value).
template <class Num>
constexpr scan_result<Num> scan_unsigned(const char* text, int position, int max) {
    static_assert(std::is_unsigned_v<Num> && std::is_integral_v<Num>);
    while (position <= max && text[position] == ' ')
        ++position;
    if (position > max || !val_util::is_decimal_digit(text[position]))
        return val_util::scan_failed<Num>(position);

    const scan_result<accumulator_of<Num>> magnitude =
        scan_raw_unsigned<accumulator_of<Num>>(text, position, max);
    if (magnitude.failed())
        return {Num{}, magnitude.position, magnitude.status};
    return unsigned_value<Num>(magnitude.value, magnitude.position);
}

}  // namespace text_io::val_uns

namespace text_io::val_int {

using val_util::scan_result;

using val_uns::accumulator_of;

// Takes the sign of a literal, its magnitude (in the accumulator of Num or
// any wider unsigned type) and the scan position after it. Gives the value
// with the position, or fails (OUT_OF_RANGE) when the magnitude is outside
// Num: for 32 bits a magnitude up to 2147483647 goes with either sign, and
// 2147483648 only with a minus, giving -2147483648.
template <class Num, class Magnitude>
constexpr scan_result<Num> signed_value(bool minus, Magnitude magnitude, int position) {
    static_assert(std::is_unsigned_v<Magnitude> && sizeof(Magnitude) >= sizeof(Num));
    constexpr Magnitude largest = static_cast<Magnitude>(std::numeric_limits<Num>::max());
    if (magnitude <= largest) {
        const Num positive = static_cast<Num>(magnitude);
        return val_util::scan_ok(minus ? static_cast<Num>(-positive) : positive, position);
    }
    if (minus && magnitude == largest + 1)
        return val_util::scan_ok(std::numeric_limits<Num>::min(), position);
    return val_util::scan_out_of_range<Num>(position);
}

// Takes a text, a scan position and max. Gives the value of the literal
// there, [sign] decimal numeral [based numeral] [exponent], spaces before it
// passed over, and the scan position after it. Fails when no digit follows
// the sign (the scan position back on the first non-space), when the
// magnitude scan fails, and when the magnitude is outside Num (see
// signed_value).
template <class Num>
constexpr scan_result<Num> scan_integer(const char* text, int position, int max) {
    static_assert(std::is_signed_v<Num> && std::is_integral_v<Num>);
    using Unsigned = accumulator_of<Num>;
    using val_util::scan_failed;

    const scan_result<val_util::sign_scan> sign = val_util::scan_sign(text, position, max);
    if (sign.failed())
        return scan_failed<Num>(sign.position);
    if (!val_util::is_decimal_digit(text[sign.position]))
        return scan_failed<Num>(sign.value.start);

    const scan_result<Unsigned> magnitude =
        val_uns::scan_raw_unsigned<Unsigned>(text, sign.position, max);
    if (magnitude.failed())
        return {Num{}, magnitude.position, magnitude.status};

    return signed_value<Num>(sign.value.minus, magnitude.value, magnitude.position);
}

// Takes a text whose literal starts at index 0 with a sign (when `sign`;
// `minus` when it is a "-") then `digits`, valued, and max; the same as
// scan_integer from 0.
template <class Num>
constexpr scan_result<Num> scan_integer_valued(const char* text, int max, bool sign, bool minus,
                                               const val_uns::valued_digits& digits) {
    using Unsigned = accumulator_of<Num>;
    const int numeral_start = sign ? 1 : 0;
    const scan_result<Unsigned> magnitude = val_uns::scan_raw_unsigned_from<Unsigned>(
        text, numeral_start, max, {static_cast<Unsigned>(digits.magnitude), digits.end});
    if (magnitude.failed())
        return {Num{}, magnitude.position, magnitude.status};
    return signed_value<Num>(minus, magnitude.value, magnitude.position);
}

}  // namespace text_io::val_int

namespace text_io::val_num {

using val_util::scan_result;

// Takes a text, a scan position and max; gives the value of the literal
// there as Num: the signed scan for a signed type, the unsigned scan, which
// refuses a sign, for an unsigned one.
template <class Num>
constexpr scan_result<Num> scan_literal(const char* text, int position, int max) {
    if constexpr (std::is_signed_v<Num>)
        return val_int::scan_integer<Num>(text, position, max);
    else
        return val_uns::scan_unsigned<Num>(text, position, max);
}

// Takes a text whose literal starts at index 0 with [sign] then `digits`,
// valued (the accumulator of Num holds their value), max and whether the
// sign is a minus; the same as scan_literal from 0. A sign before an
// unsigned literal fails on the sign, at 0.
template <class Num>
constexpr scan_result<Num> scan_literal_valued(const char* text, int max, bool sign, bool minus,
                                               const val_uns::valued_digits& digits) {
    if constexpr (std::is_signed_v<Num>) {
        return val_int::scan_integer_valued<Num>(text, max, sign, minus, digits);
    } else {
        if (sign)
            return val_util::scan_failed<Num>(0);
        return val_uns::scan_unsigned_valued<Num>(text, max, digits);
    }
}

// Takes what a read found out about a plain decimal literal, as the scan
// would find it: whether a sign was read, whether it was a minus, the
// magnitude of the digits and the scan position after them. Gives the value
// as Num, or fails as the scan of the same text fails: out of range, or,
// for an unsigned type, on the sign.
template <class Num>
constexpr scan_result<Num> plain_value(bool sign, bool minus, std::uint64_t magnitude,
                                       int position) {
    if constexpr (std::is_signed_v<Num>) {
        return val_int::signed_value<Num>(minus, magnitude, position);
    } else {
        if (sign)
            return val_util::scan_failed<Num>(position);
        return val_uns::unsigned_value<Num>(magnitude, position);
    }
}

}  // namespace text_io::val_num
