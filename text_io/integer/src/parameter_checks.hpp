// The checks on the parameters that the reads and writes of an integer
// share, to a file and in memory alike, with the places their messages
// give.
#pragma once

#include <cstdint>

#include "failures/raise.hpp"

namespace text_io::integer_aux {

// The places the parameter checks give in their messages: "integer_io:9
// range check failed" for a width, "integer_io:14 range check failed" for
// a base. They are part of what a caller sees, so they stay fixed wherever
// the checks themselves move.
inline constexpr const char* checks_unit = "integer_io";
inline constexpr std::int32_t width_check_place = 9;
inline constexpr std::int32_t base_check_place = 14;

// A base lies in 2..16; the image buffers are sized by that bound, so a
// value outside is refused before anything is written, as the caller's
// fault: CONSTRAINT_ERROR.
inline void check_base(int base) {
    if (base < 2 || base > 16) [[unlikely]]
        failures::rcheck_12(checks_unit, base_check_place);
}

}  // namespace text_io::integer_aux
