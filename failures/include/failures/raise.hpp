// Raising failures. Every operation here fills the current occurrence and
// then raises it; none returns, except `raise_exception` with a null kind.
#pragma once

#include <cstdint>
#include <string_view>

#include "failures/exception_data.hpp"

namespace failures {

// Failed checks, one entry point per check kind: CONSTRAINT_ERROR with the
// message "<file>:<line> <check text>".
[[noreturn]] void rcheck_04(const char* file, std::int32_t line);  // "explicit raise"
[[noreturn]] void rcheck_05(const char* file, std::int32_t line);  // "index check failed"
[[noreturn]] void rcheck_12(const char* file, std::int32_t line);  // "range check failed"

// CONSTRAINT_ERROR with a check message (see set_exception_c_msg).
[[noreturn]] void raise_constraint_error_msg(const char* file, std::int32_t line,
                                             const char* text);

// `kind` with a check message (see set_exception_c_msg).
[[noreturn]] void raise_with_location_and_msg(exception_id kind, const char* file,
                                              std::int32_t line, const char* text);

// `kind` with `message` cut to 200 characters. A null kind raises nothing
// and returns.
void raise_exception(exception_id kind, std::string_view message);

// Same as raise_exception for a kind known not to be null.
[[noreturn]] void raise_failure(exception_data& kind, std::string_view message);

// `kind` with the fault text alone as message (line 0, no check text);
// called by the processor-fault handler at the point of the fault.
[[noreturn]] void raise_from_signal_handler(exception_id kind, const char* fault_text);

}  // namespace failures
