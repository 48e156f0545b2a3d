// The search unit: the lowest position of a value in an integer_array.
#pragma once

#include <cstdint>

#include "seq_search/integer_array.hpp"

namespace seq_search {

// The lowest position of `list` whose element equals `value`, in the array's
// own positions (an array at positions 5 to 7 gives 5, 6 or 7); 0 when no
// element equals `value`. Elements are compared in rising order of position,
// each at most once, and the scan stops at the first equal one; an empty
// array gives 0 without a comparison.
//
// Accepts only arrays whose last position is not negative and whose first
// position is at least 1, tested in that order:
//   CONSTRAINT_ERROR "seq_search:13 range check failed" for a negative last
//   position, then "seq_search:14 range check failed" for a first position
//   below 1. So positions 0 to -1 are refused by the first test.
std::int32_t sequential_search(const integer_array& list, std::int32_t value);

}  // namespace seq_search
