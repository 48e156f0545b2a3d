// put on real streams: the images written, the column they leave, bounded
// lines, and the checks before anything is written.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "failures/exception_data.hpp"
#include "test_support/raised.hpp"
#include "test_support/text_file.hpp"
#include "test_support/visible_bytes.hpp"
#include "text_io/integer_io.hpp"
#include "text_io/standard_files.hpp"

namespace {

using namespace test_support;

// The file is returned as a temporary, so it is built directly in the caller's variable and a
// pointer to its record, taken there, stays good for that variable's lifetime.
text_file output_file() {
    return text_file(text_io::file_mode::OUT_FILE);
}

// `width` is a minimum, not a limit: `written` is longer than it whenever the image itself is.
struct write_case {
    std::int32_t value;
    int width;
    int base;
    std::string written;
};

TEST(Put, WriteTable) {
    // The sign, the base and both marks count towards the width: "-16#FF#" is 7 characters, so
    // width 8 puts one blank before it. Width 255 is the widest field accepted, giving 254 blanks
    // and the digit.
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
        // A new file for each row, because the column and line checks below count from the start
        // of an empty file.
        text_file file = output_file();
        text_io::integer_text_io::put(&file.record, row.value, row.width, row.base);
        EXPECT_EQ(visible(file.contents()), visible(row.written));
        // The column is that of the next character, counted from 1: after " 3" it is 3.
        EXPECT_EQ(file.record.col, 1 + static_cast<int>(row.written.size()));
        EXPECT_EQ(file.record.line, 1);
    }
}

// The form on the current output with the defaults: width 11, base 10.
TEST(Put, CurrentOutputAndDefaults) {
    text_file file = output_file();
    // Declared after `file`, so it is destroyed first, while the file it refers to still exists.
    const current_file current(text_io::current_out, file.handle());
    text_io::integer_text_io::put(42);
    text_io::integer_text_io::put(255, 0, 16);
    text_io::integer_text_io::put(3, 2, text_io::integer_text_io::default_base);
    // Nothing separates successive images: nine blanks and "42" fill the default width, "16#FF#"
    // follows at once with width 0, then " 3".
    EXPECT_EQ(visible(file.contents()), visible("         4216#FF# 3"));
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
    // An image fits if column + length - 1 is at most 20. Three characters from column 18 end at
    // 20 and leave the column at 21, with no new line yet; from 19 they would end at 21, so the
    // line is ended first and the column after them is 4.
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
        // Setting the column writes nothing, so the contents hold just what put adds.
        file.record.col = row.col;
        text_io::integer_text_io::put(&file.record, row.value, row.width, 10);
        EXPECT_EQ(visible(file.contents()), visible(row.written));
        EXPECT_EQ(file.record.line, row.line_after);
        EXPECT_EQ(file.record.col, row.col_after);
    }
    // The width decides here, not the digit: 5 in width 21 exceeds the line even from column 1, so
    // starting a new line could not help.
    for (const std::int32_t col : {1, 10, 19}) {
        SCOPED_TRACE("a 21-character image at column " + std::to_string(col));
        text_file file = output_file();
        file.record.line_length = 20;
        file.record.col = col;
        EXPECT_EQ(raised([&] { text_io::integer_text_io::put(&file.record, 5, 21, 10); }),
                  failure(failures::LAYOUT_ERROR, "a-tigeau:83"));
        EXPECT_EQ(file.contents(), "");
        EXPECT_EQ(file.record.col, col);
        EXPECT_EQ(file.record.line, 1);
    }
}

TEST(Put, StatusModeWidthAndBase) {
    EXPECT_EQ(raised([] { text_io::integer_text_io::put(nullptr, 1, 2, 10); }),
              failure(failures::STATUS_ERROR, "s-fileio:187"));
    {
        // The inner block limits the null current output to this one check.
        const current_file no_output(text_io::current_out, nullptr);
        EXPECT_EQ(raised([] { text_io::integer_text_io::put(1, 2, 10); }),
                  failure(failures::STATUS_ERROR, "s-fileio:187"));
    }
    text_file input(text_io::file_mode::IN_FILE);
    EXPECT_EQ(raised([&] { text_io::integer_text_io::put(&input.record, 1, 2, 10); }),
              failure(failures::MODE_ERROR, "s-fileio:189"));

    struct bad_parameter {
        int width;
        int base;
    };
    // One step outside each end of the ranges, width 0 to 255 and base 2 to 16, with the other
    // parameter valid so that it cannot be the cause.
    for (const bad_parameter bad : {bad_parameter{-1, 10}, bad_parameter{256, 10},
                                    bad_parameter{0, 1}, bad_parameter{0, 17}}) {
        SCOPED_TRACE("width " + std::to_string(bad.width) + " base " + std::to_string(bad.base));
        text_file file = output_file();
        const raised_failure seen =
            raised([&] { text_io::integer_text_io::put(&file.record, 1, bad.width, bad.base); });
        EXPECT_EQ(seen.kind, &failures::CONSTRAINT_ERROR) << seen;
        EXPECT_EQ(file.contents(), "");
    }
}

}  // namespace
