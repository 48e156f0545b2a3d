// The road of a failure that no handler takes.
//
// A failure that leaves the body of runtime::run is taken there, once the
// frames it leaves have been cleaned up, and ends in last_chance_handler.
// One that no handler can take (it escapes a function that raises nothing,
// or it is raised where no handler encloses it, as on a thread of the
// program's own or before the run-time has started) makes the C++ run-time
// call the terminate handler with the stack intact; this layer's terminate
// handler sends it down the same road. An exception that is no failure
// (a std::out_of_range, an int) takes the same road from the same two
// places once the run-time has started, and its report names its type and
// its what().
//
// The end of a run is one road for the whole process: taken once, by the
// normal end or by the first failure that no handler takes, on whichever
// thread and whenever it comes, a failure after the normal end included.
// It writes one report, ends with status 1 after any failure, and never
// leaves a thread waiting for an end that does not come.
#include "unhandled.hpp"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <string_view>
#include <unistd.h>

#include "failures/failure.hpp"
#include "failures/raise.hpp"
#include "failures/end_of_run.hpp"
#include "failures/exception_table.hpp"
#include "failures/foreign_exception.hpp"
#include "platform/stream.hpp"
#include "signal_stacks.hpp"

namespace failures {
namespace {

std::atomic<bool> run_time_started{false};

// The terminate handler that was in force before this layer's: it takes
// a call of std::terminate with no exception, and an exception that is no
// failure before the run-time has started.
std::terminate_handler handler_before = nullptr;

// Where the end of the run stands. It only moves forward: from running to
// the normal end (shutting_down, then ended_normally) or to the end by a
// failure (failing), which may also come after ended_normally. A failure on
// another thread during the normal shut-down waits for it (failure_waits);
// the normal end then hands the end over (handed_over) and ends nothing
// itself, so that the process cannot end with status 0 after a failure.
enum end_state : int { running, shutting_down, ended_normally, failure_waits, handed_over, failing };
std::atomic<int> end_of_run{running};

// Whether this thread runs the normal end, and whether it has taken the
// end of the run for a failure.
thread_local bool ends_normally_here = false;
thread_local bool ends_by_failure_here = false;

// Another thread ends the process: the calling one waits for it.
[[noreturn]] void wait_for_the_process_to_end() noexcept {
    for (;;)
        ::pause();
}

// How the end of a run goes on for the failure that takes it.
enum class failure_end {
    // Nothing of the end has run: the shut-down, the report, the exit.
    whole,
    // The shut-down is over (this thread's own let the failure escape, or
    // the normal end handed the end over after it): the report, the exit.
    shut_down_over,
    // The normal end is over, and the process may be exiting already (on
    // this thread, a static object's destructor, say): the report, and the
    // process ends at once, with no exit handler run a second time.
    after_the_end,
};

// Takes the end of the run for a failure on the calling thread, or waits
// while another thread ends the process.
failure_end take_end_for_failure() noexcept {
    for (;;) {
        int seen = end_of_run.load();
        switch (seen) {
        case running:
            if (end_of_run.compare_exchange_strong(seen, failing))
                return failure_end::whole;
            break;
        case shutting_down:
            if (ends_normally_here) {
                if (end_of_run.compare_exchange_strong(seen, failing))
                    return failure_end::shut_down_over;
                break;
            }
            // The normal end's shut-down writes the end of the output
            // first; then it hands the end over, and the report follows.
            if (end_of_run.compare_exchange_strong(seen, failure_waits)) {
                while (end_of_run.load() == failure_waits)
                    end_of_run.wait(failure_waits);
                int handed = handed_over;
                if (end_of_run.compare_exchange_strong(handed, failing))
                    return failure_end::shut_down_over;
                wait_for_the_process_to_end();  // a signal ended the run
            }
            break;
        case ended_normally:
            if (end_of_run.compare_exchange_strong(seen, failing))
                return failure_end::after_the_end;
            break;
        case failure_waits:
            // This thread's shut-down failed while another thread's failure
            // waited for it: the shut-down is over, and the failure that
            // came first ends the process.
            if (ends_normally_here)
                finish_normal_end();
            wait_for_the_process_to_end();
        default:
            // Another failure, or a signal, ends the process; its report is
            // the one written.
            wait_for_the_process_to_end();
        }
    }
}

// The actions that end the run by a signal runs in place of the shut-down.
// Registered from any thread, under a lock while the process has other
// threads; read by a signal handler, which takes none: an entry is in
// place before the count that shows it.
constinit std::mutex signal_safe_finalizers_lock;
finalizer signal_safe_finalizers[max_finalizers] = {};
std::atomic<int> signal_safe_finalizer_count{0};

// Whether a failure (or a signal) has taken the end of the run.
bool failure_ends_the_run() noexcept {
    const int seen = end_of_run.load();
    return seen == failing || seen == failure_waits || seen == handed_over;
}

[[noreturn]] void on_unhandled() {
    const exception_occurrence* unhandled = current_occurrence();
    if (unhandled != nullptr) {
        // The record stays alive: the C++ run-time holds it as handled while
        // the terminate handler runs.
        last_chance_handler(*unhandled);
    }
    foreign_exception other;
    if (run_time_started.load() && describe_handled_exception(other))
        last_chance_handler(other);
    // A thread that unwinds while another thread's failure ends the run
    // (a destroyed std::thread that was still joinable, say) waits for
    // that end: one report, status 1.
    wait_if_a_failure_ends_the_run_elsewhere();
    // No exception, or before the run: not this layer's to report.
    if (handler_before != nullptr)
        handler_before();
    std::abort();
}

// A report as it is written on standard error, formed in a fixed local
// buffer: a message holds 200 characters, a full name of some 290 fits
// whole, a longer one is cut; the line of what and where, when asked for,
// takes at most some 400 more (a reason of 100 characters, a file name of
// 255, the line and the column).
constexpr std::size_t report_capacity = 1024;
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

// Whether the report gives its line of what and where.
std::atomic<bool> report_what_and_where{false};

// The line of what and where of `x`, when it has a reason (see
// form_reason_and_place).
void add_what_and_where(const exception_occurrence& x, report_text& report) {
    char line[max_plain_words_length];
    const std::size_t length = form_reason_and_place(x, line);
    if (length == 0)
        return;
    add(report, std::string_view(line, length));
    if (report.length == report_capacity)
        --report.length;
    add(report, "\n");
}

// The short form of the report: "raised ", the name, " : " and the
// message when there is one.
void add_short_form(std::string_view name, std::string_view message, report_text& report) {
    add(report, "\nraised ");
    add(report, name);
    if (!message.empty()) {
        add(report, " : ");
        add(report, message);
    }
    // The closing line mark always ends the report, even a cut one.
    if (report.length == report_capacity)
        --report.length;
    add(report, "\n");
}

// The termination report of `x`: the abort form or the short form.
void form_termination_report(const exception_occurrence& x, report_text& report) {
    report.length = 0;
    if (x.id->full_name[0] == '_') {
        add(report, "\nExecution terminated by abort of environment task\n");
        return;
    }
    add_short_form(x.name(), x.message(), report);
    if (report_what_and_where.load(std::memory_order_relaxed))
        add_what_and_where(x, report);
}

// The report of an exception that is no failure: its type and its what(),
// in the short form; it has no reason.
void write_foreign_report(const foreign_exception& x) noexcept {
    report_text report;
    add_short_form(x.name(), x.text(), report);
    runtime::platform::write_at_once(runtime::platform::standard_error(), report.text, report.length);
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

void start() {
    register_predefined_kinds();
    register_io_kinds();
    register_tag_kinds();
    note_run_time_started();
}

void wait_if_a_failure_ends_the_run_elsewhere() noexcept {
    if (ends_by_failure_here || ends_normally_here)
        return;
    if (failure_ends_the_run())
        wait_for_the_process_to_end();
}

void begin_normal_end() noexcept {
    if (ends_normally_here)
        return;
    int seen = running;
    if (!end_of_run.compare_exchange_strong(seen, shutting_down))
        wait_for_the_process_to_end();  // a failure has taken the end
    ends_normally_here = true;
}

void finish_normal_end() noexcept {
    int seen = shutting_down;
    if (end_of_run.compare_exchange_strong(seen, ended_normally))
        return;
    // A failure waits for the shut-down: it is over, and the failure ends
    // the process. (A signal that ended the run meanwhile ends it on its
    // own.)
    if (seen == failure_waits && end_of_run.compare_exchange_strong(seen, handed_over))
        end_of_run.notify_all();
    wait_for_the_process_to_end();
}

void set_report_what_and_where(bool on) noexcept {
    report_what_and_where.store(on, std::memory_order_relaxed);
}

void register_signal_safe_finalizer(finalizer action) {
    std::unique_lock<std::mutex> held(signal_safe_finalizers_lock, std::defer_lock);
    if (!runtime::platform::one_thread())
        held.lock();
    const int count = signal_safe_finalizer_count.load();
    if (count == max_finalizers) {
        held.unlock();
        raise_failure(PROGRAM_ERROR, "register_signal_safe_finalizer: too many finalizations");
    }
    signal_safe_finalizers[count] = action;
    signal_safe_finalizer_count.store(count + 1);
}

namespace {

// What ends the run (a failure, or an exception that is no failure) and
// how its end goes on, kept for the rest of the end, which may go on on
// another stack, and whether its report is out. Only the thread that took
// the end writes them.
exception_occurrence ending_failure;
foreign_exception ending_foreign;
bool ending_is_foreign = false;
failure_end ending_road = failure_end::whole;
bool ending_failure_reported = false;

void report_ending_failure() {
    if (ending_is_foreign)
        write_foreign_report(ending_foreign);
    else
        write_termination_report(ending_failure);
    ending_failure_reported = true;
}

[[noreturn]] void finish_the_end() {
    switch (ending_road) {
    case failure_end::whole:
        // The shut-down ends an open output line before the report starts.
        // Whatever it raises cannot be reported in place of the failure
        // that ends the run; the report of that one follows all the same.
        try {
            shut_down();
        } catch (...) {
        }
        report_ending_failure();
        os_exit(1);
    case failure_end::shut_down_over:
        report_ending_failure();
        os_exit(1);
    case failure_end::after_the_end:
        break;
    }
    report_ending_failure();
    runtime::platform::exit_at_once(1);
}

// A second end on the thread that ends the run comes from its shut-down
// where nothing could take it, or from its exit handlers. What ended the
// run is reported if it is not yet (the report names what ended the run,
// not a failure of its shut-down); after it, the newer one (`report_newer`).
// The process ends at once, since it may be exiting already (to exit again
// from inside exit is not allowed).
template <class Report>
void end_again_here(Report report_newer) {
    if (!ends_by_failure_here)
        return;
    if (ending_failure_reported)
        report_newer();
    else
        report_ending_failure();
    runtime::platform::exit_at_once(1);
}

// Takes the end of the run for what `keep` stores as the ending one, and
// ends it.
template <class Keep>
[[noreturn]] void take_the_end(Keep keep) {
    ending_road = take_end_for_failure();
    ends_by_failure_here = true;
    keep();
    // After a fault that no handler takes this runs on the small alternate
    // signal stack; the shut-down and the exit handlers need the room of a
    // whole stack.
    run_off_the_signal_stack(&finish_the_end);
}

}  // namespace

void last_chance_handler(const exception_occurrence& x) {
    exception_occurrence reported;
    if (x.id == nullptr)
        set_exception_msg(reported, &PROGRAM_ERROR, "the run ended with no failure named");
    else if (!run_time_started.load())
        reported = not_started(x);
    else
        save_occurrence(reported, x);

    end_again_here([&] { write_termination_report(reported); });
    take_the_end([&] { save_occurrence(ending_failure, reported); });
}

void last_chance_handler(const foreign_exception& x) {
    end_again_here([&] { write_foreign_report(x); });
    take_the_end([&] {
        ending_foreign = x;
        ending_is_foreign = true;
    });
}

// Not instrumented by the address sanitizer, which would precede the call
// of the process exit (a call that never returns) with work of its own
// that allocates.
[[gnu::no_sanitize_address]] void end_run_by_signal(exception_data& kind,
                                                   const char* text) noexcept {
    int seen = end_of_run.load();
    do {
        // A failure ends the run already, with its report and status 1.
        if (seen == failing || seen == failure_waits || seen == handed_over)
            return;
    } while (!end_of_run.compare_exchange_weak(seen, failing));
    // Nothing here allocates or takes a lock: the signal may have stopped
    // the program inside the allocator or a stream, holding their locks.
    // So the shut-down cannot run; what stands in for it ends the open
    // lines, unless the normal end has begun ending them itself.
    if (seen == running)
        for (int index = signal_safe_finalizer_count.load(); index > 0; --index)
            signal_safe_finalizers[index - 1]();
    exception_occurrence reported;
    set_exception_msg(reported, &kind, text);
    report_text report;
    form_termination_report(reported, report);
    runtime::platform::write_at_once(runtime::platform::standard_error(), report.text, report.length);
    runtime::platform::exit_immediately(1);
}

void os_exit(int status) { runtime::platform::exit(status); }

void write_termination_report(const exception_occurrence& x) noexcept {
    report_text report;
    form_termination_report(x, report);
    // Straight to the descriptor, with no lock of the stream's: another
    // thread may hold it for ever. Standard error is unbuffered, so nothing
    // written before is left behind.
    runtime::platform::write_at_once(runtime::platform::standard_error(), report.text, report.length);
}

}  // namespace failures
