// get on real streams: what a read gives or raises, what it consumes and
// what it leaves for the next read, and the counters it moves.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "failures/exception_data.hpp"
#include "platform/stream.hpp"
#include "test_support/platform_calls.hpp"
#include "test_support/raised.hpp"
#include "test_support/text_file.hpp"
#include "test_support/visible_bytes.hpp"
#include "text_io/integer_io.hpp"
#include "text_io/standard_files.hpp"

namespace {

using namespace test_support;

constexpr const char* scan_failed = "a-tiinio:89 instantiated at a-inteio:18";
constexpr const char* scan_failed_on_file = "a-tiinio:69 instantiated at a-inteio:18";

// One row: the characters ahead, the value or the failure, and everything
// the read left unread (its first character is what the next read sees).
struct read_case {
    std::string input;
    std::int64_t value;
    raised_failure failure;
    std::string left;
    stream_kind stream = stream_kind::disk;
};

read_case gives(std::string input, std::int64_t value, std::string left,
                stream_kind stream = stream_kind::disk) {
    return {std::move(input), value, no_failure, std::move(left), stream};
}

read_case fails(std::string input, failures::exception_data& kind, const char* message,
                std::string left, stream_kind stream = stream_kind::disk) {
    return {std::move(input), 0, failure(kind, message), std::move(left), stream};
}

// What an item holds before a read, so that an assignment by a failed read
// shows.
constexpr std::int32_t untouched = -99;

// Reads each row on the current input with width 0, as the dialogue does.
void check_current_input_rows(const std::vector<read_case>& rows) {
    for (const read_case& row : rows) {
        SCOPED_TRACE("input \"" + visible(row.input) + "\"" +
                     (row.stream == stream_kind::pipe ? " from a pipe" : " from a disk file"));
        text_file file(row.input, row.stream);
        std::int32_t item = untouched;
        {
            const current_file current(text_io::current_in, file.handle());
            EXPECT_EQ(raised([&] { text_io::integer_text_io::get(item); }), row.failure);
        }
        EXPECT_EQ(item, row.failure == no_failure ? row.value : untouched);
        EXPECT_EQ(visible(file.rest()), visible(row.left));
    }
}

TEST(GetWidthZero, ValuesAndWhatIsLeft) {
    check_current_input_rows({
        gives("12\n", 12, "\n"),
        gives("12abc\n", 12, "abc\n"),
        gives("12 34\n", 12, " 34\n"),
        gives("\n\n  \t 42\n", 42, "\n"),
        gives("+7\n", 7, "\n"),
        gives("007\n", 7, "\n"),
        gives("1_000\n", 1000, "\n"),
        gives("16#FF#\n", 255, "\n"),
        gives("16:ff:\n", 255, "\n"),
        gives("16#F_F#\n", 255, "\n"),
        gives("2#101#\n", 5, "\n"),
        gives("1E3\n", 1000, "\n"),
        gives("1e+3\n", 1000, "\n"),
        gives("2#1#E3\n", 8, "\n"),
        gives("2E9\n", 2000000000, "\n"),
        gives("0E5\n", 0, "\n"),
        gives("2147483647\n", 2147483647, "\n"),
        gives("-2147483648\n", -2147483648LL, "\n"),
        gives("-16#80000000#\n", -2147483648LL, "\n"),
        gives("0x10\n", 0, "x10\n"),
        gives("12", 12, ""),
        gives("12\r\n", 12, "\r\n"),
    });
}

TEST(GetWidthZero, Failures) {
    check_current_input_rows({
        fails("abc\n", failures::DATA_ERROR, scan_failed, "abc\n"),
        fails("-x\n", failures::DATA_ERROR, scan_failed, "x\n"),
        fails("- 5\n", failures::DATA_ERROR, scan_failed, " 5\n"),
        fails("+\n", failures::DATA_ERROR, scan_failed, "\n"),
        fails("1__0\n", failures::DATA_ERROR, scan_failed, "_0\n"),
        fails("12_\n", failures::DATA_ERROR, scan_failed, "\n"),
        fails("_1\n", failures::DATA_ERROR, scan_failed, "_1\n"),
        fails("16#FF:\n", failures::DATA_ERROR, scan_failed, ":\n"),
        fails("2#102#\n", failures::DATA_ERROR, scan_failed, "\n"),
        fails("17#1#\n", failures::DATA_ERROR, scan_failed, "\n"),
        fails("16#\n", failures::DATA_ERROR, "a-tigeau:59", "\n"),
        fails("16#_F#\n", failures::DATA_ERROR, "a-tigeau:59", "_F#\n"),
        fails("1E-1\n", failures::DATA_ERROR, "a-tigeau:59", "\n"),
        fails("1E\n", failures::DATA_ERROR, "a-tigeau:59", "\n"),
        fails("1E_1\n", failures::DATA_ERROR, "a-tigeau:59", "_1\n"),
        fails("5##\n", failures::DATA_ERROR, "a-tigeau:59", "\n"),
        fails("3E9\n", failures::DATA_ERROR, scan_failed, "\n"),
        fails("1E10\n", failures::DATA_ERROR, scan_failed, "\n"),
        fails("2147483648\n", failures::DATA_ERROR, scan_failed, "\n"),
        fails("-2147483649\n", failures::DATA_ERROR, scan_failed, "\n"),
        fails("16#80000000#\n", failures::DATA_ERROR, scan_failed, "\n"),
        fails("99999999999\n", failures::DATA_ERROR, scan_failed, "\n"),
        fails("", failures::END_ERROR, "a-textio:409", ""),
        fails("  \n\t\n ", failures::END_ERROR, "a-textio:409", ""),
    });
}

// A page mark is passed over only on a disk file; from a pipe it is an
// ordinary character, where no number starts.
TEST(GetWidthZero, PageMarks) {
    check_current_input_rows({
        fails("\f12\n", failures::DATA_ERROR, scan_failed, "\f12\n", stream_kind::pipe),
        gives("\f12\n", 12, "\n", stream_kind::disk),
    });
}

// The load buffer holds 255 characters. A longer literal is consumed up to
// the character that ends it, which stays unread, and is refused: its value
// cannot be known from what the buffer kept.
TEST(GetWidthZero, LiteralsLongerThanTheLoadBuffer) {
    const std::string zeros_253(253, '0');
    const std::string zeros_254(254, '0');
    check_current_input_rows({
        gives(zeros_253 + "12\n", 12, "\n"),  // 255 characters: read
        gives(std::string(249, '0') + "16#FF#\n", 255, "\n"),
        fails(zeros_254 + "12\n", failures::DATA_ERROR, scan_failed, "\n"),
        fails(zeros_254 + "12abc\n", failures::DATA_ERROR, scan_failed, "abc\n"),
        fails(std::string(300, '7') + "E5\n", failures::DATA_ERROR, scan_failed, "\n"),
        // The opening mark ends up in the 255th place and the digits after
        // it replace it there; the closing mark is still matched with the
        // "#" that was read, so it is consumed with the literal.
        fails(zeros_253 + "16#FF#\n", failures::DATA_ERROR, scan_failed, "\n"),
        fails(zeros_254 + "1:F:x\n", failures::DATA_ERROR, scan_failed, "x\n"),
        // Past the buffer a different mark still does not close the literal.
        fails(zeros_254 + "1#F:\n", failures::DATA_ERROR, scan_failed, ":\n"),
    });
}

// A decimal literal of up to 19 digits is valued as it is loaded; a longer
// one, or one that goes on with an underscore, a base mark or an exponent
// mark, is loaded on and scanned. The result is the same either way, on
// both sides of each switch.
TEST(GetWidthZero, LongDecimalRuns) {
    const std::string zeros_17(17, '0');
    const std::string zeros_18(18, '0');
    check_current_input_rows({
        gives(zeros_17 + "12\n", 12, "\n"),           // 19 digits
        gives(zeros_18 + "12\n", 12, "\n"),           // 20 digits
        gives("-" + zeros_17 + "12\n", -12, "\n"),
        gives(zeros_17 + "12x\n", 12, "x\n"),
        gives(zeros_18 + "2147483647\n", 2147483647, "\n"),
        gives("-" + zeros_18 + "2147483648\n", -2147483648LL, "\n"),
        fails(zeros_18 + "2147483648\n", failures::DATA_ERROR, scan_failed, "\n"),
        fails("9999999999999999999\n", failures::DATA_ERROR, scan_failed, "\n"),
        fails("-9999999999999999999\n", failures::DATA_ERROR, scan_failed, "\n"),
        fails("18446744073709551616\n", failures::DATA_ERROR, scan_failed, "\n"),
        fails("-4294967296\n", failures::DATA_ERROR, scan_failed, "\n"),
        // The run, the based part or the exponent right after 19 digits.
        gives(zeros_17 + "12_5\n", 125, "\n"),
        gives(zeros_17 + "16#FF#\n", 255, "\n"),
        gives(zeros_17 + "12E2\n", 1200, "\n"),
        gives(zeros_17 + "12e+2\n", 1200, "\n"),
        gives(zeros_17 + "16:ff:\n", 255, "\n"),
        fails(zeros_17 + "12__5\n", failures::DATA_ERROR, scan_failed, "_5\n"),
        fails(zeros_17 + "12E-2\n", failures::DATA_ERROR, "a-tigeau:59", "\n"),
        // The same marks after fewer digits.
        gives("7_5\n", 75, "\n"),
        gives("7E1\n", 70, "\n"),
        fails("7_\n", failures::DATA_ERROR, scan_failed, "\n"),
        fails("7#\n", failures::DATA_ERROR, "a-tigeau:59", "\n"),
        fails("-7E\n", failures::DATA_ERROR, "a-tigeau:59", "\n"),
    });
}

// Where a literal meets the 255th place of the load buffer through a sign,
// an underscore or a base mark.
TEST(GetWidthZero, LoadBufferEdges) {
    check_current_input_rows({
        gives(std::string("-").append(252, '0') + "12\n", -12, "\n"),  // 255 characters
        fails(std::string("+").append(253, '0') + "12\n", failures::DATA_ERROR, scan_failed, "\n"),
        gives(std::string(252, '0') + "1_2\n", 12, "\n"),
        fails(std::string(253, '0') + "1_2\n", failures::DATA_ERROR, scan_failed, "\n"),
        // The underscore takes the 255th place and nothing follows it.
        fails(std::string(253, '0') + "1_\n", failures::DATA_ERROR, scan_failed, "\n"),
        gives(std::string(250, '0') + "16#F#\n", 15, "\n"),
        // A "#" after 254 digits takes the 255th place; the digits after it
        // do not fit.
        fails(std::string(252, '0') + "16#FF#\n", failures::DATA_ERROR, scan_failed, "\n"),
        fails(std::string(251, '0') + "16#F#\n", failures::DATA_ERROR, scan_failed, "\n"),
        gives(std::string(251, '0') + "12E1\n", 120, "\n"),
        fails(std::string(252, '0') + "12E1\n", failures::DATA_ERROR, scan_failed, "\n"),
    });
}

// A page, line or column number that a read would push past 2147483647
// cannot be counted: the read takes the character that would do it, and
// nothing after it, and fails as a literal it cannot take would. The
// counter stays at its largest value.
TEST(GetCounters, AtTheirLargestValues) {
    constexpr std::int32_t largest = counter_limit;
    struct limit_case {
        std::string input;
        std::int32_t page, line, col;  // before the read
        bool ok;
        std::int32_t value;
        std::string left;
        std::int32_t page_after, line_after, col_after;
    };
    const std::vector<limit_case> rows = {
        // The column, through the digits of a short and a long literal.
        {"12\n", 1, 1, largest - 2, true, 12, "\n", 1, 1, largest},
        {"12\n", 1, 1, largest - 1, false, 0, "\n", 1, 1, largest},
        {"123\n", 1, 1, largest - 1, false, 0, "3\n", 1, 1, largest},
        {std::string(22, '0') + "5\n", 1, 1, largest - 23, true, 5, "\n", 1, 1, largest},
        {std::string(22, '0') + "5\n", 1, 1, largest - 22, false, 0, "\n", 1, 1, largest},
        {std::string(22, '0') + "56\n", 1, 1, largest - 22, false, 0, "6\n", 1, 1, largest},
        {std::string(19, '0') + "5\n", 1, 1, largest - 19, false, 0, "\n", 1, 1, largest},
        {std::string(18, '0') + "5\n", 1, 1, largest - 19, true, 5, "\n", 1, 1, largest},
        // Through a sign, and through the first character of a literal,
        // which is counted as soon as it is read.
        {"-5\n", 1, 1, largest - 1, false, 0, "\n", 1, 1, largest},
        {"5\n", 1, 1, largest, false, 0, "\n", 1, 1, largest},
        {"x\n", 1, 1, largest, false, 0, "\n", 1, 1, largest},
        // Through the blanks, line marks and page marks of the skip.
        {"  5\n", 1, 1, largest, false, 0, " 5\n", 1, 1, largest},
        {"\n5\n", 1, largest, 4, false, 0, "5\n", 1, largest, 4},
        {"\f5\n", largest, 3, 4, false, 0, "5\n", largest, 3, 4},
        {"\n\f\n5\n", 7, largest - 1, 4, true, 5, "\n", 8, 2, 2},
    };
    for (const limit_case& row : rows) {
        SCOPED_TRACE("input \"" + visible(row.input) + "\" from page " + std::to_string(row.page) +
                     ", line " + std::to_string(row.line) + ", column " + std::to_string(row.col));
        text_file file(row.input);
        file.record.page = row.page;
        file.record.line = row.line;
        file.record.col = row.col;
        std::int32_t item = untouched;
        EXPECT_EQ(raised([&] { text_io::integer_text_io::get(&file.record, item); }),
                  row.ok ? no_failure : failure(failures::DATA_ERROR, scan_failed_on_file));
        EXPECT_EQ(item, row.ok ? row.value : untouched);
        EXPECT_EQ(file.record.page, row.page_after);
        EXPECT_EQ(file.record.line, row.line_after);
        EXPECT_EQ(file.record.col, row.col_after);
        EXPECT_EQ(visible(file.rest()), visible(row.left));
    }
}

// The same literal ends the same way when it comes after another: the
// first read leaves its line mark, which the second passes over.
TEST(GetWidthZero, ReadsInSequence) {
    text_file file("12\n  -34\n\n+5 x");
    std::int32_t first = 0;
    std::int32_t second = 0;
    std::int32_t third = 0;
    text_io::integer_text_io::get(&file.record, first);
    text_io::integer_text_io::get(&file.record, second);
    text_io::integer_text_io::get(&file.record, third);
    EXPECT_EQ(first, 12);
    EXPECT_EQ(second, -34);
    EXPECT_EQ(third, 5);
    EXPECT_EQ(file.record.line, 4);
    EXPECT_EQ(file.record.col, 3);
    // After the last number only " x" is left: no number, nothing consumed.
    std::int32_t fourth = 0;
    EXPECT_EQ(raised([&] { text_io::integer_text_io::get(&file.record, fourth); }),
              failure(failures::DATA_ERROR, scan_failed_on_file));
    EXPECT_EQ(file.rest(), "x");
}

// A number at the very end of the input reads; the next read finds the end.
TEST(GetWidthZero, NumberAtEndOfInput) {
    text_file file("12");
    std::int32_t item = 0;
    text_io::integer_text_io::get(&file.record, item);
    EXPECT_EQ(item, 12);
    EXPECT_EQ(raised([&] { text_io::integer_text_io::get(&file.record, item); }),
              failure(failures::END_ERROR, "a-textio:409"));
}

// On a given file the converted failure names the other place.
TEST(GetWidthZero, GivenFileMessages) {
    for (const char* input : {"abc\n", "2147483648\n", "+\n"}) {
        SCOPED_TRACE(std::string("input ") + visible(input));
        text_file file(input);
        std::int32_t item = 0;
        EXPECT_EQ(raised([&] { text_io::integer_text_io::get(&file.record, item); }),
                  failure(failures::DATA_ERROR, scan_failed_on_file));
    }
}

// page, line and col after a read: the character get of the text layer
// counts what the skip passes, and every stored character adds a column.
TEST(GetCounters, AfterReads) {
    struct counter_case {
        std::string input;
        stream_kind stream;
        std::int32_t page, line, col;
    };
    const std::vector<counter_case> rows = {
        {"12\n", stream_kind::disk, 1, 1, 3},
        {"\n\n  \t 42\n", stream_kind::disk, 1, 3, 7},
        {"\n\f12\n", stream_kind::disk, 2, 1, 3},
        {"-x\n", stream_kind::disk, 1, 1, 2},           // the sign was consumed
        {"\n\f12\n", stream_kind::pipe, 1, 2, 1},      // the FF is not consumed
        {"16#FF:\n", stream_kind::disk, 1, 1, 6},
    };
    for (const counter_case& row : rows) {
        SCOPED_TRACE("input \"" + visible(row.input) + "\"");
        text_file file(row.input, row.stream);
        std::int32_t item = 0;
        raised([&] { text_io::integer_text_io::get(&file.record, item); });
        EXPECT_EQ(file.record.page, row.page);
        EXPECT_EQ(file.record.line, row.line);
        EXPECT_EQ(file.record.col, row.col);
    }
}

// A line far longer than the load buffer: all of it is consumed in one
// read, the line mark stays, and every digit is counted in col.
TEST(GetWidthZero, VeryLongLine) {
    constexpr int digits = 1000000;
    text_file file(std::string(digits, '9') + "\n7\n");
    std::int32_t item = 0;
    EXPECT_EQ(raised([&] { text_io::integer_text_io::get(&file.record, item); }),
              failure(failures::DATA_ERROR, scan_failed_on_file));
    EXPECT_EQ(file.record.col, 1 + digits);
    text_io::integer_text_io::get(&file.record, item);
    EXPECT_EQ(item, 7);
}

// Reads with a width above 0: exactly that field, no blanks skipped first,
// never past a line mark.
TEST(GetWidthAboveZero, Fields) {
    struct field_case {
        read_case read;
        int width;
    };
    const std::vector<field_case> rows = {
        {gives("  12  \n", 12, "\n"), 6},
        {gives("123456\n", 123, "456\n"), 3},
        {gives("12\n34", 12, "\n34"), 5},
        {gives("\t-7\n", -7, "\n"), 3},
        {gives("16#FF#  \n", 255, "  \n"), 6},
        {fails("12ab", failures::DATA_ERROR, "a-tigeau:64", ""), 4},
        {fails("1 2\n", failures::DATA_ERROR, "a-tigeau:64", "\n"), 3},
        {fails("16#FG#\n", failures::DATA_ERROR, "a-tigeau:64", "\n"), 6},
        {fails("ab\n", failures::DATA_ERROR, scan_failed_on_file, "\n"), 2},
        {fails("   \n", failures::END_ERROR, "a-tigeau:452", "\n"), 3},
        {fails("\n12\n", failures::END_ERROR, "a-tigeau:452", "\n12\n"), 3},
        {fails("", failures::END_ERROR, "a-tigeau:452", ""), 3},
    };
    for (const field_case& row : rows) {
        SCOPED_TRACE("input \"" + visible(row.read.input) + "\" width " +
                     std::to_string(row.width));
        text_file file(row.read.input);
        std::int32_t item = untouched;
        EXPECT_EQ(raised([&] { text_io::integer_text_io::get(&file.record, item, row.width); }),
                  row.read.failure);
        if (row.read.failure == no_failure) {
            EXPECT_EQ(item, row.read.value);
        }
        EXPECT_EQ(visible(file.rest()), visible(row.read.left));
    }
}

TEST(GetWidthAboveZero, Counters) {
    std::int32_t item = 0;
    text_file counted("  12  \n");
    text_io::integer_text_io::get(&counted.record, item, 6);
    EXPECT_EQ(counted.record.col, 7);
    EXPECT_EQ(counted.record.line, 1);
}

// The status and mode checks of a read, and a width outside 0..255, which
// is the caller's fault and is not turned into DATA_ERROR.
TEST(GetFailures, StatusModeAndWidth) {
    std::int32_t item = 0;
    for (const int width : {0, 3}) {
        SCOPED_TRACE("width " + std::to_string(width));
        EXPECT_EQ(raised([&] { text_io::integer_text_io::get(nullptr, item, width); }),
                  failure(failures::STATUS_ERROR, "s-fileio:174"));
        text_file output(text_io::file_mode::OUT_FILE);
        EXPECT_EQ(raised([&] { text_io::integer_text_io::get(&output.record, item, width); }),
                  failure(failures::MODE_ERROR, "s-fileio:176"));
        text_file append(text_io::file_mode::APPEND_FILE);
        EXPECT_EQ(raised([&] { text_io::integer_text_io::get(&append.record, item, width); }),
                  failure(failures::MODE_ERROR, "s-fileio:176"));
    }
    {
        const current_file no_input(text_io::current_in, nullptr);
        EXPECT_EQ(raised([&] { text_io::integer_text_io::get(item); }),
                  failure(failures::STATUS_ERROR, "s-fileio:174"));
    }

    text_file file("12\n");
    for (const int width : {-1, 256}) {
        SCOPED_TRACE("width " + std::to_string(width));
        const raised_failure seen =
            raised([&] { text_io::integer_text_io::get(&file.record, item, width); });
        EXPECT_EQ(seen.kind, &failures::CONSTRAINT_ERROR) << seen;
    }
    EXPECT_EQ(file.rest(), "12\n");
}

// Read errors and refused push-backs, injected through the platform seam,
// pass through get unchanged.
namespace injected {

int error_indicator_set(runtime::platform::stream) { return 1; }

int refuse_line_mark(int code, runtime::platform::stream stream) {
    return code == '\n' ? -1 : std::ungetc(code, stream);
}

}  // namespace injected

TEST(GetFailures, DeviceErrorsPassThrough) {
    std::int32_t item = 0;
    {
        // The end of the input comes while digits are loaded.
        text_file file("12");
        const installed_platform_calls calls({.ferror = injected::error_indicator_set});
        EXPECT_EQ(raised([&] { text_io::integer_text_io::get(&file.record, item); }),
                  failure(failures::DEVICE_ERROR, "a-tigeau:101"));
    }
    {
        // The end of the input comes during the skip, read by the text layer.
        text_file file("  ");
        const installed_platform_calls calls({.ferror = injected::error_indicator_set});
        EXPECT_EQ(raised([&] { text_io::integer_text_io::get(&file.record, item); }),
                  failure(failures::DEVICE_ERROR, "a-textio:778"));
    }
    {
        // The line mark after the digits cannot be pushed back.
        text_file file("12\n");
        const installed_platform_calls calls({.ungetc = injected::refuse_line_mark});
        EXPECT_EQ(raised([&] { text_io::integer_text_io::get(&file.record, item); }),
                  failure(failures::DEVICE_ERROR, "a-tigeau:471"));
    }
}

}  // namespace
