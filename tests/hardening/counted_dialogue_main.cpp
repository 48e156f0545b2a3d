// The search dialogue, started as `main` starts it, with the heap
// allocations of the dialogue and the shut-down counted:
//
//   hardening_counted_dialogue
//
// runs the dialogue on the process's own standard streams and, after a
// completed dialogue, writes on standard error
//
//   allocations A, propagation records R
//
// A counts every allocation from the C allocator, whoever makes it; R
// counts the failures' propagation records, the thrown objects that the
// C++ run-time allocates once per raise.
//
// The C allocator's entry points are replaced here: the executable's
// definitions are the ones every library of the process calls, the C++
// run-time's operator new and its allocation of thrown objects included.
// Each counts, then hands over to the C library's own allocator.
#include <dlfcn.h>

#include <cstddef>
#include <cstdio>

#include "dialogue_as_main.hpp"

namespace {

bool counting = false;
long allocations = 0;
long propagation_records = 0;

void note_allocation() {
    if (counting)
        ++allocations;
}

using allocate_exception_type = void* (*)(std::size_t) noexcept;
allocate_exception_type run_time_allocate_exception = nullptr;

}  // namespace

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);

void* malloc(std::size_t size) noexcept {
    note_allocation();
    return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size) noexcept {
    note_allocation();
    return __libc_calloc(count, size);
}

void* realloc(void* block, std::size_t size) noexcept {
    note_allocation();
    return __libc_realloc(block, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
    note_allocation();
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** block, std::size_t alignment, std::size_t size) noexcept {
    note_allocation();
    *block = __libc_memalign(alignment, size);
    return *block != nullptr ? 0 : 12;  // ENOMEM
}

void* memalign(std::size_t alignment, std::size_t size) noexcept {
    note_allocation();
    return __libc_memalign(alignment, size);
}

// Every throw of a failure takes its object from here.
void* __cxa_allocate_exception(std::size_t size) noexcept {
    if (counting)
        ++propagation_records;
    return run_time_allocate_exception(size);
}
}

int main() {
    run_time_allocate_exception = reinterpret_cast<allocate_exception_type>(
        ::dlsym(RTLD_NEXT, "__cxa_allocate_exception"));
    if (run_time_allocate_exception == nullptr)
        return 2;
    hardening::start_as_main();

    // Standard input keeps the platform's buffering, whose buffer the
    // platform allocates at the stream's first read: that read is made
    // here, and undone, so that the count holds only what the dialogue's
    // own layers allocate.
    const int first = std::fgetc(stdin);
    if (first != EOF)
        std::ungetc(first, stdin);

    counting = true;
    const int status = hardening::run_dialogue_as_main();
    counting = false;
    std::fprintf(stderr, "allocations %ld, propagation records %ld\n", allocations,
                 propagation_records);
    return status;
}
