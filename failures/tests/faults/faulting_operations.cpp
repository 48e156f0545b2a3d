#include "faulting_operations.hpp"

#include <cfenv>
#include <csignal>
#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>

namespace faulting {
namespace {

volatile int int_sink;

// The operations below stand for the processor's own operations: the fault
// under test must be the processor's. A sanitizer build would otherwise
// check them first: the undefined-behaviour checks report a division by
// zero before the division runs, and the address checks read the shadow of
// the kernel-half address, itself outside the address space, and fault
// there (a protection fault with no address) instead of at the read.
__attribute__((no_sanitize("integer-divide-by-zero", "signed-integer-overflow")))
int divide_now(int dividend, int divisor) {
    int_sink = dividend / divisor;
    return int_sink;
}

double divide_real_now(double dividend, double divisor) {
    volatile double quotient = dividend / divisor;
    return quotient;
}

__attribute__((no_sanitize("address"))) int read_now(const int* address) {
    int_sink = *static_cast<const volatile int*>(address);
    return int_sink;
}

__attribute__((no_sanitize("address"))) void write_now(int* address) {
    *static_cast<volatile int*>(address) = 1;
}

void illegal_now() { asm volatile("ud2"); }

void privileged_now() { asm volatile("hlt"); }

void send_now() { std::raise(SIGILL); }

int recurse_now(int depth) {
    volatile char frame[512];
    frame[0] = static_cast<char>(depth);
    // Adding after the call keeps it from becoming a jump that reuses the
    // frame.
    return recurse(depth + 1) + frame[0];
}

void* map_page(int protection, int flags, int descriptor) {
    void* page = ::mmap(nullptr, 4096, protection, flags, descriptor, 0);
    if (page == MAP_FAILED)
        std::abort();
    return page;
}

}  // namespace

int (*volatile divide)(int, int) = &divide_now;
double (*volatile divide_real)(double, double) = &divide_real_now;
int (*volatile read_at)(const int*) = &read_now;
void (*volatile write_at)(int*) = &write_now;
int* volatile null_pointer = nullptr;
int* const kernel_address = reinterpret_cast<int*>(0xffff'8000'0000'0000);
void (*volatile illegal_instruction)() = &illegal_now;
void (*volatile privileged_instruction)() = &privileged_now;
void (*volatile send_illegal_instruction_signal)() = &send_now;
int (*volatile recurse)(int) = &recurse_now;

void enable_real_division_trap() { feenableexcept(FE_DIVBYZERO); }

int* read_only_page() {
    return static_cast<int*>(map_page(PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1));
}

int* page_past_end_of_file() {
    const int descriptor = ::memfd_create("empty", 0);
    if (descriptor < 0)
        std::abort();
    return static_cast<int*>(map_page(PROT_READ, MAP_SHARED, descriptor));
}

}  // namespace faulting
