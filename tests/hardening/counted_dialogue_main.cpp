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
// The executable links the shared allocation counter, which replaces the
// C allocator's entry points; here the C++ run-time's allocation of thrown
// objects is wrapped as well, to tell the propagation records apart.
#include <dlfcn.h>

#include <cstddef>
#include <cstdio>

#include "dialogue_as_main.hpp"
#include "test_support/allocation_counter.hpp"

namespace {

bool counting = false;
long propagation_records = 0;

using allocate_exception_type = void* (*)(std::size_t) noexcept;
allocate_exception_type run_time_allocate_exception = nullptr;

}  // namespace

extern "C" {
// Every throw of a failure takes its object from here.
void* __cxa_allocate_exception(std::size_t size) noexcept {
    if (counting)
        ++propagation_records;
    return run_time_allocate_exception(size);
}
}

int main(int argc, char** argv) {
    run_time_allocate_exception = reinterpret_cast<allocate_exception_type>(
        ::dlsym(RTLD_NEXT, "__cxa_allocate_exception"));
    if (run_time_allocate_exception == nullptr)
        return 2;

    const int status = hardening::run_dialogue_as_main(argc, argv, [] {
        // Standard input keeps the platform's buffering, whose buffer the
        // platform allocates at the stream's first read: that read is made
        // here, and undone, so that the count holds only what the
        // dialogue's own layers allocate.
        const int first = std::fgetc(stdin);
        if (first != EOF)
            std::ungetc(first, stdin);
        counting = true;
        test_support::start_counting_allocations();
    });
    // The shut-down has run inside, and is counted.
    const long allocations = test_support::stop_counting_allocations();
    counting = false;
    std::fprintf(stderr, "allocations %ld, propagation records %ld\n", allocations,
                 propagation_records);
    return status;
}
