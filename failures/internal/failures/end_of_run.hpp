// The start of the failure layer, and the end of a run: the normal end that
// runtime::run takes, and the end that a failure no handler takes cuts
// short, with its termination report. Programs start and end through
// runtime::run, which calls these in order.
#pragma once

#include "failures/exception_occurrence.hpp"
#include "failures/foreign_exception.hpp"
#include "failures/shut_down.hpp"

namespace failures {

// Registers the failure kinds in start-up order (predefined kinds, the
// input/output kinds, TAG_ERROR), installs the road of a failure that no
// handler takes, and notes that the failure layer has started.
void start();

// The end of a run is taken once in a process, by one thread: the normal
// end, or the first failure that no handler takes, whenever and on
// whichever thread it comes. A thread never waits for ever for it: a
// failure that comes while the normal end is shutting the run-time down
// waits for the shut-down to finish, then ends the process with its report
// and status 1; a failure that comes once another failure has taken the
// end waits while that one ends the process.

// Takes the normal end for the calling thread, before the shut-down. When
// a failure has taken the end already, the calling thread waits here while
// that failure ends the process with status 1.
void begin_normal_end() noexcept;
// The normal end's shut-down is over: from here on a failure that no
// handler takes writes its report and ends the process at once, with
// status 1, wherever the process stands.
void finish_normal_end() noexcept;

// Once a failure has taken the end of the run on another thread (or a
// signal has), the calling thread waits here while that end ends the
// process; the threads that run an end go on. The text layer waits so
// when an operation finds its file closed: the end closed it, and the
// process may already be ending, its static records with it.
void wait_if_a_failure_ends_the_run_elsewhere() noexcept;

// An action that the end of a run by a signal sent from another process
// runs in place of the shut-down, in the signal handler: it may only make
// calls that are safe there (no allocation, no lock, no C stdio call). The
// text layer ends the standard files' open lines this way. At most
// `max_finalizers` are registered; registering more is a PROGRAM_ERROR.
void register_signal_safe_finalizer(finalizer action);

// Whether the termination report gives, after its usual line, one more:
// the failure's reason and its place, when it has a reason ("not a
// number, at line 3, column 5 of \"data.txt\"", "unexpected 'x', at
// position 4 of the string", or the reason alone when there is no place).
// Off at load; runtime::run sets it from its options before the body
// starts.
void set_report_what_and_where(bool on) noexcept;

// The end of a run that the failure `x` cuts short: takes the end of the
// run, runs the shut-down (unless it has run), writes the termination
// report of `x` on standard error in one write, and ends the process with
// status 1. Before the run-time has started, the report is a PROGRAM_ERROR
// that says so and names `x`. Called on the alternate signal stack (after
// a fault that no handler takes), it goes on on a stack of the thread's
// full size, so the shut-down and the exit handlers have the room a thread
// has. Once the normal end is over (the process may be running its exit
// handlers on another thread, or this one), the report is written and the
// process ends at once: no exit handler runs a second time.
[[noreturn]] void last_chance_handler(const exception_occurrence& x);

// The same for an exception that is no failure, `x`, once the run-time has
// started: its report is "raised ", its type's name, and " : " and its
// what() when it has a text, with no line of what and where. Allocates
// nothing on its way, so that a std::bad_alloc ends the run with its report.
[[noreturn]] void last_chance_handler(const foreign_exception& x);

}  // namespace failures
