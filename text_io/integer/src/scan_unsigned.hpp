// The magnitude of an integer literal: decimal digits, an optional based
// numeral, an optional exponent, accumulated in an unsigned value with an
// overflow flag.
#pragma once

#include <cstdint>
#include <limits>

#include "digit_values.hpp"
#include "scan_result.hpp"
#include "scan_util.hpp"

namespace val_uns {

using val_util::scan_result;

// The two limits that guard one accumulation step value * base + digit in an
// accumulator of N bits (digit < base):
//   multiply_limit = (2^N - base) div base: up to it, value * base + digit
//                    is at most 2^N - 1 and cannot overflow;
//   overflow_limit = (2^N - 1) div base: above it, value * base alone
//                    passes 2^N - 1.
// With N = 32 and base 10 they are 429496728 and 429496729; with base 16
// both are 268435455 (0FFFFFFF), so a based hexadecimal step never needs
// the modulo case below.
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

// Takes a text, the scan position of its first digit (the caller has seen a
// decimal digit there) and max. Gives the magnitude and the scan position
// after the literal. Fails on overflow of the accumulator (digits or
// exponent scaling), a base outside 2..16, a based digit not below the base,
// a based numeral with no closing mark, and an underscore not followed by a
// digit. After an overflow the scan still runs to the end of the numeral, so
// a failed scan has looked at all of it.
template <class Unsigned>
constexpr scan_result<Unsigned> scan_raw_unsigned(const char* text, int position, int max) {
    using val_util::digit_value;
    using val_util::scan_failed;
    using val_util::scan_ok;

    constexpr Unsigned decimal_base = 10;
    constexpr accumulation_limits<Unsigned> decimal_limits = limits_for(decimal_base);

    bool overflow = false;
    Unsigned base = decimal_base;
    Unsigned value = digit_value(text[position]);
    int index = position + 1;

    // Decimal part.
    while (index <= max) {
        const std::uint8_t digit = digit_value(text[index]);
        if (digit < 10) {
            accumulate(value, overflow, decimal_base, Unsigned{digit}, decimal_limits);
            ++index;
        } else if (text[index] == '_') {
            const scan_result<int> after = val_util::scan_underscore(text, index, max, false);
            if (after.failed())
                return scan_failed<Unsigned>(after.position);
            index = after.value;
        } else {
            break;
        }
    }
    position = index;

    // Based part: only with at least one character after the mark.
    if (index < max && val_util::is_base_mark(text[index])) {
        const char opening_mark = text[index];
        const Unsigned base_number = value;
        base = value;
        value = 0;
        if (base < 2 || base > 16) {
            // Scanned on as base 16, so every extended digit is taken as one
            // and the whole numeral is passed over before the scan fails.
            overflow = true;
            base = 16;
        }
        const accumulation_limits<Unsigned> based_limits = limits_for(base);
        int digit_index = index + 1;
        for (;;) {
            const std::uint8_t digit = digit_value(text[digit_index]);
            if (digit == val_util::not_a_digit) {
                // Not a based literal after all: the number was the base
                // number, and the scan position stays on the opening mark,
                // where the end-of-field check will find unused text.
                value = base_number;
                base = decimal_base;
                break;
            }
            if (digit >= base)
                overflow = true;
            else
                accumulate(value, overflow, base, Unsigned{digit}, based_limits);

            ++digit_index;
            if (digit_index > max)
                return scan_failed<Unsigned>(digit_index);  // no closing mark
            if (text[digit_index] == opening_mark) {
                position = digit_index + 1;
                break;
            }
            if (text[digit_index] == '_') {
                const scan_result<int> after =
                    val_util::scan_underscore(text, digit_index, max, true);
                if (after.failed())
                    return scan_failed<Unsigned>(after.position);
                digit_index = after.value;
            }
        }
    }

    // Exponent: scales by the base, 10 for a decimal literal. 0E99 stays 0,
    // since a zero magnitude is never scaled.
    const scan_result<std::int32_t> exponent =
        val_util::scan_exponent(text, position, max, false);
    if (exponent.failed())
        return scan_failed<Unsigned>(exponent.position);
    position = exponent.position;
    if (exponent.value != 0 && value != 0) {
        // Checked before each multiplication: 2#1#E31 is 2^31, but 2#1#E32
        // fails when the value is 2^31, above (2^32 - 1) div 2 = 2^31 - 1.
        const Unsigned scale_limit = static_cast<Unsigned>(std::numeric_limits<Unsigned>::max() / base);
        for (std::int32_t step = 0; step < exponent.value; ++step) {
            if (value > scale_limit)
                return scan_failed<Unsigned>(position);
            value = static_cast<Unsigned>(value * base);
        }
    }

    if (overflow)
        return scan_failed<Unsigned>(position);
    return scan_ok(value, position);
}

}  // namespace val_uns
