// Forming a message allocates nothing:
// the message lives in the occurrence's fixed 200-character field.
//
// This executable replaces the global allocation functions, operator new
// in all its forms and the C allocator (malloc, calloc, realloc), with ones
// that count while a test asks them to. The C allocator is replaced by
// interposition: the executable's definitions are the ones every library
// of the process calls, the C++ run-time's allocation of a thrown object
// included. Under a sanitizer, which has its own allocator, the counting
// is not built and the tests are skipped.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <new>
#include <string>

#include "failures/exception_data.hpp"
#include "failures/exception_occurrence.hpp"
#include "failures/failure.hpp"
#include "failures/raise.hpp"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define FAILURES_TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || \
    __has_feature(memory_sanitizer)
#define FAILURES_TEST_SANITIZED 1
#endif
#endif

namespace {

bool counting = false;
long allocations = 0;

[[maybe_unused]] void note_allocation() {
    if (counting)
        ++allocations;
}

}  // namespace

#ifndef FAILURES_TEST_SANITIZED

// glibc's own entry points of its allocator.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void __libc_free(void* block);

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

void free(void* block) noexcept { __libc_free(block); }
}

namespace {

void* counted_new(std::size_t size) {
    note_allocation();
    if (void* block = __libc_malloc(size == 0 ? 1 : size))
        return block;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return counted_new(size); }
void* operator new[](std::size_t size) { return counted_new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    note_allocation();
    return __libc_malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    note_allocation();
    return __libc_malloc(size == 0 ? 1 : size);
}
void operator delete(void* block) noexcept { __libc_free(block); }
void operator delete[](void* block) noexcept { __libc_free(block); }
void operator delete(void* block, std::size_t) noexcept { __libc_free(block); }
void operator delete[](void* block, std::size_t) noexcept { __libc_free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { __libc_free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { __libc_free(block); }

#endif

namespace {

using failures::current_occurrence;

// Counts the allocations made while `action` runs.
template <class Action>
long allocations_during(Action&& action) {
    allocations = 0;
    counting = true;
    action();
    counting = false;
    return allocations;
}

class Allocation : public ::testing::Test {
protected:
    void SetUp() override {
#ifdef FAILURES_TEST_SANITIZED
        GTEST_SKIP() << "the allocation functions belong to the sanitizer here";
#endif
        current_occurrence = failures::exception_occurrence{};
    }
};

const std::string long_name(250, 'n');
const std::string long_message(250, 'm');

TEST_F(Allocation, TheCounterSeesAllocations) {
    // The counting is live: both roads to the heap are seen.
    EXPECT_EQ(allocations_during([] { delete new int(1); }), 1);
    EXPECT_EQ(allocations_during([] {
                  void* volatile block = std::malloc(16);
                  std::free(block);
              }),
              1);
}

TEST_F(Allocation, FormingACheckMessageAllocatesNothing) {
    EXPECT_EQ(allocations_during([] {
                  failures::set_exception_c_msg(&failures::CONSTRAINT_ERROR, "use_seq_search", 38,
                                                "range check failed");
                  failures::set_exception_c_msg(&failures::CONSTRAINT_ERROR, long_name.c_str(),
                                                2147483647, "range check failed");
                  failures::set_exception_c_msg(&failures::PROGRAM_ERROR,
                                                "EXCEPTION_ACCESS_VIOLATION", 0, nullptr);
              }),
              0);
    EXPECT_EQ(current_occurrence.message(), "EXCEPTION_ACCESS_VIOLATION");
}

TEST_F(Allocation, FormingAnExplicitMessageAllocatesNothing) {
    EXPECT_EQ(allocations_during([] {
                  failures::set_exception_msg(&failures::END_ERROR, "a-textio:409");
                  failures::set_exception_msg(&failures::DATA_ERROR, long_message);
                  failures::set_exception_msg(&failures::DATA_ERROR, "");
              }),
              0);
}

TEST_F(Allocation, SavingAnOccurrenceAllocatesNothing) {
    failures::set_exception_msg(&failures::DATA_ERROR, long_message);
    failures::exception_occurrence target;
    EXPECT_EQ(allocations_during([&] { failures::save_occurrence(target, current_occurrence); }),
              0);
    EXPECT_EQ(target.msg_length, 200);
}

TEST_F(Allocation, FormingMessagesWhileAFailureIsHandledAllocatesNothing) {
    // The preparation then keeps a copy of the occurrence being handled;
    // that copy waits in a fixed place, not on the heap.
    try {
        failures::raise_exception(&failures::DATA_ERROR, "handled");
    } catch (failures::failure_of<failures::DATA_ERROR>& taken) {
        const failures::handler_body body(taken);
        EXPECT_EQ(allocations_during([] {
                      failures::set_exception_c_msg(&failures::CONSTRAINT_ERROR, "use_seq_search",
                                                    38, "range check failed");
                      failures::set_exception_msg(&failures::DATA_ERROR, long_message);
                  }),
                  0);
        // Leave the prepared failure to a raise, as a raise would.
        try {
            failures::raise_exception(&failures::END_ERROR, "a-textio:409");
        } catch (failures::failure_of<failures::END_ERROR>& newer) {
            const failures::handler_body newer_body(newer);
        }
    }
}

TEST_F(Allocation, EachRaiseAllocatesItsPropagationRecord) {
    // The one allocation of a raise: the record the C++ run-time throws.
    EXPECT_EQ(allocations_during([] {
                  try {
                      failures::rcheck_12("use_seq_search", 38);
                  } catch (failures::failure_of<failures::CONSTRAINT_ERROR>& taken) {
                      const failures::handler_body body(taken);
                  }
              }),
              1);
}

}  // namespace
