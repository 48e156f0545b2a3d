// Reads and writes of the text layer take nothing from the heap. The
// executable links the shared allocation counter, which replaces the global
// allocation functions.
#include <string>

#include <gtest/gtest.h>

#include "test_support/allocation_test.hpp"
#include "test_support/text_file.hpp"
#include "text_io/character_primitives.hpp"
#include "text_io/file_io.hpp"
#include "text_io/text_io.hpp"

namespace {

using namespace test_support;
using text_io::file_mode;
using Allocation = allocation_test;

TEST_F(Allocation, CountingSeesAnAllocation) {
    // A direct call, which the compiler may not leave out as it may an
    // unused new-expression.
    EXPECT_EQ(allocations_during([] { ::operator delete(::operator new(64)); }), 1);
}

TEST_F(Allocation, NoReadOrWriteTakesFromTheHeap) {
    const std::string long_line(2000, 'x');
    text_file output(file_mode::OUT_FILE);
    text_file input(file_mode::IN_FILE, "\n\fab\ncd");
    input.record.is_regular_file = true;
    // The platform's buffers are its own affair: set them up before counting.
    text_io::putc(' ', output.handle());
    text_io::ungetc(text_io::getc(input.handle()), input.handle());

    const long taken = allocations_during([&] {
        text_io::put(output.handle(), 'a');
        text_io::put(output.handle(), "bcd");
        text_io::put_line(output.handle(), "line");
        text_io::put_line(output.handle(), long_line);
        text_io::new_line(output.handle(), 3);
        text_io::putc('e', output.handle());
        text_io::file_io::write_buf(output.handle(), "fg", 2);
        text_io::put(output.handle(), 'h');
        text_io::terminate_line(output.handle());
        for (int character = 0; character < 3; ++character)
            text_io::get(input.handle());
        const int next = text_io::nextc(input.handle());
        text_io::ungetc(text_io::getc(input.handle()), input.handle());
        static_cast<void>(next);
    });
    EXPECT_EQ(taken, 0);
    EXPECT_EQ(output.contents(), " abcdline\n" + long_line + "\n\n\n\nefgh\n");
}

}  // namespace
