// Whether this build's code carries a sanitizer that checks memory
// (address, thread or memory), as the build found out by asking the
// compiler (USE_SEQ_SEARCH_SANITIZED in cmake/testing.cmake), which passes
// the answer on to every target that links test_support. Such a sanitizer
// owns the allocator, so allocations cannot be counted, and every memory
// access costs several times what it costs otherwise.
#pragma once

#if !defined(TEST_SUPPORT_SANITIZED) || !defined(TEST_SUPPORT_THREAD_SANITIZED)
#error "TEST_SUPPORT_SANITIZED comes from the test_support target: link it"
#endif

namespace test_support {

inline constexpr bool sanitized_build = TEST_SUPPORT_SANITIZED != 0;

// Whether that sanitizer is the thread sanitizer (USE_SEQ_SEARCH_THREAD_
// SANITIZED), asked the same way. Its instrumentation calls into its
// run-time at every function's entry and exit, on the function's own stack,
// and its exit calls run as clean-ups while a failure leaves the function:
// on a stack that has overflowed there is no room for either, and an
// overflow that strikes inside its run-time leaves that run-time in the
// middle of its own work. A stack overflow cannot be taken in such a
// build.
inline constexpr bool thread_sanitized_build = TEST_SUPPORT_THREAD_SANITIZED != 0;

}  // namespace test_support
