// The run of the search dialogue exactly as the program's `main` makes it,
// for the test programs that run it under changed conditions (replaced
// platform calls, counted allocations).
#pragma once

#include <cstdint>

#include "failures/faults.hpp"
#include "failures/runtime.hpp"
#include "text_io/text_io.hpp"
#include "use_seq_search.hpp"

namespace hardening {

// The fault handler, the run-time start-up (failure kinds and the unhandled
// road, then the standard text files), the dialogue, the shut-down. Gives
// the exit status of a completed dialogue; a failure that leaves the
// dialogue ends the process on the unhandled road instead, with the
// termination report and status 1, and never comes back here.
inline std::int32_t run_dialogue_as_main() {
    failures::install_fault_handler();
    failures::initialize();
    text_io::initialize();
    use_seq_search();
    failures::runtime_shut_down();
    return failures::exit_status();
}

}  // namespace hardening
