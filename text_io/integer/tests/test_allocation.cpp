// A read and a write allocate nothing from the heap. The executable links
// the shared allocation counter, so every allocation made while a read or
// write runs is seen, whatever makes it.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "failures/exception_data.hpp"
#include "failures/failure.hpp"
#include "test_support/allocation_test.hpp"
#include "test_support/text_file.hpp"
#include "text_io/integer_io.hpp"
#include "text_io/standard_files.hpp"

namespace {

using namespace test_support;
using Allocation = allocation_test;

// Counts the allocations of `operation` alone.
template <class Operation>
std::size_t allocations_of(Operation operation) {
    return static_cast<std::size_t>(test_support::allocations_during(operation));
}

// The counter sees an allocation made while it counts, through operator
// new as well, so the zeros below are measured, not assumed.
TEST_F(Allocation, CounterSeesAllocations) {
    static std::string* volatile kept = nullptr;
    const std::size_t counted = allocations_of([] { kept = new std::string(100, 'x'); });
    delete kept;
    EXPECT_GE(counted, 1u);
}

TEST_F(Allocation, ReadsAllocateNothing) {
    text_file file("1\n  \n -2147483648 16#FF# 1_000E3 12\n18446744073709551615 " +
                   std::string(400, '5') + "\n7\n");
    std::int32_t item = 0;
    std::int64_t wide = 0;
    std::uint64_t wide_unsigned = 0;
    // The first read lets the stream set up its own buffer.
    text_io::integer_text_io::get(&file.record, item);
    std::int32_t first = 0, second = 0, third = 0;
    const std::size_t counted = allocations_of([&] {
        text_io::integer_text_io::get(&file.record, first);
        text_io::integer_text_io::get(&file.record, second);
        text_io::integer_text_io::get(&file.record, third);
        text_io::integer_io<std::int64_t>::get(&file.record, wide, 3);
        text_io::unsigned_io<std::uint64_t>::get(&file.record, wide_unsigned);
    });
    EXPECT_EQ(counted, 0u);
    EXPECT_EQ(first, -2147483648);
    EXPECT_EQ(second, 255);
    EXPECT_EQ(third, 1000000);
    EXPECT_EQ(wide, 12);
    EXPECT_EQ(wide_unsigned, 18446744073709551615u);
}

// A literal that cannot be read costs one raised failure, the DATA_ERROR
// that get's caller sees, and its one propagation record is the only
// allocation: nothing is raised inside the read and converted on the way.
TEST_F(Allocation, AFailedReadRaisesOnce) {
    std::int32_t item = 0;
    const auto failing_read = [&](text_file& file) {
        try {
            text_io::integer_text_io::get(&file.record, item);
        } catch (const failures::failure_of<failures::DATA_ERROR>&) {
        }
    };
    // The first raise of the process may set up the unwinder's own state.
    text_file first("x\n");
    failing_read(first);
    for (const char* input : {"2147483648\n", "16#FG#\n", "+\n", "x\n", "16#\n"}) {
        SCOPED_TRACE(input);
        text_file file(input);
        EXPECT_EQ(allocations_of([&] { failing_read(file); }), 1u);
    }
    // The end of the input, likewise raised once.
    for (const char* input : {"", " \n "}) {
        SCOPED_TRACE(input);
        text_file file(input);
        EXPECT_EQ(allocations_of([&] {
                      try {
                          text_io::integer_text_io::get(&file.record, item);
                      } catch (const failures::failure_of<failures::END_ERROR>&) {
                      }
                  }),
                  1u);
    }
}

// try_get gives the same failures with no raise at all, so no propagation
// record: nothing is allocated, whatever fails, on a file, on the current
// input, in a field and in a string.
TEST_F(Allocation, TryGetAllocatesNothingWhenItFails) {
    using io = text_io::integer_io<std::int32_t>;
    struct bad_read {
        const char* input;
        int width;
    };
    const bad_read reads[] = {
        {"x\n", 0},          {"2147483648\n", 0}, {"16#FG#\n", 0}, {"+\n", 0},
        {"16#\n", 0},        {" \n ", 0},         {"12ab", 4},     {"    \n", 4},
        {"1__0\n", 0},       {"", 0},
    };
    std::vector<std::unique_ptr<text_file>> files;
    for (const bad_read& read : reads)
        files.push_back(std::make_unique<text_file>(read.input));
    text_file current("-x\n");
    // The first read of each stream lets it set up its own buffer.
    text_file warm_up("1\n");
    (void)io::try_get(&warm_up.record);
    std::size_t failed = 0;
    const std::size_t counted = allocations_of([&] {
        for (std::size_t index = 0; index < files.size(); ++index)
            failed += io::try_get(&files[index]->record, reads[index].width) ? 0 : 1;
        failed += text_io::unsigned_io<std::uint16_t>::try_get(&files[0]->record) ? 0 : 1;
        {
            const current_file as_input(text_io::current_in, current.handle());
            failed += io::try_get() ? 0 : 1;
        }
        for (const char* input : {"-x", "99999999999", "", "1__0"})
            failed += io::try_get(input) ? 0 : 1;
    });
    EXPECT_EQ(counted, 0u);
    EXPECT_EQ(failed, std::size(reads) + 6);
}

// In memory: reads of every form and writes in every form allocate nothing,
// and a failed read, whose message is built in place, costs only the one
// propagation record.
TEST_F(Allocation, MemoryReadsAndWritesAllocateNothing) {
    std::int32_t decimal = 0, based = 0, long_one = 0;
    std::int64_t wide = 0;
    std::uint64_t wide_unsigned = 0;
    std::array<char, 40> buffer{};
    std::array<char, 20> unsigned_buffer{};
    const std::string many_zeros = std::string(200, '0') + "7";
    const std::size_t counted = allocations_of([&] {
        text_io::integer_text_io::get(" \n-2147483648", decimal);
        text_io::integer_text_io::get("16#FF#E2", based);
        text_io::integer_text_io::get(many_zeros, long_one);
        text_io::integer_io<std::int64_t>::get("1_000_000_000_000", wide);
        text_io::unsigned_io<std::uint64_t>::get("18446744073709551615", wide_unsigned);
        text_io::unsigned_io<std::uint64_t>::put(unsigned_buffer, wide_unsigned);
        text_io::integer_text_io::put(buffer, -2147483647 - 1);
        text_io::integer_io<std::int64_t>::put(buffer, -1, 2);
    });
    EXPECT_EQ(counted, 0u);
    EXPECT_EQ(std::string(unsigned_buffer.data(), unsigned_buffer.size()), "18446744073709551615");
    EXPECT_EQ(decimal, -2147483647 - 1);
    EXPECT_EQ(based, 65280);
    EXPECT_EQ(long_one, 7);
    EXPECT_EQ(wide, 1000000000000);
    EXPECT_EQ(std::string(buffer.data(), buffer.size()), std::string(35, ' ') + "-2#1#");

    const std::string too_long(300, '1');
    for (const char* input : {"2147483648", " 16#FG#", "+", "", too_long.c_str()}) {
        SCOPED_TRACE(input);
        EXPECT_EQ(allocations_of([&] {
                      try {
                          text_io::integer_text_io::get(input, decimal);
                      } catch (const failures::failure&) {
                      }
                  }),
                  1u);
    }
    for (const char* input : {"18446744073709551616", "-1", " +16#FF#", "", too_long.c_str()}) {
        SCOPED_TRACE(input);
        EXPECT_EQ(allocations_of([&] {
                      try {
                          text_io::unsigned_io<std::uint64_t>::get(input, wide_unsigned);
                      } catch (const failures::failure&) {
                      }
                  }),
                  1u);
    }
}

}  // namespace
