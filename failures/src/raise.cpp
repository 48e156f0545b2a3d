#include "failures/raise.hpp"

#include <cxxabi.h>

#include <typeinfo>

#include "failures/exception_occurrence.hpp"
#include "failures/failure.hpp"

namespace failures {
namespace {

// Builds the propagation record of the current occurrence's failure in
// memory taken for the thrown object: the record's type is the kind's own,
// its id is the occurrence's, and no clean-up action is pending yet.
void* new_record() noexcept {
    void* record = abi::__cxa_allocate_exception(sizeof(failure));
    current_occurrence.id->make_failure(record);
    return record;
}

// Raises the current occurrence from the frame of the entry point.
[[noreturn]] [[gnu::always_inline]] inline void propagate_exception() {
    throw_record(new_record(), *current_occurrence.id);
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

void* prepare_failure(exception_data& kind, std::string_view message) noexcept {
    set_exception_msg(&kind, message);
    return new_record();
}

void raise_from_signal_handler(exception_id kind, const char* fault_text) {
    set_exception_c_msg(kind, fault_text, 0, nullptr);
    propagate_exception();
}

}  // namespace failures
