// Failure kinds: static records that exist from load to process exit and are
// compared by identity (two kinds are the same exactly when they are the
// same record). The record of a kind is `exception_data`, the data that
// every raise, handler and report of the kind shares, and a reference to one
// is an `exception_id`; everywhere else this layer says kind, occurrence,
// failure and raise.
#pragma once

#include <cstdint>
#include <typeinfo>

#include "failures/failure.hpp"

namespace failures {

struct exception_data {
    // True: a handler for all other kinds does not take this kind.
    bool not_handled_by_others;
    // Length of `full_name` with its terminating NUL counted.
    std::int32_t name_length;
    // The full name in upper case, ended by a NUL.
    const char* full_name;
    // Next kind in the same bucket of the registry; null at a chain's end.
    exception_id htable_ptr;
    // The C++ type of this kind's propagation records (see failure.hpp), so
    // that handlers are chosen by kind during the search, before any frame
    // is left.
    const std::type_info* failure_type;
    // Builds a propagation record of that type in the memory the raise has
    // taken for the thrown object, and gives it.
    failure& (*make_failure)(void* memory) noexcept;
    // Ends the life of such a record, when the C++ run-time lets it go.
    void (*destroy_failure)(void* memory) noexcept;
};

// The kinds themselves are declared with the failure types
// ("failures/failure.hpp"), where a program names them.

}  // namespace failures
