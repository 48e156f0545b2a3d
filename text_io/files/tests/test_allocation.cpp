// Reads and writes of the text layer take nothing from the heap. This
// program replaces the global allocation functions with counting ones, so
// it stands alone.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include <gtest/gtest.h>

#include "text_file_fixtures.hpp"
#include "text_io/text_io.hpp"

namespace {

std::atomic<long> allocations{0};

}  // namespace

// All kept out of line: inlined, the compiler would see a pointer from
// malloc handed to a delete and take the pair for a mismatch.
[[gnu::noinline]] void* operator new(std::size_t size) {
    ++allocations;
    if (void* block = std::malloc(size == 0 ? 1 : size))
        return block;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
[[gnu::noinline]] void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    ++allocations;
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return ::operator new(size, tag);
}
[[gnu::noinline]] void operator delete(void* block) noexcept { std::free(block); }
[[gnu::noinline]] void operator delete[](void* block) noexcept { std::free(block); }
[[gnu::noinline]] void operator delete(void* block, std::size_t) noexcept { std::free(block); }
[[gnu::noinline]] void operator delete[](void* block, std::size_t) noexcept { std::free(block); }

namespace {

using file_io::file_mode;
using text_file_fixtures::scratch_file;

// Counts the allocations made while `action` runs.
template <class Action>
long allocations_during(Action&& action) {
    const long before = allocations.load();
    action();
    return allocations.load() - before;
}

TEST(Allocation, CountingSeesAnAllocation) {
    // A direct call, which the compiler may not leave out as it may an
    // unused new-expression.
    EXPECT_EQ(allocations_during([] { ::operator delete(::operator new(64)); }), 1);
}

TEST(Allocation, NoReadOrWriteTakesFromTheHeap) {
    const std::string long_line(2000, 'x');
    scratch_file output(file_mode::OUT_FILE);
    scratch_file input(file_mode::IN_FILE, "\n\fab\ncd");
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
        file_io::write_buf(output.handle(), "fg", 2);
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
