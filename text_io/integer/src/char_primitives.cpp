// The slow paths of the loaders' character primitives: the failures, out of
// line so that the per-character loop stays small.
#include "failures/raise.hpp"
#include "generic_aux.hpp"

namespace generic_aux {

void raise_read_error() { failures::raise_failure(failures::DEVICE_ERROR, "a-tigeau:101"); }

void raise_push_back_refused() {
    failures::raise_failure(failures::DEVICE_ERROR, "a-tigeau:471");
}

// A line of more than 2147483647 characters (or as many lines or pages):
// the counter cannot count it, and wrapping to a negative number would hide
// it. Raised as a failed check, which get turns into DATA_ERROR like any
// other literal it cannot take.
void raise_counter_overflow() {
    failures::raise_constraint_error_msg("a-tigeau", 0, "overflow check failed");
}

void raise_end_during_skip(file_type file) {
    if (platform::ferror(file->stream) != 0)
        failures::raise_failure(failures::DEVICE_ERROR, "a-textio:778");
    failures::raise_failure(failures::END_ERROR, "a-textio:409");
}

}  // namespace generic_aux
