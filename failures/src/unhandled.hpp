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

// The platform's process exit.
[[noreturn]] void os_exit(int status);

// Writes the termination report of `x` on standard error with one write of
// the whole report: the abort form for _ABORT_SIGNAL, otherwise the short
// form, carriage returns left out. A report that the stream does not take
// is lost.
void write_termination_report(const exception_occurrence& x) noexcept;

}  // namespace failures
