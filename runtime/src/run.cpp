#include "runtime/run.hpp"

#include <csignal>

#include <signal.h>

#include "failures/end_of_run.hpp"
#include "failures/exception_occurrence.hpp"
#include "failures/failure.hpp"
#include "failures/faults.hpp"
#include "failures/raise.hpp"
#include "saved_command_line.hpp"
#include "text_io/standard_files.hpp"
#include "text_io/text_io.hpp"

namespace runtime {
namespace {

void on_broken_pipe(int) {}

void keep_broken_pipe_from_ending_the_process() {
    struct sigaction caught {};
    caught.sa_handler = &on_broken_pipe;
    caught.sa_flags = SA_RESTART;
    ::sigemptyset(&caught.sa_mask);
    // Installed, and the one it replaces put back unless that was the
    // default: one system call on the usual road.
    struct sigaction before {};
    if (::sigaction(SIGPIPE, &caught, &before) == 0 && before.sa_handler != SIG_DFL)
        ::sigaction(SIGPIPE, &before, nullptr);
}

// Sets up the run-time units in dependency order, each once: the failure
// kinds and the unhandled road first, since the text layer raises them
// from its first operation; then the text layer, which sets up standard
// input, output and error as text files and registers their closing with
// the shut-down.
void start_units() {
    failures::start();
    text_io::open_standard_files();
}

// A fixed place where a debugger can stop before the body starts.
[[gnu::noinline]] void break_start() { asm volatile(""); }

// Set by the first run; a process runs once.
bool has_run = false;

}  // namespace

int run_body(int argc, char** argv, char** envp, const run_options& options, body_function body,
             void* context) {
    // Set before anything can fail, and left alone by a second run, which
    // raises below.
    if (!has_run)
        failures::set_report_what_and_where(options.report_reason);
    return run_body(argc, argv, envp, body, context);
}

int run_body(int argc, char** argv, char** envp, body_function body, void* context) {
    if (has_run)
        failures::raise_failure(failures::PROGRAM_ERROR,
                                "runtime::run: the run-time runs once in a process");
    has_run = true;
    save_command_line(argc, argv, envp);

    // From here on a processor fault becomes a failure raised at the point
    // of the fault, for the rest of the process.
    failures::install_fault_handler();
    // A write to a pipe whose reader has gone (a pager quit early) is a
    // failed write like any other: the text layer reports it and the run
    // ends with the termination report and status 1. Left at its default,
    // the broken-pipe signal would end the process inside the write instead.
    // It is caught by a handler that does nothing rather than ignored: an
    // ignored signal stays ignored in every program this one starts, which
    // would then write on into a closed pipe, while a caught one is back at
    // its default there. A disposition the process was given (ignored by
    // its parent, or a handler of its own) is left as it is.
    keep_broken_pipe_from_ending_the_process();

    start_units();
    break_start();
    // The failure that cuts the run short, copied out of its record so that
    // the record is released before the process ends.
    failures::exception_occurrence unhandled;
    try {
        body(context);
        failures::begin_normal_end();
        failures::shut_down();
        failures::finish_normal_end();
        return failures::exit_status();
    } catch (const failures::failure& escaped) {
        failures::save_occurrence(unhandled, failures::occurrence_of(escaped));
    } catch (...) {
        // Not a failure: the standard files are closed all the same, then
        // the exception goes on to the C++ run-time's own end.
        failures::begin_normal_end();
        try {
            failures::shut_down();
        } catch (...) {
        }
        failures::finish_normal_end();
        throw;
    }
    failures::last_chance_handler(unhandled);
}

}  // namespace runtime
