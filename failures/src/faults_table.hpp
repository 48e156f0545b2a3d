// What a processor fault becomes (inside the failure layer only).
#pragma once

#include "failures/exception_data.hpp"

namespace failures {

// The failure that a fault raises: its kind, its fault text, and whether
// the fault is an access to memory, which may instead be reported as a stack
// overflow (see faults.cpp).
struct fault_failure {
    exception_data* kind;
    const char* text;
    bool memory_access;
};

// The failure for signal `signal` with the platform's fault code `code`
// (siginfo's si_code). Every pair the table does not name gives
// PROGRAM_ERROR with "unhandled signal".
fault_failure fault_table(int signal, int code);

}  // namespace failures
