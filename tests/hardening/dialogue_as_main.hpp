// The run of the search dialogue exactly as the program's `main` makes it,
// for the test programs that run it under changed conditions (replaced
// platform calls, counted allocations).
#pragma once

#include "runtime/run.hpp"
#include "seq_search/use_seq_search.hpp"

namespace hardening {

// Runs the dialogue through runtime::run, as `main` does, with `before`
// called first in the body, once the run-time has started. A failure that
// leaves the dialogue ends the process with the termination report and
// status 1 instead of coming back here.
template <class Before>
int run_dialogue_as_main(int argc, char** argv, Before before) {
    return runtime::run(argc, argv, {.report_reason = false}, [&] {
        before();
        seq_search::use_seq_search();
    });
}

}  // namespace hardening
