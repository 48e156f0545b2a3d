// put on real streams: the images written, the column they leave, bounded
// lines, and the checks before anything is written.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "failures/exception_data.hpp"
#include "text_file_fixture.hpp"
#include "text_io/integer_text_io.hpp"

namespace {

using integer_tests::attempt;
using integer_tests::expect_failure;
using integer_tests::shown;
using integer_tests::stream_kind;
using integer_tests::text_file;

text_file output_file() {
    return text_file("", stream_kind::disk, file_io::file_mode::OUT_FILE);
}

struct write_case {
    std::int32_t value;
    int width;
    int base;
    std::string written;
};

TEST(Put, WriteTable) {
    const std::vector<write_case> rows = {
        {3, 2, 10, " 3"},
        {10, 2, 10, "10"},
        {123, 2, 10, "123"},
        {-5, 2, 10, "-5"},
        {-5, 4, 10, "  -5"},
        {0, 0, 10, "0"},
        {-2147483648, 0, 10, "-2147483648"},
        {2147483647, 0, 10, "2147483647"},
        {42, 11, 10, "         42"},
        {255, 0, 16, "16#FF#"},
        {255, 8, 16, "  16#FF#"},
        {-255, 8, 16, " -16#FF#"},
        {5, 0, 2, "2#101#"},
        {10, 0, 8, "8#12#"},
        {0, 0, 16, "16#0#"},
        {-2147483648, 0, 16, "-16#80000000#"},
        {7, 255, 10, std::string(254, ' ') + "7"},
    };
    for (const write_case& row : rows) {
        SCOPED_TRACE("value " + std::to_string(row.value) + " width " +
                     std::to_string(row.width) + " base " + std::to_string(row.base));
        text_file file = output_file();
        integer_text_io::put(&file.record, row.value, row.width, row.base);
        EXPECT_EQ(shown(file.written()), shown(row.written));
        EXPECT_EQ(file.record.col, 1 + static_cast<int>(row.written.size()));
        EXPECT_EQ(file.record.line, 1);
    }
}

// The form on the current output with the defaults: width 11, base 10, read
// at each call.
TEST(Put, CurrentOutputAndDefaults) {
    text_file file = output_file();
    text_io::current_out = &file.record;
    integer_text_io::put(42);
    integer_text_io::default_width = 0;
    integer_text_io::default_base = 16;
    integer_text_io::put(255);
    integer_text_io::default_width = 11;
    integer_text_io::default_base = 10;
    integer_text_io::put(3, 2, integer_text_io::default_base);
    text_io::current_out = nullptr;
    EXPECT_EQ(shown(file.written()), shown("         4216#FF# 3"));
}

// A bounded line: an image that would not end on the current line starts a
// new one; an image longer than a line is refused and nothing is written.
TEST(Put, LineLengthTwenty) {
    struct bounded_case {
        std::int32_t col;
        std::int32_t value;
        int width;
        std::string written;
        std::int32_t line_after;
        std::int32_t col_after;
    };
    const std::vector<bounded_case> rows = {
        {19, 123, 0, "\n123", 2, 4},
        {18, 123, 0, "123", 1, 21},
        {1, 5, 20, std::string(19, ' ') + "5", 1, 21},
        {2, 5, 20, "\n" + std::string(19, ' ') + "5", 2, 21},
    };
    for (const bounded_case& row : rows) {
        SCOPED_TRACE("value " + std::to_string(row.value) + " width " +
                     std::to_string(row.width) + " at column " + std::to_string(row.col));
        text_file file = output_file();
        file.record.line_length = 20;
        file.record.col = row.col;
        integer_text_io::put(&file.record, row.value, row.width, 10);
        EXPECT_EQ(shown(file.written()), shown(row.written));
        EXPECT_EQ(file.record.line, row.line_after);
        EXPECT_EQ(file.record.col, row.col_after);
    }
    for (const std::int32_t col : {1, 10, 19}) {
        SCOPED_TRACE("a 21-character image at column " + std::to_string(col));
        text_file file = output_file();
        file.record.line_length = 20;
        file.record.col = col;
        expect_failure(attempt([&] {
                           integer_text_io::put(&file.record, 5, 21, 10);
                           return 0;
                       }),
                       failures::LAYOUT_ERROR, "a-tigeau:83");
        EXPECT_EQ(file.written(), "");
        EXPECT_EQ(file.record.col, col);
        EXPECT_EQ(file.record.line, 1);
    }
}

TEST(Put, StatusModeWidthAndBase) {
    expect_failure(attempt([] {
                       integer_text_io::put(nullptr, 1, 2, 10);
                       return 0;
                   }),
                   failures::STATUS_ERROR, "s-fileio:187");
    text_io::current_out = nullptr;
    expect_failure(attempt([] {
                       integer_text_io::put(1, 2, 10);
                       return 0;
                   }),
                   failures::STATUS_ERROR, "s-fileio:187");
    text_file input("", stream_kind::disk, file_io::file_mode::IN_FILE);
    expect_failure(attempt([&] {
                       integer_text_io::put(&input.record, 1, 2, 10);
                       return 0;
                   }),
                   failures::MODE_ERROR, "s-fileio:189");

    struct bad_parameter {
        int width;
        int base;
    };
    for (const bad_parameter bad : {bad_parameter{-1, 10}, bad_parameter{256, 10},
                                    bad_parameter{0, 1}, bad_parameter{0, 17}}) {
        SCOPED_TRACE("width " + std::to_string(bad.width) + " base " + std::to_string(bad.base));
        text_file file = output_file();
        const auto seen = attempt([&] {
            integer_text_io::put(&file.record, 1, bad.width, bad.base);
            return 0;
        });
        EXPECT_EQ(integer_tests::kind_name(seen.kind),
                  integer_tests::kind_name(&failures::CONSTRAINT_ERROR));
        EXPECT_EQ(file.written(), "");
    }
}

}  // namespace
