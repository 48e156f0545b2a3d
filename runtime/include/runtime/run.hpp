// The one owner of a program's start and end.
//
// A program's `main` hands its body to `run`, which saves the command line,
// installs the processor-fault handler, starts the run-time's units in
// order (the failure kinds and the unhandled road, then the standard text
// files), runs the body once, shuts the run-time down once and gives the
// exit status: 0, unless the program has set another (failures::
// set_exit_status). A process runs it once, from its main thread.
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
// but without cleaning up the frames it would have left. The end of a run
// is taken by one thread: when failures end it on two threads at once, one
// report is written, whole, and a thread whose failure comes once the end
// is taken waits for the process to end. An exception that is no failure
// and leaves the body is not this run-time's to report: the shut-down runs,
// then it goes on to the C++ run-time, which ends the process its own way.
//
// For the rest of the process, `run` leaves two settings behind: a write to
// a pipe whose reader has gone is a failed write, not the end of the
// process (SIGPIPE, when at its default, is caught and does nothing, so the
// programs this one starts get it at its default, as from a shell); and
// SIGFPE, SIGSEGV, SIGBUS and SIGILL go
// to the fault handler (failures/faults.hpp), which turns each into a
// failure on the thread that receives it, even one sent by another process.
//
// Example:
//
//     #include "runtime/run.hpp"
//     #include "text_io/text_io.hpp"
//
//     int main(int argc, char** argv) {
//         return runtime::run(argc, argv, [] { text_io::put_line("hello"); });
//     }
#pragma once

#include <concepts>
#include <functional>
#include <type_traits>

namespace runtime {

// The body as `run` calls it: a function and what it works on.
using body_function = void (*)(void* context);

// What `run` does, with the body as a function and its context; `envp` may
// be null, for the process's environment. A second call raises
// PROGRAM_ERROR.
int run_body(int argc, char** argv, char** envp, body_function body, void* context);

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

// The same, for a `main` that takes no environment.
template <program_body Body>
int run(int argc, char** argv, Body&& body) {
    return run(argc, argv, nullptr, body);
}

}  // namespace runtime
