// Counting heap allocations in a test executable.
//
// Linking the `allocation_counter` target replaces the global allocation
// functions of the whole executable (operator new in all its forms and the
// C allocator: malloc, calloc, realloc) with ones that count while asked
// to. The C allocator is replaced by interposition, so every library of the
// process is counted, the C++ run-time's allocation of a thrown object
// included. In a sanitized build (sanitized_build.hpp), whose sanitizer owns
// the allocator, nothing is replaced and `allocations_countable()` is
// false: a test skips then, as allocation_test.hpp's fixture does.
#pragma once

#include <utility>

namespace test_support {

// False in a sanitized build, where allocations are not counted.
bool allocations_countable();

// Starts counting from zero; gives the count so far and stops.
void start_counting_allocations();
long stop_counting_allocations();

// The number of allocations made while `action` runs.
template <class Action>
long allocations_during(Action&& action) {
    start_counting_allocations();
    std::forward<Action>(action)();
    return stop_counting_allocations();
}

// From here on every allocation is counted and refused, as when no memory
// is left: malloc and its kin give null, operator new raises std::bad_alloc
// (its nothrow form gives null). Nothing is refused in a sanitized build.
void start_refusing_allocations();
// Gives the number refused and stops refusing.
long stop_refusing_allocations();

}  // namespace test_support
