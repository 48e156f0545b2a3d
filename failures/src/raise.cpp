#include "failures/raise.hpp"

#include <cxxabi.h>

#include "failures/exception_occurrence.hpp"
#include "failures/failure.hpp"
#include "failures/end_of_run.hpp"
#include "unhandled.hpp"

namespace failures {
namespace {

// Takes memory for the thrown object from the C++ run-time and builds the
// propagation record of `kind` in it; `memory` is set to the thrown
// object, and the record is given, for its occurrence to be filled in and
// its text in plain words formed.
failure& new_record(exception_data& kind, void*& memory) noexcept {
    // A failure raised before the run-time has started still ends through
    // the termination report, which then says so.
    ensure_unhandled_road();
    memory = abi::__cxa_allocate_exception(failure_access::record_size);
    return kind.make_failure(memory);
}

[[noreturn]] void raise_with_c_msg(exception_data& kind, const char* file, std::int32_t line,
                                   const char* text) {
    void* memory = nullptr;
    failure& record = new_record(kind, memory);
    set_exception_c_msg(occurrence_of(record), &kind, file, line, text);
    failure_access::form_plain_words(record);
    detail::throw_record(memory, kind);
}

}  // namespace

void rcheck_04(const char* file, std::int32_t line) {
    raise_with_c_msg(CONSTRAINT_ERROR, file, line, "explicit raise");
}

void rcheck_05(const char* file, std::int32_t line) {
    raise_with_c_msg(CONSTRAINT_ERROR, file, line, "index check failed");
}

void rcheck_12(const char* file, std::int32_t line) {
    raise_with_c_msg(CONSTRAINT_ERROR, file, line, "range check failed");
}

void raise_constraint_error_msg(const char* file, std::int32_t line, const char* text) {
    raise_with_c_msg(CONSTRAINT_ERROR, file, line, text);
}

void raise_with_location_and_msg(exception_data& kind, const char* file, std::int32_t line,
                                 const char* text) {
    raise_with_c_msg(kind, file, line, text);
}

void raise_exception(exception_id kind, std::string_view message) {
    if (kind == nullptr)
        return;
    raise_failure(*kind, message);
}

void* detail::prepare_failure(exception_data& kind, std::string_view message) noexcept {
    void* memory = nullptr;
    failure& record = new_record(kind, memory);
    set_exception_msg(occurrence_of(record), &kind, message);
    failure_access::form_plain_words(record);
    return memory;
}

void* detail::prepare_failure(exception_data& kind, std::string_view message,
                              const what_and_where& about) noexcept {
    void* memory = nullptr;
    failure& record = new_record(kind, memory);
    exception_occurrence& occurrence = occurrence_of(record);
    set_exception_msg(occurrence, &kind, message);
    set_what_and_where(occurrence, about);
    failure_access::form_plain_words(record);
    return memory;
}

exception_occurrence& detail::scratch_occurrence() noexcept {
    thread_local exception_occurrence scratch;
    return scratch;
}

void raise_from_signal_handler(exception_data& kind, const char* fault_text) {
    raise_with_c_msg(kind, fault_text, 0, nullptr);
}

// The records a raise builds: an empty one for the raise to fill, one of a
// kind and a message, one copied from an occurrence a raiser prepared.
// Default-initialized, not value-initialized: the fixed texts of the
// message and of what and where are left unset, as only their first
// `length` characters are ever read.
// A thread that raises while another thread's failure ends the run waits
// for that end instead.
failure::failure() noexcept {
    wait_if_a_failure_ends_the_run_elsewhere();
    ::new (occurrence_) exception_occurrence;
}

failure::failure(exception_data& kind, std::string_view message) noexcept {
    wait_if_a_failure_ends_the_run_elsewhere();
    // A failure raised before the run-time has started still ends through
    // the termination report, which then says so.
    ensure_unhandled_road();
    set_exception_msg(*::new (occurrence_) exception_occurrence, &kind, message);
    failure_access::form_plain_words(*this);
}

failure::failure(const exception_occurrence& prepared) noexcept {
    wait_if_a_failure_ends_the_run_elsewhere();
    ensure_unhandled_road();
    save_occurrence(*::new (occurrence_) exception_occurrence, prepared);
    failure_access::form_plain_words(*this);
}

}  // namespace failures
