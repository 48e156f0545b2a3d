// The road of a failure that no handler takes.
//
// The C++ unwinder searches for a handler before it leaves any frame; when
// the search finds none, the C++ run-time calls the terminate handler with
// the stack still intact, and that is where this road starts. The clean-up
// actions that a full unwinding would run on the way out are the ends of
// the handler bodies the failure leaves; they only unlink records of a
// process that is about to exit, so no frame needs to be left for them.
#include "unhandled.hpp"

#include <cstdint>
#include <cstdlib>
#include <exception>

#include "failures/failure.hpp"
#include "failures/runtime.hpp"
#include "platform/stream.hpp"

namespace failures {

trace_kind exception_trace = trace_kind::RM_CONVENTION;

namespace {

// The copy that last_chance_handler reports: static, since the unhandled
// road must not depend on the heap.
exception_occurrence last_chance_copy;

void put_decimal(std::int32_t value) {
    char digits[10];
    int count = 0;
    auto rest = static_cast<std::uint32_t>(value);
    do {
        digits[count++] = static_cast<char>('0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    while (count > 0)
        put_char_stderr(digits[--count]);
}

void put_address(const void* address) {
    static constexpr char hex_digits[] = "0123456789abcdef";
    char digits[2 * sizeof(std::uintptr_t)];
    int count = 0;
    auto rest = reinterpret_cast<std::uintptr_t>(address);
    do {
        digits[count++] = hex_digits[rest % 16];
        rest /= 16;
    } while (rest != 0);
    to_stderr("0x");
    while (count > 0)
        put_char_stderr(digits[--count]);
}

std::string_view full_name(const exception_occurrence& x) {
    return {x.id->full_name, static_cast<std::size_t>(x.id->name_length - 1)};
}

// The failure information of the long form, shared with the raise trace.
void write_failure_information(const exception_occurrence& x) {
    to_stderr("Exception name: ");
    to_stderr(full_name(x));
    to_stderr("\n");
    if (x.msg_length != 0) {
        to_stderr("Message: ");
        to_stderr(x.message());
        to_stderr("\n");
    }
    if (x.pid != 0) {
        to_stderr("PID: ");
        put_decimal(x.pid);
        to_stderr("\n");
    }
    to_stderr("Call stack traceback locations:\n");
    for (std::int32_t entry = 0; entry < x.num_tracebacks; ++entry) {
        if (entry > 0)
            put_char_stderr(' ');
        put_address(x.tracebacks[entry]);
    }
    to_stderr("\n");
}

void task_termination_hook(const exception_occurrence&) {}

// A fixed place where a debugger can stop on an unhandled failure.
[[gnu::noinline]] void debug_unhandled_hook() { asm volatile(""); }

bool current_exception_is_failure() {
    if (!std::current_exception())
        return false;
    try {
        throw;
    } catch (const failure&) {
        return true;
    } catch (...) {
        return false;
    }
}

[[noreturn]] void on_unhandled() {
    // Only failures travel through this system; anything else reaching the
    // terminate handler is not ours to report.
    if (!current_exception_is_failure())
        std::abort();
    notify_unhandled_exception(current_occurrence);
    unhandled_exception_terminate();
}

}  // namespace

void to_stderr(std::string_view text) {
    for (char c : text)
        if (c != '\r')
            put_char_stderr(c);
}

void put_char_stderr(char c) {
    platform::fputc(static_cast<unsigned char>(c), platform::standard_error());
}

void notify_exception(const exception_occurrence& occurrence, bool unhandled) {
    const bool wanted = exception_trace == trace_kind::EVERY_RAISE ||
                        (exception_trace == trace_kind::UNHANDLED_RAISE && unhandled);
    if (wanted && !occurrence.id->not_handled_by_others) {
        to_stderr("\n");
        if (unhandled)
            to_stderr("Unhandled ");
        to_stderr("Exception raised\n");
        write_failure_information(occurrence);
    }
    // Raise hooks are off and no global action is set.
}

void notify_unhandled_exception(const exception_occurrence& occurrence) {
    task_termination_hook(occurrence);
    notify_exception(occurrence, true);
    debug_unhandled_hook();
}

void unhandled_exception_terminate() {
    save_occurrence(last_chance_copy, current_occurrence);
    last_chance_handler(last_chance_copy);
}

void last_chance_handler(const exception_occurrence& x) {
    // The shut-down ends an open output line before the report starts. A
    // failure while it does so cannot be reported in place of the one that
    // ends the run; the report of `x` follows all the same. Its handler is a
    // handler body like any other, so the failure that ends the run is the
    // current one again afterwards and no record is left current once freed.
    try {
        runtime_shut_down();
    } catch (failure& taken) {
        const handler_body body(taken);
    }
    write_termination_report(x);
    unhandled_terminate();
}

void unhandled_terminate() { os_exit(1); }

void os_exit(int status) { platform::exit(status); }

void write_termination_report(const exception_occurrence& x) {
    if (x.id->full_name[0] == '_') {
        to_stderr("\nExecution terminated by abort of environment task\n");
        return;
    }
    if (x.num_tracebacks == 0) {
        to_stderr("\nraised ");
        to_stderr(full_name(x));
        if (x.msg_length != 0) {
            to_stderr(" : ");
            to_stderr(x.message());
        }
        to_stderr("\n");
        return;
    }
    to_stderr("\nExecution terminated by unhandled exception\n");
    write_failure_information(x);
}

void install_unhandled_path() { std::set_terminate(on_unhandled); }

}  // namespace failures
