// The run-time's start-up, shut-down and exit status, as the failure layer
// owns them. The text layer registers its clean-up here, so the shut-down
// closes the standard files both at a normal end and, before the
// termination report, when a failure ends the run.
#pragma once

#include <cstdint>

namespace failures {

// Registers the failure kinds in start-up order (predefined kinds, the
// input/output kinds, TAG_ERROR) and installs the unhandled path.
void initialize();

// A library-level object's finalization, run by the shut-down.
using finalizer = void (*)();

// Adds `action` to the list of objects to finalize; the last registered
// runs first. The list holds `max_finalizers` entries; registering more is
// a PROGRAM_ERROR.
inline constexpr int max_finalizers = 8;
void register_finalizer(finalizer action);

// True once the shut-down has started.
extern bool runtime_finalized;

// The run-time shut-down: on first entry sets `runtime_finalized` and runs
// the registered finalizations, last registered first; later calls return
// at once. A failure raised by a finalization goes on to the caller.
void runtime_shut_down();

// The exit status that `main` returns after a normal end: 0 at load.
std::int32_t exit_status();
void set_exit_status(std::int32_t status);

}  // namespace failures
