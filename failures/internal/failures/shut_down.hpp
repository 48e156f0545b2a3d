// The shut-down and the exit status. The text layer registers the closing of
// its files here, so that the shut-down closes them both at a normal end
// and, before the termination report, when a failure ends the run.
// runtime::run calls the shut-down once; the end of a run by a failure
// (failures/end_of_run.hpp) calls it when the normal end has not.
#pragma once

#include <atomic>

#include <cstdint>

#include "failures/failure.hpp"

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
extern std::atomic<bool> runtime_finalized;

// The shut-down: on first entry sets `runtime_finalized` and runs
// the registered finalizations, last registered first; later calls return
// at once. A failure (or any other exception) raised by a finalization does
// not stop the others: once all have run, the first is raised again.
void shut_down();

// The exit status that a normal end gives, and its setting, are the
// program's: exit_status and set_exit_status ("failures/failure.hpp").

}  // namespace failures
