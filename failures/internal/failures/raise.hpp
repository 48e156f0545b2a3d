// Raising failures. Every operation here builds the failure's propagation
// record, with its kind and message, and raises it; none returns, except
// `raise_exception` with a null kind.
//
// Example:
//
//     #include <cstdint>
//     #include "failures/raise.hpp"
//
//     std::int32_t checked_count(std::int32_t count) {
//         if (count < 0)  // "count:12 range check failed"
//             failures::rcheck_12("count", 12);
//         if (count > 10)
//             failures::raise_failure(failures::CONSTRAINT_ERROR, "too many elements");
//         return count;
//     }
#pragma once

#include <cxxabi.h>

#include <cstdint>
#include <string_view>
#include <typeinfo>

#include "failures/exception_data.hpp"
#include "failures/exception_occurrence.hpp"

namespace failures {

// Failed checks, one entry point per check kind, each named with its check
// kind's number: CONSTRAINT_ERROR with the message
// "<file>:<line> <check text>".
[[noreturn]] void rcheck_04(const char* file, std::int32_t line);  // "explicit raise"
[[noreturn]] void rcheck_05(const char* file, std::int32_t line);  // "index check failed"
[[noreturn]] void rcheck_12(const char* file, std::int32_t line);  // "range check failed"

// CONSTRAINT_ERROR with a check message (see set_exception_c_msg).
[[noreturn]] void raise_constraint_error_msg(const char* file, std::int32_t line,
                                             const char* text);

// `kind` with a check message (see set_exception_c_msg).
[[noreturn]] void raise_with_location_and_msg(exception_data& kind, const char* file,
                                              std::int32_t line, const char* text);

// `kind` with `message` cut to 200 characters. A null kind raises nothing
// and returns, as an `exception_id` taken from a lookup may be null;
// raise_failure below is the same for a kind that is never null.
void raise_exception(exception_id kind, std::string_view message);

namespace detail {

// The two halves of raise_failure below, which is inline so that the search
// for a handler starts in the frame that raises: the unwinder pays for
// every frame between the raise and the handler twice, once while it
// searches and once while it leaves. Not for callers: the record must be
// thrown as the type of the kind it was prepared for.
//
// Builds the failure's propagation record, of `kind` with `message` cut to
// 200 characters, in memory taken from the C++ run-time for the thrown
// object; gives that memory.
void* prepare_failure(exception_data& kind, std::string_view message) noexcept;

// The same, with what and where (see set_what_and_where).
void* prepare_failure(exception_data& kind, std::string_view message,
                      const what_and_where& about) noexcept;

// The calling thread's occurrence for a raiser that prepares one (writing
// its reason in place, reason_text and reason_length) and has its caller
// raise it, from the caller's own frame (failures::raise<KIND>(prepared)).
// Valid until the thread's next use of it.
exception_occurrence& scratch_occurrence() noexcept;

// The raise proper: throws the prepared record as the C++ type of `kind`.
[[noreturn]] [[gnu::always_inline]] inline void throw_record(void* record,
                                                             const exception_data& kind) {
    abi::__cxa_throw(record, const_cast<std::type_info*>(kind.failure_type), kind.destroy_failure);
}

}  // namespace detail

// Same as raise_exception for a kind known not to be null.
[[noreturn]] [[gnu::always_inline]] inline void raise_failure(exception_data& kind,
                                                              std::string_view message) {
    detail::throw_record(detail::prepare_failure(kind, message), kind);
}

// The same, with what went wrong and where as data beside the message
// (failure::reason(), file_name(), line(), col(), position()), as
// set_what_and_where gives them.
[[noreturn]] [[gnu::always_inline]] inline void raise_failure(exception_data& kind,
                                                              std::string_view message,
                                                              const what_and_where& about) {
    detail::throw_record(detail::prepare_failure(kind, message, about), kind);
}

// `kind` with the fault text alone as message (line 0, no check text);
// called by the processor-fault handler at the point of the fault.
[[noreturn]] void raise_from_signal_handler(exception_data& kind, const char* fault_text);

}  // namespace failures
