// Unbounded recursion written plainly (no call through a pointer, nothing
// the optimizer cannot see) inside a handler for STORAGE_ERROR, compiled
// optimized (see CMakeLists.txt). Each gives what its handler saw, or
// "no fault".
#pragma once

#include <string>

namespace optimized {

// A function that calls only itself.
std::string self_recursion();

// Two functions that call only each other.
std::string mutual_recursion();

}  // namespace optimized
