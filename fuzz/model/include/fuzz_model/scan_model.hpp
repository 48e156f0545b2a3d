// Whether a literal's text is accepted, and its value, decided from the
// literal's shape and the value conditions on it:
//
//   - the base lies in 2 .. 16, and every based digit lies below it;
//   - no magnitude, decimal, based or scaled by the exponent, exceeds
//     2^32 - 1 (scaling applies only to a non-zero magnitude with a
//     non-zero exponent, so 0E99 is 0);
//   - the signed result lies in -2147483648 .. 2147483647.
//
// Magnitudes are computed in 64 bits and held at 2^32 once they pass
// 2^32 - 1, so "too big" never depends on how far past the limit a value
// went.
//
// A few outcomes follow from the order in which the reader meets the text
// rather than from the value conditions; each is marked "Reader order:"
// below, with the case that shows it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_model/literal_characters.hpp"

namespace fuzz_model {

// The verdict of the scan over one text.
struct scan_verdict {
    bool fails = false;       // the scan itself fails (the read reports a failed scan)
    std::int32_t value = 0;   // when it does not fail
    std::size_t stop = 0;     // index of the first character the scan left unused
};

namespace scan_detail {

inline constexpr std::uint64_t max_magnitude = 4294967295u;      // 2^32 - 1
inline constexpr std::uint64_t too_big = max_magnitude + 1;      // where values are held

inline int code_at(std::string_view text, std::size_t index) {
    return index < text.size() ? static_cast<unsigned char>(text[index]) : end_of_input;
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

// The value of the digits in text[from, end) in `base` (2 .. 16), held at
// too_big; underscores are passed over.
inline std::uint64_t numeral_value(std::string_view text, std::size_t from, std::size_t end,
                                   std::uint64_t base) {
    std::uint64_t value = 0;
    for (std::size_t i = from; i < end; ++i) {
        const int digit = extended_digit_value(code_at(text, i));
        if (digit < 0)
            continue;
        value = value * base + static_cast<std::uint64_t>(digit);
        if (value > too_big)
            value = too_big;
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

inline scan_verdict failed() { return scan_verdict{true, 0, 0}; }

// The signed result of a magnitude, or a failed scan when it is outside
// the Integer range.
inline scan_verdict signed_result(std::uint64_t magnitude, bool minus, std::size_t stop) {
    constexpr std::uint64_t largest = 2147483647u;
    if (magnitude <= largest) {
        const auto positive = static_cast<std::int64_t>(magnitude);
        return scan_verdict{false, static_cast<std::int32_t>(minus ? -positive : positive), stop};
    }
    if (magnitude == largest + 1 && minus)
        return scan_verdict{false, INT32_MIN, stop};
    return failed();
}

}  // namespace scan_detail

// Scans `text` from its first character, which is the first character of the
// literal (the sign or the first digit, if any). The whole text is what the
// scan may use: for a width-0 read the loaded characters, for a field the
// field from its first non-blank on.
inline scan_verdict scan_literal(std::string_view text) {
    using namespace scan_detail;
    const std::size_t length = text.size();

    std::size_t at = 0;
    bool minus = false;
    if (is_sign(code_at(text, at))) {
        minus = code_at(text, at) == '-';
        ++at;
    }

    // Nothing, a sign alone, or a sign without a digit after it.
    const numeral mantissa = match_numeral(text, at, is_digit);
    if (mantissa.end == at || mantissa.dangling_underscore)
        return failed();
    const std::uint64_t decimal = numeral_value(text, at, mantissa.end, 10);
    at = mantissa.end;

    std::uint64_t magnitude = decimal;
    std::uint64_t scale_base = 10;

    // Reader order: a base mark that is the last character is not looked at
    // as a mark, so neither is the base: 17# is not a failed scan but a
    // literal 17 followed by an unused "#".
    const bool mark_then_more = at + 1 < length && is_base_mark(code_at(text, at));
    if (!mark_then_more) {
        if (decimal > max_magnitude)
            return failed();
    } else {
        const std::size_t mark_at = at;
        const std::size_t first_digit = mark_at + 1;
        const numeral digits = match_numeral(text, first_digit, is_extended_digit);
        const bool any_digit = digits.end > first_digit;
        if (any_digit && (digits.dangling_underscore || digits.end == length))
            return failed();  // an underscore without a digit after it, or no closing mark
        const bool closed = any_digit && code_at(text, digits.end) == code_at(text, mark_at);

        // Reader order: the base and the digits are judged as they are met,
        // before the reader learns whether the closing mark comes. So 17##
        // and 2#2: (in a field) are failed scans, while 5## and 16#F: (in a
        // field) are the literals 5 and 16 followed by an unused mark.
        if (decimal < 2 || decimal > 16 || has_digit_not_below(text, first_digit, digits.end, decimal))
            return failed();
        const std::uint64_t based = numeral_value(text, first_digit, digits.end, decimal);
        if (based > max_magnitude)
            return failed();

        if (!closed) {
            // Not a based literal after all: the value is the base, and the
            // scan stops on the opening mark, which no exponent can follow.
            return signed_result(decimal, minus, mark_at);
        }
        magnitude = based;
        scale_base = decimal;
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
                return failed();
            const std::uint64_t exponent = numeral_value(text, digits_at, exponent_digits.end, 10);
            // Any exponent of 33 or more overflows a non-zero magnitude, so
            // the loop ends long before a held exponent could matter.
            if (magnitude != 0 && exponent != 0) {
                for (std::uint64_t i = 0; i < exponent && magnitude <= max_magnitude; ++i)
                    magnitude *= scale_base;
                if (magnitude > max_magnitude)
                    return failed();
            }
            at = exponent_digits.end;
        }
    }

    return signed_result(magnitude, minus, at);
}

}  // namespace fuzz_model
