// The unhandled path and the termination report (inside the failure layer;
// tests include it to drive the pieces directly).
#pragma once

#include <string_view>

#include "failures/exception_occurrence.hpp"

namespace failures {

// What is written when a failure is raised.
enum class trace_kind { RM_CONVENTION, EVERY_RAISE, UNHANDLED_RAISE };

// Fixed at start-up to RM_CONVENTION: nothing is written at a raise.
extern trace_kind exception_trace;

// Writes the trace of `occurrence` when the setting asks for one (see
// trace_kind); with RM_CONVENTION it writes nothing.
void notify_exception(const exception_occurrence& occurrence, bool unhandled);

// The task-termination hook (nothing here), then notify_exception with the
// unhandled flag, then the hook at which a debugger can stop.
void notify_unhandled_exception(const exception_occurrence& occurrence);

// Copies the current occurrence and passes the copy to last_chance_handler.
[[noreturn]] void unhandled_exception_terminate();

// Runs the run-time shut-down, writes the termination report of `x` on
// standard error, and ends the process with status 1.
[[noreturn]] void last_chance_handler(const exception_occurrence& x);

// Ends the process with status 1.
[[noreturn]] void unhandled_terminate();

// The platform's process exit.
[[noreturn]] void os_exit(int status);

// Writes the termination report of `x`: the abort form, the short form, or
// (when a call chain is recorded) the long form.
void write_termination_report(const exception_occurrence& x);

// Writes `text` character by character to the platform's standard error
// stream, leaving out carriage returns.
void to_stderr(std::string_view text);

// Writes one character to the platform's standard error stream. A character
// that the stream does not take is lost.
void put_char_stderr(char c);

// Makes a failure that no handler takes end in last_chance_handler.
void install_unhandled_path();

}  // namespace failures
