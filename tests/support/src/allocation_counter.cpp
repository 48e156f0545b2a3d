#include "test_support/allocation_counter.hpp"

#include <cstddef>
#include <cstdlib>
#include <new>

#include "test_support/sanitized_build.hpp"

namespace {

// Plain globals: the counting runs on the test's own thread, and an atomic
// could itself reach the allocator on some platforms.
volatile bool counting = false;
volatile bool refusing = false;
volatile long allocations = 0;

// Counts an allocation; false when it is to be refused.
[[maybe_unused]] bool note_allocation() {
    if (counting)
        allocations = allocations + 1;
    return !refusing;
}

}  // namespace

namespace test_support {

bool allocations_countable() {
    return !sanitized_build;
}

void start_counting_allocations() {
    allocations = 0;
    counting = true;
}

long stop_counting_allocations() {
    counting = false;
    return allocations;
}

void start_refusing_allocations() {
    start_counting_allocations();
    refusing = !sanitized_build;
}

long stop_refusing_allocations() {
    refusing = false;
    return stop_counting_allocations();
}

}  // namespace test_support

// The sanitizer's run-time owns these entry points in a sanitized build.
#if !TEST_SUPPORT_SANITIZED

// glibc's own entry points of its allocator. Every way into the C
// allocator is replaced, so no allocation escapes the count.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* block);

void* malloc(std::size_t size) noexcept {
    if (!note_allocation())
        return nullptr;
    return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size) noexcept {
    if (!note_allocation())
        return nullptr;
    return __libc_calloc(count, size);
}

void* realloc(void* block, std::size_t size) noexcept {
    if (!note_allocation())
        return nullptr;
    return __libc_realloc(block, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
    if (!note_allocation())
        return nullptr;
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** block, std::size_t alignment, std::size_t size) noexcept {
    if (!note_allocation())
        return 12;  // ENOMEM
    *block = __libc_memalign(alignment, size);
    return *block != nullptr ? 0 : 12;  // ENOMEM
}

void* memalign(std::size_t alignment, std::size_t size) noexcept {
    if (!note_allocation())
        return nullptr;
    return __libc_memalign(alignment, size);
}

void free(void* block) noexcept { __libc_free(block); }
}

namespace {

void* counted_new(std::size_t size) {
    if (!note_allocation())
        throw std::bad_alloc();
    if (void* block = __libc_malloc(size == 0 ? 1 : size))
        return block;
    throw std::bad_alloc();
}

void* counted_new(std::size_t size, const std::nothrow_t&) noexcept {
    if (!note_allocation())
        return nullptr;
    return __libc_malloc(size == 0 ? 1 : size);
}

}  // namespace

void* operator new(std::size_t size) { return counted_new(size); }
void* operator new[](std::size_t size) { return counted_new(size); }
void* operator new(std::size_t size, const std::nothrow_t& tag) noexcept {
    return counted_new(size, tag);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return counted_new(size, tag);
}
void operator delete(void* block) noexcept { __libc_free(block); }
void operator delete[](void* block) noexcept { __libc_free(block); }
void operator delete(void* block, std::size_t) noexcept { __libc_free(block); }
void operator delete[](void* block, std::size_t) noexcept { __libc_free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { __libc_free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { __libc_free(block); }

#endif
