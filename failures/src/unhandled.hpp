// The unhandled road and the termination report (inside the failure layer;
// tests include it to drive the report directly).
#pragma once

#include "failures/exception_occurrence.hpp"

namespace failures {

// Makes a failure that no handler can take end in last_chance_handler:
// installs the terminate handler of this layer, once in a process. Called
// at every raise, so that a failure raised before the run-time has started
// (which installs it too) still ends through the termination report.
void ensure_unhandled_road() noexcept;

// Notes that the run-time has started; from then on the termination report
// names the failure that ended the run. Before, it says that the run-time
// was not started, and which failure was raised.
void note_run_time_started() noexcept;

// The end of a run by a fault signal that another process sent (or this
// one, with kill or raise): no failure is raised, since the signal came at
// an arbitrary point, where raising is not sound. Unless a failure ends the
// run already (then it returns), it takes the end of the run, runs the
// signal-safe finalizations (unless the normal end has begun), writes the
// termination report of `kind` with `text` on standard error, and ends the
// process at once with status 1. Nothing it does allocates or takes a lock.
void end_run_by_signal(exception_data& kind, const char* text) noexcept;

// The platform's process exit.
[[noreturn]] void os_exit(int status);

// Writes the termination report of `x` on standard error with one write of
// the whole report: the abort form for _ABORT_SIGNAL, otherwise the short
// form, carriage returns left out. A report that the stream does not take
// is lost.
void write_termination_report(const exception_occurrence& x) noexcept;

}  // namespace failures
