// Whether this build's code carries a sanitizer that checks memory
// (address, thread or memory), as the build found out by asking the
// compiler (USE_SEQ_SEARCH_SANITIZED in cmake/testing.cmake), which passes
// the answer on to every target that links test_support. Such a sanitizer
// owns the allocator, so allocations cannot be counted, and every memory
// access costs several times what it costs otherwise.
#pragma once

#ifndef TEST_SUPPORT_SANITIZED
#error "TEST_SUPPORT_SANITIZED comes from the test_support target: link it"
#endif

namespace test_support {

inline constexpr bool sanitized_build = TEST_SUPPORT_SANITIZED != 0;

}  // namespace test_support
