// Reads and writes of the text layer take nothing from the heap. The
// executable links the shared allocation counter, which replaces the global
// allocation functions.
#include <cstddef>
#include <iterator>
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

// Lines read into a string of one's own take from the heap only while the
// string grows: after the first long line, none of the lines after it
// does, shorter or as long, whichever of the three reads them.
TEST_F(Allocation, LinesAllocateNothingOnceTheStringGrew) {
    const std::string long_line(3000, 'x');
    const std::string input = long_line + "\nab\n\n" + std::string(200, 'y') + "\f" +
                              long_line + "\n" + std::string(129, 'z') + "\nlast";
    // Each reader reads the first line, then counts the lines after it and
    // their characters while allocations are counted.
    const auto read_line = [](text_io::file_type file, long& lines, std::size_t& characters) {
        std::string line;
        ASSERT_TRUE(text_io::read_line(file, line));
        ASSERT_EQ(line.size(), 3000u);
        const long taken = allocations_during([&] {
            for (; text_io::read_line(file, line); ++lines)
                characters += line.size();
        });
        EXPECT_EQ(taken, 0) << "read_line";
    };
    const auto get_line = [](text_io::file_type file, long& lines, std::size_t& characters) {
        std::string line;
        text_io::get_line(file, line);
        ASSERT_EQ(line.size(), 3000u);
        const long taken = allocations_during([&] {
            for (; !text_io::end_of_file(file); ++lines) {
                text_io::get_line(file, line);
                characters += line.size();
            }
        });
        EXPECT_EQ(taken, 0) << "get_line into a string";
    };
    const auto by_range = [](text_io::file_type file, long& lines, std::size_t& characters) {
        text_io::line_range all = text_io::lines(file);
        auto at = all.begin();
        ASSERT_EQ((*at).size(), 3000u);
        const long taken = allocations_during([&] {
            for (++at; at != std::default_sentinel; ++at, ++lines)
                characters += (*at).size();
        });
        EXPECT_EQ(taken, 0) << "lines";
    };
    for (const auto& read : {+read_line, +get_line, +by_range}) {
        text_file input_file(file_mode::IN_FILE, input);
        input_file.record.is_regular_file = true;
        long lines = 0;
        std::size_t characters = 0;
        read(input_file.handle(), lines, characters);
        EXPECT_EQ(lines, 6);
        EXPECT_EQ(characters, 2u + 200u + 3000u + 129u + 4u);
    }
}

// A line exactly as long as the string's room fills it, and takes nothing
// from the heap: the room a string was given, and the room of a new
// string's own, each filled by the line and then by a shorter one.
TEST_F(Allocation, LineFillingTheStringAllocatesNothing) {
    for (const std::size_t reserved : {std::size_t{0}, std::size_t{200}, std::size_t{300}}) {
        std::string line;
        line.reserve(reserved);
        const std::size_t room = line.capacity();
        SCOPED_TRACE(room);
        text_file input_file(file_mode::IN_FILE,
                             std::string(room, 'x') + "\n" + std::string(room, 'y') + "\nab\n");
        const text_io::file_type file = input_file.handle();
        // Each line is compared once the allocations are counted.
        std::string first;
        long taken = allocations_during([&] { ASSERT_TRUE(text_io::read_line(file, line)); });
        first = line;
        taken += allocations_during([&] { text_io::get_line(file, line); });
        EXPECT_EQ(first, std::string(room, 'x'));
        EXPECT_EQ(line, std::string(room, 'y'));
        EXPECT_EQ(taken, 0);
        taken = allocations_during([&] {
            ASSERT_TRUE(text_io::read_line(file, line));
            EXPECT_EQ(line, "ab");
            EXPECT_FALSE(text_io::read_line(file, line));
        });
        EXPECT_EQ(taken, 0);
    }
}

}  // namespace
