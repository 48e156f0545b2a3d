// The fixture of a test that counts heap allocations with the shared
// counter (allocation_counter.hpp; the executable links allocation_counter):
// each test is skipped, saying why, where allocations cannot be counted.
//
//     using Allocation = test_support::allocation_test;
//     TEST_F(Allocation, AReadTakesNothing) { ... allocations_during(...) ... }
#pragma once

#include <gtest/gtest.h>

#include "test_support/allocation_counter.hpp"

namespace test_support {

class allocation_test : public ::testing::Test {
protected:
    void SetUp() override {
        if (!allocations_countable())
            GTEST_SKIP() << "the allocation functions belong to the sanitizer here";
    }
};

}  // namespace test_support
