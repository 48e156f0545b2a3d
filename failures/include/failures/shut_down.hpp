// The shut-down and the exit status. The text layer registers the closing of
// its files here, so that the shut-down closes them both at a normal end
// and, before the termination report, when a failure ends the run.
// runtime::run calls the shut-down once; the end of a run by a failure
// (failures/end_of_run.hpp) calls it when the normal end has not.
#pragma once

#include <cstdint>

namespace failures {

// The finalization of an object that lives as long as the program (the
// text layer's open files), run by the shut-down.
using finalizer = void (*)();

// Adds `action` to the list of objects to finalize; the last registered
// runs first. The list holds `max_finalizers` entries; registering more is
// a PROGRAM_ERROR.
inline constexpr int max_finalizers = 8;
void register_finalizer(finalizer action);

// True once the shut-down has started: the run-time is finalized.
extern bool runtime_finalized;

// The shut-down: on first entry sets `runtime_finalized` and runs
// the registered finalizations, last registered first; later calls return
// at once. A failure (or any other exception) raised by a finalization does
// not stop the others: once all have run, the first is raised again.
void shut_down();

// The exit status that a normal end gives: 0 at load.
std::int32_t exit_status();
// Sets it. A process's exit status is 0 to 255: any other `status` raises
// CONSTRAINT_ERROR "set_exit_status: status outside 0 to 255" and leaves
// the exit status as it was.
void set_exit_status(std::int32_t status);

}  // namespace failures
