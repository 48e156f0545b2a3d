// The failures of the range checks on a width and a base given to get and
// put.
#include <cstdint>

#include "failures/raise.hpp"
#include "integer_io_body.hpp"

namespace integer_io_body {
namespace {

// The places the two checks give in their messages: "integer_io:9 range
// check failed" for a width, "integer_io:14 range check failed" for a
// base. They are part of what a caller sees, so they stay fixed wherever
// the raises themselves move.
constexpr std::int32_t width_check_place = 9;
constexpr std::int32_t base_check_place = 14;

}  // namespace

void raise_width_out_of_range() { failures::rcheck_12("integer_io", width_check_place); }

void raise_base_out_of_range() { failures::rcheck_12("integer_io", base_check_place); }

}  // namespace integer_io_body
