// Forming a message allocates nothing:
// the message lives in the occurrence's fixed 200-character field.
//
// The executable links the shared allocation counter, which replaces the
// global allocation functions; in a sanitized build the tests are skipped.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>

#include "failures/exception_data.hpp"
#include "failures/exception_occurrence.hpp"
#include "failures/failure.hpp"
#include "failures/raise.hpp"
#include "test_support/allocation_test.hpp"

namespace {

using test_support::allocations_during;

class Allocation : public test_support::allocation_test {
protected:
    failures::exception_occurrence x;
};

const std::string long_name(250, 'n');
const std::string long_message(250, 'm');

TEST_F(Allocation, TheCounterSeesAllocations) {
    // The counting is live: both roads to the heap are seen. Direct calls,
    // which the compiler may not leave out as it may a new-expression.
    EXPECT_EQ(allocations_during([] { ::operator delete(::operator new(16)); }), 1);
    EXPECT_EQ(allocations_during([] {
                  void* volatile block = std::malloc(16);
                  std::free(block);
              }),
              1);
}

TEST_F(Allocation, FormingACheckMessageAllocatesNothing) {
    EXPECT_EQ(allocations_during([&] {
                  failures::set_exception_c_msg(x, &failures::CONSTRAINT_ERROR, "use_seq_search",
                                                38, "range check failed");
                  failures::set_exception_c_msg(x, &failures::CONSTRAINT_ERROR, long_name.c_str(),
                                                2147483647, "range check failed");
                  failures::set_exception_c_msg(x, &failures::PROGRAM_ERROR,
                                                "EXCEPTION_ACCESS_VIOLATION", 0, nullptr);
              }),
              0);
    EXPECT_EQ(x.message(), "EXCEPTION_ACCESS_VIOLATION");
}

TEST_F(Allocation, FormingAnExplicitMessageAllocatesNothing) {
    EXPECT_EQ(allocations_during([&] {
                  failures::set_exception_msg(x, &failures::END_ERROR, "a-textio:409");
                  failures::set_exception_msg(x, &failures::DATA_ERROR, long_message);
                  failures::set_exception_msg(x, &failures::DATA_ERROR, "");
              }),
              0);
}

TEST_F(Allocation, SavingAnOccurrenceAllocatesNothing) {
    failures::set_exception_msg(x, &failures::DATA_ERROR, long_message);
    failures::exception_occurrence target;
    EXPECT_EQ(allocations_during([&] { failures::save_occurrence(target, x); }), 0);
    EXPECT_EQ(target.msg_length, 200);
}

TEST_F(Allocation, RaiseWhileAnotherIsHandledAllocatesItsRecord) {
    // The failure being handled stays where it is, in its own record: the
    // newer one keeps no copy of it.
    try {
        failures::raise_exception(&failures::DATA_ERROR, "handled");
    } catch (const failures::failure_of<failures::DATA_ERROR>&) {
        EXPECT_EQ(allocations_during([] {
                      try {
                          failures::raise_exception(&failures::END_ERROR, "a-textio:409");
                      } catch (const failures::failure_of<failures::END_ERROR>&) {
                      }
                  }),
                  1);
    }
}

TEST_F(Allocation, EachRaiseAllocatesItsPropagationRecord) {
    // The one allocation of a raise: the record the C++ run-time throws.
    EXPECT_EQ(allocations_during([] {
                  try {
                      failures::rcheck_12("use_seq_search", 38);
                  } catch (const failures::failure_of<failures::CONSTRAINT_ERROR>&) {
                  }
              }),
              1);
}

}  // namespace
