// The slow paths of the loaders' character primitives: the failures, out of
// line so that the per-character loop stays small.
#include "failures/raise.hpp"
#include "generic_aux.hpp"

namespace generic_aux {

void raise_read_error() { failures::raise_failure(failures::DEVICE_ERROR, "a-tigeau:101"); }

void raise_push_back_refused() {
    failures::raise_failure(failures::DEVICE_ERROR, "a-tigeau:471");
}

// A line of more than 2147483647 characters: the column cannot be counted,
// and wrapping to a negative column would hide it. Raised as a failed check,
// which get turns into DATA_ERROR like any other literal it cannot take.
void raise_column_overflow() {
    failures::raise_constraint_error_msg("a-tigeau", 0, "overflow check failed");
}

}  // namespace generic_aux
