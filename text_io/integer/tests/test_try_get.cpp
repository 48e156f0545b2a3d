// try_get on real streams and on strings: the value, or the failure get
// would raise given as a value, with what the read took and where it
// places the failure; and get on the same input agreeing with it.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "failures/exception_data.hpp"
#include "failures/failure.hpp"
#include "platform/stream.hpp"
#include "test_support/platform_calls.hpp"
#include "test_support/raised.hpp"
#include "test_support/text_file.hpp"
#include "test_support/visible_bytes.hpp"
#include "text_io/integer_io.hpp"
#include "text_io/standard_files.hpp"
#include "text_io/text_io.hpp"

namespace {

using namespace test_support;

// What a read gave, in one shape for try_get's result and get's value or
// failure, so that the two compare as a whole.
struct outcome {
    const failures::exception_data* kind = nullptr;  // null: a value
    long long value = 0;
    std::string reason;
    std::int32_t line = 0;
    std::int32_t col = 0;
    std::int32_t position = 0;

    friend bool operator==(const outcome&, const outcome&) = default;
    friend std::ostream& operator<<(std::ostream& out, const outcome& seen) {
        if (seen.kind == nullptr)
            return out << "value " << seen.value;
        return out << seen.kind->full_name << " \"" << seen.reason << "\" line " << seen.line
                   << " col " << seen.col << " position " << seen.position;
    }
};

outcome value(long long read) { return {nullptr, read, "", 0, 0, 0}; }

outcome on_file(const failures::exception_data& kind, std::string reason, std::int32_t line,
                std::int32_t col) {
    return {&kind, 0, std::move(reason), line, col, 0};
}

outcome in_string(const failures::exception_data& kind, std::string reason,
                  std::int32_t position) {
    return {&kind, 0, std::move(reason), 0, 0, position};
}

template <class Num>
outcome of(const text_io::read_result<Num>& result) {
    if (result)
        return value(static_cast<long long>(result.value));
    return {result.kind, static_cast<long long>(result.value), std::string(result.reason()),
            result.line, result.col, result.position};
}

// get's value, or the failure it raised; the item must be left alone then.
template <class Num, class Read>
outcome of_get(Read read) {
    constexpr Num untouched = 7;
    Num item = untouched;
    try {
        read(item);
    } catch (const failures::failure& taken) {
        EXPECT_EQ(item, untouched) << "get assigned the item and raised";
        return {taken.id(), 0, std::string(taken.reason()), taken.line(), taken.col(),
                taken.position()};
    }
    return value(static_cast<long long>(item));
}

// One row on a file: the input, the width, what the read gives, how many
// characters it takes and what it leaves.
struct file_row {
    std::string input;
    int width;
    outcome expected;
    std::size_t consumed;
    std::string left;
};

// Reads each row with try_get, on the given file and on the current input,
// and with get on the same input in the same form: the same outcome, the
// same characters left.
template <class Num>
void check_file_rows(const std::vector<file_row>& rows) {
    using io = text_io::integer_io<Num>;
    for (const file_row& row : rows) {
        for (const bool on_current_input : {false, true}) {
            SCOPED_TRACE("input \"" + visible(row.input) + "\", width " +
                         std::to_string(row.width) +
                         (on_current_input ? ", current input" : ", given file"));
            text_file tried(row.input);
            text_file raised_on(row.input);
            text_io::read_result<Num> result;
            outcome by_get;
            if (on_current_input) {
                {
                    const current_file current(text_io::current_in, tried.handle());
                    result = io::try_get(row.width);
                }
                const current_file current(text_io::current_in, raised_on.handle());
                by_get = of_get<Num>([&](Num& item) { io::get(item, row.width); });
            } else {
                result = io::try_get(tried.handle(), row.width);
                by_get = of_get<Num>([&](Num& item) { io::get(raised_on.handle(), item, row.width); });
            }
            EXPECT_EQ(of(result), row.expected);
            EXPECT_EQ(static_cast<bool>(result), row.expected.kind == nullptr);
            EXPECT_EQ(result.consumed, row.consumed);
            EXPECT_EQ(of(result), by_get);
            const std::string left = tried.rest();
            EXPECT_EQ(visible(left), visible(row.left));
            EXPECT_EQ(visible(left), visible(raised_on.rest()));
        }
    }
}

TEST(TryGetOnAFile, ValuesAndFailuresOfTheLiteral) {
    const std::string zeros_254(254, '0');
    check_file_rows<std::int32_t>({
        {"12\n", 0, value(12), 2, "\n"},
        {"\n\n  \t 42\n", 0, value(42), 8, "\n"},
        {"-2147483648 1", 0, value(-2147483648LL), 11, " 1"},
        {"16#FF#x", 0, value(255), 6, "x"},
        {"12", 0, value(12), 2, ""},
        {"-x\n", 0, on_file(failures::DATA_ERROR, "unexpected 'x'", 1, 2), 1, "x\n"},
        {"abc\n", 0, on_file(failures::DATA_ERROR, "unexpected 'a'", 1, 1), 0, "abc\n"},
        {"\n  +\n", 0, on_file(failures::DATA_ERROR, "unexpected end of line", 2, 4), 4, "\n"},
        {"12_\n", 0, on_file(failures::DATA_ERROR, "'_' not followed by a digit", 1, 3), 3, "\n"},
        {" 17#1#\n", 0, on_file(failures::DATA_ERROR, "base 17 is outside 2 to 16", 1, 2), 6,
         "\n"},
        {"2#102#\n", 0, on_file(failures::DATA_ERROR, "digit '2' is outside base 2", 1, 5), 6,
         "\n"},
        {"16#\n", 0, on_file(failures::DATA_ERROR, "unexpected '#'", 1, 3), 3, "\n"},
        {"1E-1\n", 0, on_file(failures::DATA_ERROR, "unexpected 'E'", 1, 2), 4, "\n"},
        {"12\r\n", 0, value(12), 2, "\r\n"},
        {zeros_254 + "12\n", 0,
         on_file(failures::DATA_ERROR, "number longer than 255 characters", 1, 257), 256, "\n"},
    });
}

// A number outside the type is taken whole and placed after it, as get
// places it; so is a sign before an unsigned number.
TEST(TryGetOnAFile, NumbersOutsideTheType) {
    check_file_rows<std::int32_t>({
        {"2147483648\n", 0, on_file(failures::DATA_ERROR, "number out of range", 1, 11), 10,
         "\n"},
        {"-2147483649\n", 0, on_file(failures::DATA_ERROR, "number out of range", 1, 12), 11,
         "\n"},
        {"3E9\n", 0, on_file(failures::DATA_ERROR, "number out of range", 1, 4), 3, "\n"},
    });
    check_file_rows<signed char>({
        {"127\n", 0, value(127), 3, "\n"},
        {"128\n", 0, on_file(failures::DATA_ERROR, "number out of range", 1, 4), 3, "\n"},
        {"-129\n", 0, on_file(failures::DATA_ERROR, "number out of range", 1, 5), 4, "\n"},
    });
    check_file_rows<long long>({
        {"9223372036854775807\n", 0, value(9223372036854775807LL), 19, "\n"},
        {"9223372036854775808\n", 0, on_file(failures::DATA_ERROR, "number out of range", 1, 20),
         19, "\n"},
    });
    check_file_rows<unsigned long long>({
        {"18446744073709551616\n", 0,
         on_file(failures::DATA_ERROR, "number out of range", 1, 21), 20, "\n"},
        {"-1\n", 0, on_file(failures::DATA_ERROR, "sign before an unsigned number", 1, 3), 2,
         "\n"},
    });
}

// The end of the input, after what is left of blanks and marks: all of
// them taken, the failure placed where the input ended.
TEST(TryGetOnAFile, EndOfInput) {
    check_file_rows<std::int32_t>({
        {"", 0, on_file(failures::END_ERROR, "end of input", 1, 1), 0, ""},
        {"  \n\t\n ", 0, on_file(failures::END_ERROR, "end of input", 3, 2), 6, ""},
    });
}

// Fields: exactly the field is taken, blanks after the number accepted,
// text after it or a field of blanks refused.
TEST(TryGetOnAFile, Fields) {
    check_file_rows<std::int32_t>({
        {"  12  \n", 6, value(12), 6, "\n"},
        {"123456\n", 3, value(123), 3, "456\n"},
        {"12ab", 4, on_file(failures::DATA_ERROR, "unexpected 'a'", 1, 3), 4, ""},
        {"   \n", 3, on_file(failures::END_ERROR, "only blanks in the field", 1, 1), 3, "\n"},
        {"\n5", 2, on_file(failures::END_ERROR, "only blanks in the field", 1, 1), 0, "\n5"},
        {"9999999999", 10, on_file(failures::DATA_ERROR, "number out of range", 1, 11), 10, ""},
    });
}

// A file read line by line, a bad line passed over with skip_line: each
// failure leaves the file where the next read goes on.
TEST(TryGetOnAFile, ReadsOnAfterEachFailure) {
    text_file file("10\nx1\n20\n2147483648 9\n\n30");
    using io = text_io::integer_io<std::int32_t>;
    const auto read_line = [&]() {
        const text_io::read_result<std::int32_t> result = io::try_get(file.handle());
        if (!result && result.kind == &failures::DATA_ERROR)
            text_io::skip_line(file.handle());
        return of(result);
    };
    EXPECT_EQ(read_line(), value(10));
    EXPECT_EQ(read_line(), on_file(failures::DATA_ERROR, "unexpected 'x'", 2, 1));
    EXPECT_EQ(read_line(), value(20));
    EXPECT_EQ(read_line(), on_file(failures::DATA_ERROR, "number out of range", 4, 11));
    EXPECT_EQ(read_line(), value(30));
    EXPECT_EQ(read_line(), on_file(failures::END_ERROR, "end of input", 6, 3));
    EXPECT_EQ(read_line(), on_file(failures::END_ERROR, "end of input", 6, 3));
}

// What is wrong with the file itself, or with the call, is still raised.
namespace injected {

int error_indicator_set(runtime::platform::stream) { return 1; }

}  // namespace injected

TEST(TryGetOnAFile, FailuresOfTheFileAreStillRaised) {
    using io = text_io::integer_io<std::int32_t>;
    for (const int width : {0, 3}) {
        SCOPED_TRACE("width " + std::to_string(width));
        EXPECT_EQ(raised([&] { (void)io::try_get(nullptr, width); }),
                  failure(failures::STATUS_ERROR, "s-fileio:174"));
        {
            const current_file no_input(text_io::current_in, nullptr);
            EXPECT_EQ(raised([&] { (void)io::try_get(width); }),
                      failure(failures::STATUS_ERROR, "s-fileio:174"));
        }
        text_file output(text_io::file_mode::OUT_FILE);
        EXPECT_EQ(raised([&] { (void)io::try_get(output.handle(), width); }),
                  failure(failures::MODE_ERROR, "s-fileio:176"));
    }
    text_file file("12");
    EXPECT_EQ(raised([&] { (void)io::try_get(file.handle(), 256); }).kind,
              &failures::CONSTRAINT_ERROR);
    const installed_platform_calls calls({.ferror = injected::error_indicator_set});
    EXPECT_EQ(raised([&] { (void)io::try_get(file.handle()); }),
              failure(failures::DEVICE_ERROR, "a-tigeau:101"));
}

// One row on a string: what the read gives, and the index after what it
// took, failed or not.
struct string_row {
    std::string text;
    outcome expected;
    std::size_t consumed;
};

// Reads each row with try_get and with get from a string: the same
// outcome, and on success the same count.
template <class Num>
void check_string_rows(const std::vector<string_row>& rows) {
    using io = text_io::integer_io<Num>;
    for (const string_row& row : rows) {
        SCOPED_TRACE("string \"" + visible(row.text) + "\"");
        const text_io::read_result<Num> result = io::try_get(row.text);
        std::size_t taken = 0;
        const outcome by_get = of_get<Num>([&](Num& item) { taken = io::get(row.text, item); });
        EXPECT_EQ(of(result), row.expected);
        EXPECT_EQ(result.consumed, row.consumed);
        EXPECT_EQ(of(result), by_get);
        if (result) {
            EXPECT_EQ(taken, result.consumed);
        }
    }
}

TEST(TryGetFromAString, ValuesAndFailures) {
    check_string_rows<std::int32_t>({
        {"42", value(42), 2},
        {"  -17 rest", value(-17), 5},
        {"\n\f16#ff#E1,", value(4080), 10},
        {"  -x", in_string(failures::DATA_ERROR, "unexpected 'x'", 4), 3},
        {"17#1#", in_string(failures::DATA_ERROR, "base 17 is outside 2 to 16", 1), 5},
        {"1__0", in_string(failures::DATA_ERROR, "'_' not followed by a digit", 2), 2},
        {"16#", in_string(failures::DATA_ERROR, "unexpected '#'", 3), 3},
        {" 99999999999", in_string(failures::DATA_ERROR, "number out of range", 2), 12},
        {std::string(300, '1'),
         in_string(failures::DATA_ERROR, "number longer than 255 characters", 1), 300},
        {" \n", in_string(failures::END_ERROR, "only blanks or nothing", 0), 2},
        {"", in_string(failures::END_ERROR, "only blanks or nothing", 0), 0},
    });
    check_string_rows<unsigned char>({
        {"255 ", value(255), 3},
        {"256", in_string(failures::DATA_ERROR, "number out of range", 1), 3},
        {"+5", in_string(failures::DATA_ERROR, "sign before an unsigned number", 1), 2},
    });
    check_string_rows<unsigned long long>({
        {"18446744073709551615", value(-1), 20},  // the largest, seen as long long
        {"18446744073709551616", in_string(failures::DATA_ERROR, "number out of range", 1), 20},
    });
}

// The result owns its reason: a later failed read does not change it.
TEST(TryGetFromAString, TheReasonIsTheResultsOwn) {
    using io = text_io::integer_io<std::int32_t>;
    const text_io::read_result<std::int32_t> first = io::try_get("-x");
    const text_io::read_result<std::int32_t> second = io::try_get("17#1#");
    EXPECT_EQ(first.reason(), "unexpected 'x'");
    EXPECT_EQ(second.reason(), "base 17 is outside 2 to 16");
}

}  // namespace
