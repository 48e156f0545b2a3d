// The value of a signed integer literal of a given width.
#pragma once

#include <cstdint>
#include <limits>
#include <type_traits>

#include "digit_values.hpp"
#include "scan_result.hpp"
#include "scan_unsigned.hpp"
#include "scan_util.hpp"

namespace val_int {

using val_util::scan_result;

// The accumulator of a scan: unsigned and as wide as the target for 32 and
// 64 bits; the narrower types scan with the 32-bit accumulator of Integer
// and are then held to their own range, so "300" is a well-formed literal
// that an 8-bit integer cannot hold.
template <class Num>
using accumulator_of = std::conditional_t<(sizeof(Num) > 4), std::uint64_t, std::uint32_t>;

// Takes the sign of a literal, its magnitude (in the accumulator of Num or
// any wider unsigned type) and the scan position after it. Gives the value
// with the position, or fails when the magnitude is outside Num: for 32
// bits a magnitude up to 2147483647 goes with either sign, and 2147483648
// only with a minus, giving -2147483648.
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
    return val_util::scan_failed<Num>(position);
}

// Takes a text, a scan position and max (see scan_util.hpp). Gives the
// value of the literal there, [sign] decimal numeral [based numeral]
// [exponent], spaces before it passed over, and the scan position after it.
// Fails when no digit follows the sign (the scan position back on the
// first non-space), when the magnitude scan fails, and when the magnitude is
// outside Num: for 32 bits a magnitude up to 2147483647 with either sign,
// and 2147483648 only with a minus.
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
        return scan_failed<Num>(magnitude.position);

    return signed_value<Num>(sign.value.minus, magnitude.value, magnitude.position);
}

}  // namespace val_int
