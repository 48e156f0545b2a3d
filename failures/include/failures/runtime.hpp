// The run-time's start-up, shut-down and exit status, and the end of a run
// that a failure cuts short, as the failure layer owns them. The text layer
// registers its clean-up here, so the shut-down closes the standard files
// both at a normal end and, before the termination report, when a failure
// ends the run. Programs start and end through runtime::run, which calls
// these in order.
#pragma once

#include <cstdint>

#include "failures/exception_occurrence.hpp"

namespace failures {

// Registers the failure kinds in start-up order (predefined kinds, the
// input/output kinds, TAG_ERROR), installs the unhandled road and notes
// that the run-time has started.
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
// at once. A failure raised by a finalization does not stop the others:
// once all have run, the first such failure is raised again.
void runtime_shut_down();

// The exit status that a normal end gives: 0 at load.
std::int32_t exit_status();
void set_exit_status(std::int32_t status);

// The end of a run that the failure `x` cuts short: the shut-down (unless
// it has run), then the termination report of `x` on standard error in one
// write, then the process exit with status 1. The first thread to come here
// ends the run; any other waits for the process to end. Before the
// run-time has started, the report is a PROGRAM_ERROR that says so and
// names `x`.
[[noreturn]] void last_chance_handler(const exception_occurrence& x);

}  // namespace failures
