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
#include <cstdlib>
#include <exception>
#include <unistd.h>

#include "failures/failure.hpp"
#include "failures/runtime.hpp"
#include "platform/stream.hpp"

namespace failures {
namespace {

std::atomic<bool> road_installed{false};
std::atomic<bool> run_time_started{false};

// The terminate handler that was in force before this layer's: it takes
// every exception that is no failure.
std::terminate_handler handler_before = nullptr;

// The copy that last_chance_handler reports: static, since the unhandled
// road must not depend on the heap.
exception_occurrence last_chance_copy;

// Set by the first thread that takes the unhandled road.
std::atomic<bool> run_ending{false};
thread_local bool this_thread_ends_the_run = false;

[[noreturn]] void on_unhandled() {
    const exception_occurrence* unhandled = current_occurrence();
    if (unhandled == nullptr) {
        // Not a failure: not this layer's to report.
        if (handler_before != nullptr)
            handler_before();
        std::abort();
    }
    save_occurrence(last_chance_copy, *unhandled);
    last_chance_handler(last_chance_copy);
}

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

}  // namespace

void ensure_unhandled_road() noexcept {
    if (road_installed.load(std::memory_order_relaxed)) [[likely]]
        return;
    if (!road_installed.exchange(true))
        handler_before = std::set_terminate(on_unhandled);
}

void note_run_time_started() noexcept {
    ensure_unhandled_road();
    run_time_started.store(true);
}

void last_chance_handler(const exception_occurrence& x) {
    if (run_ending.exchange(true)) {
        // The road is taken once. A failure that the shut-down lets escape
        // where nothing can take it comes back here on the same thread: its
        // report is all that can still be written. Any other thread waits
        // for the process to end.
        if (this_thread_ends_the_run) {
            write_termination_report(x);
            os_exit(1);
        }
        for (;;)
            ::pause();
    }
    this_thread_ends_the_run = true;
    const exception_occurrence reported = run_time_started.load() ? x : not_started(x);

    // The shut-down ends an open output line before the report starts. A
    // failure while it does so cannot be reported in place of the one that
    // ends the run; the report of `x` follows all the same.
    try {
        runtime_shut_down();
    } catch (const failure&) {
    }
    write_termination_report(reported);
    os_exit(1);
}

void os_exit(int status) { platform::exit(status); }

void form_termination_report(const exception_occurrence& x, report_text& report) noexcept {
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

void write_termination_report(const exception_occurrence& x) noexcept {
    report_text report;
    form_termination_report(x, report);
    platform::write_all(platform::standard_error(), report.text, report.length);
}

}  // namespace failures
