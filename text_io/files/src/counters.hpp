// The counting step of the page, line and column accounting.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

#include "failures/raise.hpp"
#include "text_io/text_io.hpp"

namespace text_io {

// Takes a counter and the number of marks or characters just written or
// read; adds them, or raises CONSTRAINT_ERROR "a-textio overflow check
// failed" and leaves the counter as it was when the sum would pass
// 2147483647. A run long enough to get there is a run whose counts are
// already wrong, and wrapping round to negative numbers would hide it.
// Example: a column of 2147483640 takes 7 more characters (to 2147483647)
// but not 8.
inline void count_up(count& counter, std::size_t amount = 1) {
    constexpr std::int64_t last = std::numeric_limits<count>::max();
    // Worked in 64 bits, so that the room left is exact for any counter.
    const auto room = static_cast<std::uint64_t>(last - std::int64_t{counter});
    if (amount > room)
        failures::raise_constraint_error_msg("a-textio", 0, "overflow check failed");
    counter = static_cast<count>(counter + static_cast<std::int64_t>(amount));
}

}  // namespace text_io
