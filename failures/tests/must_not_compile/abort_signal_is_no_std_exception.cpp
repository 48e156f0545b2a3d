// ABORT_SIGNAL is no std::exception: a handler of std::exception never
// takes it, as a handler for all other kinds never does.
// expected error: failure_of<failures::ABORT_SIGNAL>
#include "failures/failure.hpp"

const std::exception& as_standard(const failures::failure_of<failures::ABORT_SIGNAL>& taken) {
    return taken;
}
