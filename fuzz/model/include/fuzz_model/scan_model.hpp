// Whether a literal's text is accepted as a value of the integer type T,
// and its value, decided from the literal's shape and the value conditions
// on it:
//
//   - for an unsigned T, the literal has no sign at all;
//   - the base lies in 2 .. 16, and every based digit lies below it;
//   - no magnitude, decimal, based or scaled by the exponent, exceeds the
//     bound of the reader's accumulator: 2^32 - 1 for the types of 8, 16
//     and 32 bits, 2^64 - 1 for those of 64 bits (scaling applies only to
//     a non-zero magnitude with a non-zero exponent, so 0E99 is 0);
//   - the result lies in T's range: -2^(b-1) .. 2^(b-1) - 1 for a signed
//     T of b bits, 0 .. 2^b - 1 for an unsigned one.
//
// Magnitudes are held as a value and a flag set once they pass the bound,
// so "too big" never depends on how far past the bound a value went, and
// nothing here wraps around, not even at 64 bits.
//
// A few outcomes follow from the order in which the reader meets the text
// rather than from the value conditions; each is marked "Reader order:"
// below, with the case that shows it.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>
#include <type_traits>

#include "fuzz_model/literal_characters.hpp"

namespace fuzz_model {

// The integer types the reader reads: signed and unsigned, 8 to 64 bits.
template <class T>
concept modelled_integer =
    std::same_as<T, std::int8_t> || std::same_as<T, std::int16_t> ||
    std::same_as<T, std::int32_t> || std::same_as<T, std::int64_t> ||
    std::same_as<T, std::uint8_t> || std::same_as<T, std::uint16_t> ||
    std::same_as<T, std::uint32_t> || std::same_as<T, std::uint64_t>;

// The largest magnitude the reader's accumulator holds while it reads a
// literal for T; a narrower T is held to its own range only afterwards.
template <modelled_integer T>
inline constexpr std::uint64_t accumulator_bound =
    sizeof(T) == 8 ? std::uint64_t{18446744073709551615u} : std::uint64_t{4294967295u};

// The verdict of the scan over one text.
template <modelled_integer T = std::int32_t>
struct scan_verdict {
    bool fails = false;       // the scan itself fails (the read reports a failed scan)
    T value = 0;              // when it does not fail
    std::size_t stop = 0;     // index of the first character the scan left unused
};

namespace scan_detail {

inline int code_at(std::string_view text, std::size_t index) {
    return index < text.size() ? static_cast<unsigned char>(text[index]) : end_of_input;
}

// A magnitude as the scan holds it: its value, or `over` once it has
// passed the accumulator's bound (the value then means nothing).
struct held {
    std::uint64_t value = 0;
    bool over = false;
};

// magnitude * factor + addend, or over when that passes `bound`; decided
// before multiplying, so nothing wraps. `factor` is at least 1 and `addend`
// at most 15, far below any bound.
inline held times_plus(held magnitude, std::uint64_t factor, std::uint64_t addend,
                       std::uint64_t bound) {
    if (magnitude.over || magnitude.value > (bound - addend) / factor)
        return held{0, true};
    return held{magnitude.value * factor + addend, false};
}

// A numeral starting at `from`: a digit of the class, then digits of the
// class each optionally preceded by one underscore.
struct numeral {
    std::size_t end = 0;               // == from when there is no numeral
    bool dangling_underscore = false;  // an underscore follows that no digit follows
};

template <typename Member>
numeral match_numeral(std::string_view text, std::size_t from, Member member) {
    numeral found{from, false};
    if (!member(code_at(text, from)))
        return found;
    std::size_t end = from + 1;
    for (;;) {
        if (member(code_at(text, end)))
            end += 1;
        else if (code_at(text, end) == '_' && member(code_at(text, end + 1)))
            end += 2;
        else
            break;
    }
    found.end = end;
    found.dangling_underscore = code_at(text, end) == '_';
    return found;
}

// The value of the digits in text[from, end) in `base` (2 .. 16), held
// against `bound`; underscores are passed over.
inline held numeral_value(std::string_view text, std::size_t from, std::size_t end,
                          std::uint64_t base, std::uint64_t bound) {
    held value;
    for (std::size_t i = from; i < end; ++i) {
        const int digit = extended_digit_value(code_at(text, i));
        if (digit >= 0)
            value = times_plus(value, base, static_cast<std::uint64_t>(digit), bound);
    }
    return value;
}

inline bool has_digit_not_below(std::string_view text, std::size_t from, std::size_t end,
                                std::uint64_t base) {
    for (std::size_t i = from; i < end; ++i) {
        const int digit = extended_digit_value(code_at(text, i));
        if (digit >= 0 && static_cast<std::uint64_t>(digit) >= base)
            return true;
    }
    return false;
}

template <modelled_integer T>
scan_verdict<T> failed() { return scan_verdict<T>{true, 0, 0}; }

// The value of a magnitude with its sign as a T, or a failed scan when it
// passed the accumulator's bound or lies outside T's range.
template <modelled_integer T>
scan_verdict<T> result(held magnitude, bool minus, std::size_t stop) {
    if (magnitude.over)
        return failed<T>();
    const auto largest = static_cast<std::uint64_t>(std::numeric_limits<T>::max());
    if (!minus || magnitude.value == 0) {
        if (magnitude.value <= largest)
            return scan_verdict<T>{false, static_cast<T>(magnitude.value), stop};
        return failed<T>();
    }
    // A negative value: down to -(largest + 1) for a signed T, none for an
    // unsigned one. -(m - 1) - 1 stays within T all the way.
    if (std::is_signed_v<T> && magnitude.value - 1 <= largest) {
        const auto below = static_cast<T>(magnitude.value - 1);
        return scan_verdict<T>{false, static_cast<T>(-below - 1), stop};
    }
    return failed<T>();
}

}  // namespace scan_detail

// Scans `text` as a literal for T from its first character, which is the
// first character of the literal (the sign or the first digit, if any). The
// whole text is what the scan may use: for a width-0 read the loaded
// characters, for a field the field from its first non-blank on.
template <modelled_integer T = std::int32_t>
scan_verdict<T> scan_literal(std::string_view text) {
    using namespace scan_detail;
    constexpr std::uint64_t bound = accumulator_bound<T>;
    const std::size_t length = text.size();

    std::size_t at = 0;
    bool minus = false;
    if (is_sign(code_at(text, at))) {
        // A sign before an unsigned number is refused before anything else
        // is looked at: -5## fails, where a signed read gives -5 and leaves
        // the marks unused.
        if (std::is_unsigned_v<T>)
            return failed<T>();
        minus = code_at(text, at) == '-';
        ++at;
    }

    // Nothing, a sign alone, or a sign without a digit after it.
    const numeral mantissa = match_numeral(text, at, is_digit);
    if (mantissa.end == at || mantissa.dangling_underscore)
        return failed<T>();
    const held decimal = numeral_value(text, at, mantissa.end, 10, bound);
    at = mantissa.end;

    held magnitude = decimal;
    std::uint64_t scale_base = 10;

    // Reader order: a base mark that is the last character is not looked at
    // as a mark, so neither is the base: 17# is not a failed scan but a
    // literal 17 followed by an unused "#".
    const bool mark_then_more = at + 1 < length && is_base_mark(code_at(text, at));
    if (mark_then_more) {
        const std::size_t mark_at = at;
        const std::size_t first_digit = mark_at + 1;
        const numeral digits = match_numeral(text, first_digit, is_extended_digit);
        const bool any_digit = digits.end > first_digit;
        if (any_digit && (digits.dangling_underscore || digits.end == length))
            return failed<T>();  // an underscore without a digit after it, or no closing mark
        const bool closed = any_digit && code_at(text, digits.end) == code_at(text, mark_at);

        // Reader order: the base and the digits are judged as they are met,
        // before the reader learns whether the closing mark comes. So 17##
        // and 2#2: (in a field) are failed scans, while 5## and 16#F: (in a
        // field) are the literals 5 and 16 followed by an unused mark. The
        // same goes for the accumulator's bound: in a field, 16#FFFFFFFFF
        // followed by a blank passes the 32-bit bound, a failed scan, but
        // not the 64-bit one, so for a 64-bit T it is 16 and an unused mark.
        if (decimal.over || decimal.value < 2 || decimal.value > 16 ||
            has_digit_not_below(text, first_digit, digits.end, decimal.value))
            return failed<T>();
        const held based = numeral_value(text, first_digit, digits.end, decimal.value, bound);
        if (based.over)
            return failed<T>();

        if (!closed) {
            // Not a based literal after all: the value is the base, and the
            // scan stops on the opening mark, which no exponent can follow.
            return result<T>(decimal, minus, mark_at);
        }
        magnitude = based;
        scale_base = decimal.value;
        at = digits.end + 1;
    }

    // An exponent counts only as a mark, an optional "+" and digits; a mark
    // that is the last character, "+" as the last character, or "-" leaves
    // the mark unused (1E, 1E+, 1E-1).
    if (at + 1 < length && is_exponent_mark(code_at(text, at))) {
        std::size_t digits_at = at + 1;
        bool has_exponent = true;
        if (code_at(text, digits_at) == '+') {
            if (digits_at + 1 >= length)
                has_exponent = false;
            else
                ++digits_at;
        } else if (code_at(text, digits_at) == '-') {
            has_exponent = false;
        }
        const numeral exponent_digits =
            has_exponent ? match_numeral(text, digits_at, is_digit) : numeral{digits_at, false};
        if (exponent_digits.end > digits_at) {
            if (exponent_digits.dangling_underscore)
                return failed<T>();
            // An exponent past 2^64 - 1 is held as over: it stands for "more
            // times than any magnitude survives".
            const held exponent = numeral_value(text, digits_at, exponent_digits.end, 10,
                                                std::numeric_limits<std::uint64_t>::max());
            const bool non_zero_exponent = exponent.over || exponent.value != 0;
            // A non-zero magnitude at least doubles at each step, so it
            // passes even the 64-bit bound within 64 steps, long before a
            // large exponent's count could matter.
            if (!magnitude.over && magnitude.value != 0 && non_zero_exponent) {
                for (std::uint64_t i = 0; (exponent.over || i < exponent.value) && !magnitude.over;
                     ++i)
                    magnitude = times_plus(magnitude, scale_base, 0, bound);
            }
            at = exponent_digits.end;
        }
    }

    return result<T>(magnitude, minus, at);
}

}  // namespace fuzz_model
