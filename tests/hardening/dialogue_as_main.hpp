// The run of the search dialogue exactly as the program's `main` makes it,
// for the test programs that run it under changed conditions (replaced
// platform calls, counted allocations).
#pragma once

#include <csignal>
#include <cstdint>

#include "failures/faults.hpp"
#include "failures/runtime.hpp"
#include "text_io/text_io.hpp"
#include "use_seq_search.hpp"

namespace hardening {

// What `main` does before the dialogue: the fault handler, a failed write
// to a pipe kept a failed write, the run-time start-up (failure kinds and
// the unhandled road, then the standard text files).
inline void start_as_main() {
    failures::install_fault_handler();
    std::signal(SIGPIPE, SIG_IGN);
    failures::initialize();
    text_io::initialize();
}

// What `main` does from the dialogue on: the dialogue, the shut-down, the
// exit status of a completed dialogue. A failure that leaves the dialogue
// ends the process on the unhandled road instead, with the termination
// report and status 1, and never comes back here.
inline std::int32_t run_dialogue_as_main() {
    use_seq_search();
    failures::runtime_shut_down();
    return failures::exit_status();
}

}  // namespace hardening
