// The road of a failure that no handler takes.
//
// A failure that leaves the body of runtime::run is taken there, once the
// frames it leaves have been cleaned up, and ends in last_chance_handler.
// One that no handler can take (it escapes a function that raises nothing,
// or it is raised where no handler encloses it, as on a thread of the
// program's own or before the run-time has started) makes the C++ run-time
// call the terminate handler with the stack intact; this layer's terminate
// handler sends it down the same road.
#include "unhandled.hpp"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <exception>
#include <string_view>
#include <unistd.h>

#include "failures/failure.hpp"
#include "failures/runtime.hpp"
#include "platform/stream.hpp"

namespace failures {
namespace {

std::atomic<bool> run_time_started{false};

// The terminate handler that was in force before this layer's: it takes
// every exception that is no failure.
std::terminate_handler handler_before = nullptr;

// Whether a thread has taken the end of the run, and whether it is this
// one; whether this thread is on the unhandled road already.
std::atomic<bool> end_taken{false};
thread_local bool this_thread_ends_the_run = false;
thread_local bool on_the_road = false;

[[noreturn]] void on_unhandled() {
    const exception_occurrence* unhandled = current_occurrence();
    if (unhandled == nullptr) {
        // Not a failure: not this layer's to report.
        if (handler_before != nullptr)
            handler_before();
        std::abort();
    }
    // The record stays alive: the C++ run-time holds it as handled while
    // the terminate handler runs.
    last_chance_handler(*unhandled);
}

// A report as it is written on standard error, formed in a fixed local
// buffer: a message holds 200 characters, a full name of some 290 fits
// whole, a longer one is cut.
constexpr std::size_t report_capacity = 512;
struct report_text {
    char text[report_capacity];
    std::size_t length = 0;

    std::string_view view() const { return {text, length}; }
};

// Appends `text` to `report`, leaving out carriage returns and whatever
// does not fit.
void add(report_text& report, std::string_view text) {
    for (char c : text)
        if (c != '\r' && report.length < report_capacity)
            report.text[report.length++] = c;
}

// A failure raised before the run-time started: PROGRAM_ERROR, with a
// message that says so and names what was raised.
exception_occurrence not_started(const exception_occurrence& x) {
    exception_occurrence said;
    report_text message;
    add(message, "the run-time was not started (runtime::run starts it): ");
    add(message, x.name());
    if (x.msg_length != 0) {
        add(message, " : ");
        add(message, x.message());
    }
    set_exception_msg(said, &PROGRAM_ERROR, message.view());
    return said;
}

// The termination report of `x`: the abort form or the short form.
void form_termination_report(const exception_occurrence& x, report_text& report) {
    report.length = 0;
    if (x.id->full_name[0] == '_') {
        add(report, "\nExecution terminated by abort of environment task\n");
        return;
    }
    add(report, "\nraised ");
    add(report, x.name());
    if (x.msg_length != 0) {
        add(report, " : ");
        add(report, x.message());
    }
    // The closing line mark always ends the report, even a cut one.
    if (report.length == report_capacity)
        --report.length;
    add(report, "\n");
}

}  // namespace

void ensure_unhandled_road() noexcept {
    // Once in a process, whichever thread raises first.
    static const bool installed = [] {
        handler_before = std::set_terminate(on_unhandled);
        return true;
    }();
    static_cast<void>(installed);
}

void note_run_time_started() noexcept {
    ensure_unhandled_road();
    run_time_started.store(true);
}

void take_end_of_run() noexcept {
    if (this_thread_ends_the_run)
        return;
    if (end_taken.exchange(true)) {
        // Another thread ends the run: its report is the one written, and
        // the process ends with it.
        for (;;)
            ::pause();
    }
    this_thread_ends_the_run = true;
}

void last_chance_handler(const exception_occurrence& x) {
    // A failure after the shut-down has run (raised by the destructor of a
    // static object, say, while the process is already exiting) is
    // reported, and the process then ends at once: to exit again from
    // inside exit is not allowed.
    const bool after_the_run = runtime_finalized;
    take_end_of_run();
    exception_occurrence reported;
    if (x.id == nullptr)
        set_exception_msg(reported, &PROGRAM_ERROR, "the run ended with no failure named");
    else if (!run_time_started.load())
        reported = not_started(x);
    else
        save_occurrence(reported, x);

    if (after_the_run) {
        write_termination_report(reported);
        platform::exit_at_once(1);
    }
    // A failure that the shut-down below lets escape where nothing can take
    // it comes back here: its report is all that can still be written.
    if (on_the_road) {
        write_termination_report(reported);
        os_exit(1);
    }
    on_the_road = true;

    // The shut-down ends an open output line before the report starts.
    // Whatever it raises cannot be reported in place of the failure that
    // ends the run; the report of `x` follows all the same.
    try {
        runtime_shut_down();
    } catch (...) {
    }
    write_termination_report(reported);
    os_exit(1);
}

void os_exit(int status) { platform::exit(status); }

void write_termination_report(const exception_occurrence& x) noexcept {
    report_text report;
    form_termination_report(x, report);
    platform::write_all(platform::standard_error(), report.text, report.length);
}

}  // namespace failures
