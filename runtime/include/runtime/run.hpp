// The one owner of a program's start and end.
//
// A program's `main` hands its body to `run`, which saves the command line,
// installs the processor-fault handler, starts the run-time's units in
// order (the failure kinds and the unhandled road, then the standard text
// files), runs the body once, shuts the run-time down once and gives the
// exit status: 0, unless the program has set another
// (failures::set_exit_status, declared with the failures, which this
// header includes). A process runs it once, from its main thread. The body
// ends by returning or by a failure, never by std::exit: an exit from
// inside the body skips the shut-down and the end of the run, and a failure
// during its exit handlers would then exit a second time.
//
// A failure that the body does not take leaves it like any C++ exception:
// the frames are left and their clean-ups run (destructors, the ends of the
// handlers it leaves). Then the shut-down runs (an open line of standard
// output is ended), the termination report goes to standard error, and the
// process ends with exit status 1; `run` does not return then. A failure
// raised by the shut-down itself ends the run the same way. A failure that
// no handler can take (one that escapes a function that raises nothing, or
// one raised where no handler encloses it, before the start-up is over or
// on another thread) ends the run with the shut-down and the report too,
// but without cleaning up the frames it would have left.
//
// Any other exception (a std::out_of_range, an int) that leaves the body,
// or the function of a thread started in the run, ends the run the same
// way, never as the C++ run-time would ("terminate called", an abort):
// the shut-down, then a report in the same shape that names the
// exception's type and, for a std::exception, its what():
//
//     raised std::out_of_range : index 7 outside 0 to 3
//
// or "raised int" for a type with no what(); then status 1. A
// std::bad_alloc is reported without taking memory. Such an exception has
// no reason: its report never has the line in plain words below. The
// unwind of the main thread's exit or cancellation (pthread_exit) is no
// exception of the program's: the shut-down runs, then it goes on.
//
// Threads. The end of a run is taken once, by one thread: the normal end
// or the first failure (or other exception) that no handler takes,
// whenever and on whichever thread it comes; one report is written, whole.
// A thread of the program's may outlive the body: a failure that escapes
// its function after `run`
// has returned, while `main` waits for it or sleeps, or while the process
// runs its exit handlers, still ends the process with the report and
// status 1 (the shut-down has run already; the process ends at once, no
// exit handler runs after the report). A failure that comes while the
// normal end shuts the run-time down waits for the shut-down to finish
// first, then ends the process in its place. A thread whose failure comes
// once another failure has taken the end waits while that one ends the
// process; so does `main` when its body returns then, and so does a thread
// that raises or calls std::terminate then (a text operation on a file
// that the end has closed raises). Nothing waits for an end that
// does not come. A thread still running when the process ends with status
// 0 ends with it, as threads do.
//
// After a fault that no handler takes, the end of the run (shut-down,
// report, exit handlers) goes on on a fresh stack the size of the main
// thread's stack reserve (at most 64 MiB), not on the small stack the
// fault handler runs on. A fault signal that another process sends (kill, sigqueue, tgkill)
// is no fault of the program's: it comes at an arbitrary point, where no
// failure can be raised soundly, so no handler ever takes it. It ends the
// run at once with nothing that allocates or takes a lock: the open lines
// of standard output and standard error are ended, the report "raised
// PROGRAM_ERROR : unhandled signal" is written, and the process ends with
// status 1, without the shut-down and without exit handlers.
//
// For the rest of the process, `run` leaves two settings behind: a write to
// a pipe whose reader has gone is a failed write, not the end of the
// process (SIGPIPE, when at its default, is caught and does nothing, so the
// programs this one starts get it at its default, as from a shell); and
// SIGFPE, SIGSEGV, SIGBUS and SIGILL go
// to the fault handler (failures/faults.hpp), which turns each fault of an
// instruction into a failure on the thread that faulted.
//
// Example:
//
//     #include "runtime/run.hpp"
//     #include "text_io/text_io.hpp"
//
//     int main(int argc, char** argv) {
//         return runtime::run(argc, argv, [] { text_io::put_line("hello"); });
//     }
//
// The report in plain words. A failure that has a reason
// (failures::failure::reason()) gets one more line after the usual one,
// the reason and where it happened, the text of its what():
//
//     raised RUNTIME.IO_EXCEPTIONS.DATA_ERROR : a-tiinio:69 instantiated at a-inteio:18
//     unexpected 'x', at line 3, column 5 of "data.txt"
//
// or ", at position 4 of the string" for a read from a string, `, file
// "notes.txt"` for a file with no line yet (one that could not be opened),
// the reason alone when there is no place, and no second line when the
// failure has no reason. The report is still written in one write. The
// run's options (run_options) turn the line off, for a program whose
// report must be the run-time's own line alone:
//
// Example:
//
//     #include <cstdint>
//     #include "runtime/run.hpp"
//     #include "text_io/integer_io.hpp"
//
//     int main(int argc, char** argv) {
//         return runtime::run(argc, argv, {.report_reason = false}, [] {
//             std::int32_t item = 0;
//             text_io::integer_text_io::get(item);  // "-x": the report's first line alone
//         });
//     }
#pragma once

#include <concepts>
#include <functional>
#include <type_traits>

// The failures a body raises and handles, and failures::set_exit_status,
// which sets the status of a normal end.
#include "failures/failure.hpp"
#include "text_io/file_type.hpp"

namespace runtime {

// The body as `run` calls it: a function and what it works on.
using body_function = void (*)(void* context);

// What `run` does, with the body as a function and its context; `envp` may
// be null, for the process's environment. A second call raises
// PROGRAM_ERROR.
int run_body(int argc, char** argv, char** envp, body_function body, void* context);

// What a run may do otherwise than by default.
struct run_options {
    // The termination report gives one more line: the failure's reason and
    // its place (the file's name, line and column, or the position in a
    // string), when the failure has a reason. Off, the report is the
    // run-time's own line alone.
    bool report_reason = true;
    // How the lines of standard input end. text_io::line_end::crlf reads a
    // file written with CR LF line ends, as a file opened with the form
    // "line_end=crlf" is read: each CR LF is one line mark, and a CR with
    // no LF after it an ordinary character; form(standard_input()) is then
    // "line_end=crlf". The default, lf, reads a CR as any other character
    // (a number read refuses it: DATA_ERROR). Standard output and error
    // write LF line ends either way.
    text_io::line_end standard_input_line_end = text_io::line_end::lf;
};

// run_body with `options`.
int run_body(int argc, char** argv, char** envp, const run_options& options, body_function body,
             void* context);

// A body: called with no argument, it gives nothing (the exit status is
// failures::set_exit_status's, not a value the body returns).
template <class Body>
concept program_body = std::invocable<Body&> && std::is_void_v<std::invoke_result_t<Body&>>;

// Runs `body` as the program, between the run-time's start-up and its
// shut-down; gives the exit status of a normal end. `argc`, `argv` and
// `envp` are `main`'s.
template <program_body Body>
int run(int argc, char** argv, char** envp, Body&& body) {
    // A lambda, a function or any other callable, called through one
    // object of a type known here.
    auto call = [&body] { std::invoke(body); };
    return run_body(argc, argv, envp,
                    [](void* context) { (*static_cast<decltype(call)*>(context))(); }, &call);
}

// The same, with `options`.
template <program_body Body>
int run(int argc, char** argv, char** envp, const run_options& options, Body&& body) {
    auto call = [&body] { std::invoke(body); };
    return run_body(argc, argv, envp, options,
                    [](void* context) { (*static_cast<decltype(call)*>(context))(); }, &call);
}

template <program_body Body>
int run(int argc, char** argv, const run_options& options, Body&& body) {
    return run(argc, argv, nullptr, options, body);
}

// The same, for a `main` that takes no environment.
template <program_body Body>
int run(int argc, char** argv, Body&& body) {
    return run(argc, argv, nullptr, body);
}

}  // namespace runtime
