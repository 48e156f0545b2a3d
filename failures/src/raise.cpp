#include "failures/raise.hpp"

#include <cstdlib>

#include "failures/exception_occurrence.hpp"

namespace failures {
namespace {

// The raise proper: the search for a handler of the current occurrence's
// kind starts here. The record's id is the occurrence's, and no clean-up
// action is pending yet.
[[noreturn]] void propagate_exception() {
    current_occurrence.id->throw_failure();
    std::abort();  // not reached: throw_failure always throws
}

}  // namespace

void rcheck_04(const char* file, std::int32_t line) {
    raise_constraint_error_msg(file, line, "explicit raise");
}

void rcheck_05(const char* file, std::int32_t line) {
    raise_constraint_error_msg(file, line, "index check failed");
}

void rcheck_12(const char* file, std::int32_t line) {
    raise_constraint_error_msg(file, line, "range check failed");
}

void raise_constraint_error_msg(const char* file, std::int32_t line, const char* text) {
    raise_with_location_and_msg(&CONSTRAINT_ERROR, file, line, text);
}

void raise_with_location_and_msg(exception_id kind, const char* file, std::int32_t line,
                                 const char* text) {
    set_exception_c_msg(kind, file, line, text);
    propagate_exception();
}

void raise_exception(exception_id kind, std::string_view message) {
    if (kind == nullptr)
        return;
    raise_failure(*kind, message);
}

void raise_failure(exception_data& kind, std::string_view message) {
    set_exception_msg(&kind, message);
    propagate_exception();
}

void raise_from_signal_handler(exception_id kind, const char* fault_text) {
    set_exception_c_msg(kind, fault_text, 0, nullptr);
    propagate_exception();
}

}  // namespace failures
