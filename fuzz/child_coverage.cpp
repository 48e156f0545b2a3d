#include "child_coverage.hpp"

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

// The bounds of the inline 8-bit counters that the coverage instrumentation
// places in one section; the linker defines both. Weak, so that a build
// without instrumentation links and simply hands over nothing.
extern "C" {
extern std::uint8_t __start___sancov_cntrs[] __attribute__((weak));
extern std::uint8_t __stop___sancov_cntrs[] __attribute__((weak));
}

namespace child_coverage {
namespace {

std::uint8_t* shared_counters = nullptr;

std::size_t counter_count() {
    if (__start___sancov_cntrs == nullptr || __stop___sancov_cntrs == nullptr)
        return 0;
    return static_cast<std::size_t>(__stop___sancov_cntrs - __start___sancov_cntrs);
}

}  // namespace

void prepare() {
    const std::size_t count = counter_count();
    if (count == 0 || shared_counters != nullptr)
        return;
    void* memory = mmap(nullptr, count, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        std::abort();
    shared_counters = static_cast<std::uint8_t*>(memory);
}

void hand_over() {
    if (shared_counters != nullptr)
        std::memcpy(shared_counters, __start___sancov_cntrs, counter_count());
}

void take_over() {
    if (shared_counters == nullptr)
        return;
    const std::size_t count = counter_count();
    for (std::size_t i = 0; i < count; ++i) {
        if (shared_counters[i] > __start___sancov_cntrs[i])
            __start___sancov_cntrs[i] = shared_counters[i];
    }
    std::memset(shared_counters, 0, count);
}

}  // namespace child_coverage
