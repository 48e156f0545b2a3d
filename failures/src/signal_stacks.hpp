// The stacks that a fault's handler runs on (inside the failure layer).
#pragma once

namespace failures {

// Runs `step`, which never returns, on a stack of a thread's full size when
// the calling thread runs on its alternate signal stack (a fault that no
// handler takes ends the run from there); otherwise calls it where it
// stands. The new stack has a guard page below it, and is never given back:
// the process ends on it.
[[noreturn]] void run_off_the_signal_stack(void (*step)());

}  // namespace failures
