#include "runtime/run.hpp"

#include <csignal>

#include <signal.h>

#include "failures/end_of_run.hpp"
#include "failures/exception_occurrence.hpp"
#include "failures/failure.hpp"
#include "failures/faults.hpp"
#include "failures/raise.hpp"
#include "platform/stream.hpp"
#include "saved_command_line.hpp"
#include "text_io/standard_files.hpp"
#include "text_io/text_io.hpp"

namespace runtime {
namespace {

void on_broken_pipe(int) {}

// True when the broken-pipe signal was at its default when the run began,
// as a shell starts a program: a C program would then end by it.
bool broken_pipe_ends_the_process = false;

void keep_broken_pipe_from_ending_the_process() {
    struct sigaction caught {};
    caught.sa_handler = &on_broken_pipe;
    caught.sa_flags = SA_RESTART;
    ::sigemptyset(&caught.sa_mask);
    // Installed, and the one it replaces put back unless that was the
    // default: one system call on the usual road.
    struct sigaction before {};
    if (::sigaction(SIGPIPE, &caught, &before) != 0)
        return;
    if (before.sa_handler != SIG_DFL)
        ::sigaction(SIGPIPE, &before, nullptr);
    else
        broken_pipe_ends_the_process = true;
}

// The reader of standard output has gone, no handler took the write that
// found it, and the broken-pipe signal was at its default when the run
// began: the run ends as a C program ends there. The shut-down
// closes the other files (their last lines ended, their buffers written,
// temporary files removed); standard output has no reader left, and what
// it held is dropped. No report: the process ends by the broken-pipe
// signal at its default action, as a filter ends under `| head`.
void end_as_the_reader_left() {
    failures::begin_normal_end();
    runtime::platform::discard_output(runtime::platform::standard_output());
    try {
        failures::shut_down();
    } catch (...) {
        // Standard output's own close fails the same way; the others are
        // closed all the same.
    }
    ::signal(SIGPIPE, SIG_DFL);
    sigset_t just_this;
    ::sigemptyset(&just_this);
    ::sigaddset(&just_this, SIGPIPE);
    ::pthread_sigmask(SIG_UNBLOCK, &just_this, nullptr);
    ::raise(SIGPIPE);
    // Not ended (a signal the process cannot take): the end of a failure.
    failures::finish_normal_end();
}

// Sets up the run-time units in dependency order, each once: the failure
// kinds and the unhandled road first, since the text layer raises them
// from its first operation; then the text layer, which sets up standard
// input, output and error as text files and registers their closing with
// the shut-down.
// How standard input's lines end, as the run's options say.
text_io::line_end standard_input_line_end = text_io::line_end::lf;

void start_units() {
    failures::start();
    text_io::open_standard_files(standard_input_line_end);
}

// A fixed place where a debugger can stop before the body starts.
[[gnu::noinline]] void break_start() { asm volatile(""); }

// Set by the first run; a process runs once.
bool has_run = false;

// The run itself, once the options are set.
int run_once(int argc, char** argv, char** envp, body_function body, void* context);

}  // namespace

int run_body(int argc, char** argv, char** envp, const run_options& options, body_function body,
             void* context) {
    // Set before anything can fail, and left alone by a second run, which
    // raises below.
    if (!has_run) {
        failures::set_report_what_and_where(options.report_reason);
        standard_input_line_end = options.standard_input_line_end;
    }
    return run_once(argc, argv, envp, body, context);
}

// Without options, a run does what run_options says by default: the same
// run as with run_options{}.
int run_body(int argc, char** argv, char** envp, body_function body, void* context) {
    return run_body(argc, argv, envp, run_options{}, body, context);
}

namespace {

int run_once(int argc, char** argv, char** envp, body_function body, void* context) {
    if (has_run)
        failures::raise_failure(failures::PROGRAM_ERROR,
                                "runtime::run: the run-time runs once in a process");
    has_run = true;
    save_command_line(argc, argv, envp);

    // From here on a processor fault becomes a failure raised at the point
    // of the fault, for the rest of the process.
    failures::install_fault_handler();
    // A write to a pipe whose reader has gone (a pager quit early) is a
    // failed write like any other, which a program may handle. Left at its
    // default, the broken-pipe signal would end the process inside the
    // write instead; a failure of that write that no handler takes ends the
    // run by that signal all the same (end_as_the_reader_left), once the
    // other files are closed.
    // It is caught by a handler that does nothing rather than ignored: an
    // ignored signal stays ignored in every program this one starts, which
    // would then write on into a closed pipe, while a caught one is back at
    // its default there. A disposition the process was given (ignored by
    // its parent, or a handler of its own) is left as it is.
    keep_broken_pipe_from_ending_the_process();

    start_units();
    break_start();
    // What cuts the run short, copied out of its record so that the record
    // is released before the process ends: a failure, or an exception that
    // is no failure.
    failures::exception_occurrence unhandled;
    failures::foreign_exception other;
    try {
        body(context);
        failures::begin_normal_end();
        failures::shut_down();
        failures::finish_normal_end();
        return failures::exit_status();
    } catch (const failures::failure& escaped) {
        if (broken_pipe_ends_the_process && text_io::reader_of_standard_output_gone(escaped))
            end_as_the_reader_left();
        failures::save_occurrence(unhandled, failures::occurrence_of(escaped));
    } catch (...) {
        if (!failures::describe_handled_exception(other)) {
            // No C++ exception: the unwind of a thread's exit or cancellation
            // (pthread_exit, pthread_cancel) or an exception of another
            // language, which must go on for the thread to end. The standard
            // files are closed first, as at a normal end.
            failures::begin_normal_end();
            try {
                failures::shut_down();
            } catch (...) {
            }
            failures::finish_normal_end();
            throw;
        }
    }
    if (unhandled.id == nullptr)
        failures::last_chance_handler(other);
    failures::last_chance_handler(unhandled);
}

}  // namespace

}  // namespace runtime
