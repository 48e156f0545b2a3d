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
// at once. A failure (or any other exception) raised by a finalization does
// not stop the others: once all have run, the first is raised again.
void runtime_shut_down();

// The exit status that a normal end gives: 0 at load.
std::int32_t exit_status();
void set_exit_status(std::int32_t status);

// Takes the end of the run for the calling thread, once in a process: the
// normal end (runtime::run, before its shut-down) and last_chance_handler
// take it before they end the run. Returns at once on the thread that has
// it; any other thread waits here for the process to end, so that two
// ends never overlap and the report written is whole.
void take_end_of_run() noexcept;

// The end of a run that the failure `x` cuts short: takes the end of the
// run, runs the shut-down (unless it has run), writes the termination
// report of `x` on standard error in one write, and ends the process with
// status 1. Before the run-time has started, the report is a PROGRAM_ERROR
// that says so and names `x`.
[[noreturn]] void last_chance_handler(const exception_occurrence& x);

}  // namespace failures
