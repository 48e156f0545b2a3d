// The reference model against hand-derived reads: the reader's worked
// width-0 and field examples, and cases worked out from the literal rules
// (marked "derived"). The fuzzer trusts the model only as far as this table.
#include "fuzz_model/read_model.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "test_support/visible_bytes.hpp"

namespace fuzz_model {
namespace {

using test_support::visible;

constexpr std::string_view scan89 = "a-tiinio:89 instantiated at a-inteio:18";
constexpr std::string_view scan69 = "a-tiinio:69 instantiated at a-inteio:18";
constexpr int at_end = -1;  // `left`: nothing is left unread

struct expected {
    failure_kind kind = failure_kind::none;
    std::string_view message;
    std::int32_t value = 0;
};

expected gives(std::int32_t value) { return {failure_kind::none, {}, value}; }
expected data_error(std::string_view message) { return {failure_kind::DATA_ERROR, message, 0}; }
expected end_error(std::string_view message) { return {failure_kind::END_ERROR, message, 0}; }

enum class file_form { current_input, given_file, regular_current_input };

struct read_row {
    std::string input;
    int width;
    file_form form;
    expected result;
    std::size_t consumed;
    int left;  // the character the next read sees, or at_end
};

std::string zeros(std::size_t count) { return std::string(count, '0'); }

read_settings settings_of(const read_row& row) {
    return read_settings{row.width, row.form == file_form::regular_current_input,
                         row.form != file_form::given_file};
}

int left_after(const std::string& input, std::size_t consumed) {
    return consumed < input.size() ? static_cast<unsigned char>(input[consumed]) : at_end;
}

void check_rows(const std::vector<read_row>& rows) {
    for (const read_row& row : rows) {
        SCOPED_TRACE("input \"" + visible(row.input) + "\" width " + std::to_string(row.width) +
                     (row.form == file_form::given_file ? " (given file)"
                      : row.form == file_form::regular_current_input ? " (regular file)"
                                                                     : ""));
        const read_outcome got = read_integer(row.input, settings_of(row), file_counters{});
        EXPECT_EQ(got.failure, row.result.kind);
        EXPECT_EQ(got.message, row.result.message);
        if (row.result.kind == failure_kind::none) {
            EXPECT_EQ(got.value, row.result.value);
        }
        EXPECT_EQ(got.consumed, row.consumed);
        EXPECT_EQ(left_after(row.input, got.consumed), row.left);
    }
}

constexpr auto cur = file_form::current_input;
constexpr auto given = file_form::given_file;
constexpr auto regular = file_form::regular_current_input;

TEST(read_model, width_zero_worked_examples) {
    check_rows({
        {"12\n", 0, cur, gives(12), 2, '\n'},
        {"12abc\n", 0, cur, gives(12), 2, 'a'},
        {"12 34\n", 0, cur, gives(12), 2, ' '},
        {"\n\n  \t 42\n", 0, cur, gives(42), 8, '\n'},
        {"abc\n", 0, cur, data_error(scan89), 0, 'a'},
        {"-x\n", 0, cur, data_error(scan89), 1, 'x'},
        {"- 5\n", 0, cur, data_error(scan89), 1, ' '},
        {"+\n", 0, cur, data_error(scan89), 1, '\n'},
        {"+7\n", 0, cur, gives(7), 2, '\n'},
        {"007\n", 0, cur, gives(7), 3, '\n'},
        {"1_000\n", 0, cur, gives(1000), 5, '\n'},
        {"1__0\n", 0, cur, data_error(scan89), 2, '_'},
        {"12_\n", 0, cur, data_error(scan89), 3, '\n'},
        {"_1\n", 0, cur, data_error(scan89), 0, '_'},
        {"16#FF#\n", 0, cur, gives(255), 6, '\n'},
        {"16:ff:\n", 0, cur, gives(255), 6, '\n'},
        {"16#F_F#\n", 0, cur, gives(255), 7, '\n'},
        {"16#FF:\n", 0, cur, data_error(scan89), 5, ':'},
        {"2#101#\n", 0, cur, gives(5), 6, '\n'},
        {"2#102#\n", 0, cur, data_error(scan89), 6, '\n'},
        {"17#1#\n", 0, cur, data_error(scan89), 5, '\n'},
        {"16#\n", 0, cur, data_error("a-tigeau:59"), 3, '\n'},
        {"16#_F#\n", 0, cur, data_error("a-tigeau:59"), 3, '_'},
        {"1E3\n", 0, cur, gives(1000), 3, '\n'},
        {"1e+3\n", 0, cur, gives(1000), 4, '\n'},
        {"2#1#E3\n", 0, cur, gives(8), 6, '\n'},
        {"1E-1\n", 0, cur, data_error("a-tigeau:59"), 4, '\n'},
        {"1E\n", 0, cur, data_error("a-tigeau:59"), 2, '\n'},
        {"1E_1\n", 0, cur, data_error("a-tigeau:59"), 2, '_'},
        {"2E9\n", 0, cur, gives(2000000000), 3, '\n'},
        {"3E9\n", 0, cur, data_error(scan89), 3, '\n'},
        {"1E10\n", 0, cur, data_error(scan89), 4, '\n'},
        {"0E5\n", 0, cur, gives(0), 3, '\n'},
        {"2147483647\n", 0, cur, gives(2147483647), 10, '\n'},
        {"2147483648\n", 0, cur, data_error(scan89), 10, '\n'},
        {"-2147483648\n", 0, cur, gives(INT32_MIN), 11, '\n'},
        {"-16#80000000#\n", 0, cur, gives(INT32_MIN), 13, '\n'},
        {"-2147483649\n", 0, cur, data_error(scan89), 11, '\n'},
        {"16#80000000#\n", 0, cur, data_error(scan89), 12, '\n'},
        {"99999999999\n", 0, cur, data_error(scan89), 11, '\n'},
        {"0x10\n", 0, cur, gives(0), 1, 'x'},
        {"12", 0, cur, gives(12), 2, at_end},
        {"", 0, cur, end_error("a-textio:409"), 0, at_end},
        {" \n\t\n", 0, cur, end_error("a-textio:409"), 4, at_end},
        {"\f12\n", 0, cur, data_error(scan89), 0, '\f'},
        {"\f12\n", 0, regular, gives(12), 3, '\n'},
        {"12\r\n", 0, cur, gives(12), 2, '\r'},
        {"abc\n", 0, given, data_error(scan69), 0, 'a'},
    });
}

// A literal of more than 255 characters is consumed as the loading rules
// say and then refused, instead of being read with its 256th character in
// the 255th place.
TEST(read_model, width_zero_literal_longer_than_the_load_buffer) {
    check_rows({
        {zeros(254) + "1\n", 0, cur, gives(1), 255, '\n'},
        {zeros(254) + "12\n", 0, cur, data_error(scan89), 256, '\n'},
        {zeros(254) + "12\n", 0, given, data_error(scan69), 256, '\n'},
        {std::string("-").append(zeros(253)) + "7\n", 0, cur, gives(-7), 255, '\n'},
        {std::string("-").append(zeros(254)) + "7\n", 0, cur, data_error(scan89), 256, '\n'},
        // The opening mark is the 256th character; the closing mark still
        // matches it as read, and is consumed.
        {zeros(253) + "16#FF#\n", 0, cur, data_error(scan89), 259, '\n'},
        {zeros(253) + "16#FF:\n", 0, cur, data_error(scan89), 258, ':'},
        {"1E" + zeros(253) + "\n", 0, cur, gives(1), 255, '\n'},
        {"1E" + zeros(254) + "\n", 0, cur, data_error(scan89), 256, '\n'},
    });
}

TEST(read_model, width_zero_derived_cases) {
    check_rows({
        // A mark with nothing after it is not taken as a mark, so its base is
        // never judged; a mark followed at once by the same mark is judged.
        {"17#\n", 0, cur, data_error("a-tigeau:59"), 3, '\n'},
        {"1#\n", 0, cur, data_error("a-tigeau:59"), 2, '\n'},
        {"5##\n", 0, cur, data_error("a-tigeau:59"), 3, '\n'},
        {"5##E3\n", 0, cur, data_error("a-tigeau:59"), 5, '\n'},
        {"17##\n", 0, cur, data_error(scan89), 4, '\n'},
        {"1##\n", 0, cur, data_error(scan89), 3, '\n'},
        {"99999999999#\n", 0, cur, data_error(scan89), 12, '\n'},
        {"12_#5#\n", 0, cur, data_error(scan89), 6, '\n'},
        // "E" is a based digit, so it cannot start an exponent right after
        // the opening mark.
        {"16#E5\n", 0, cur, data_error(scan89), 5, '\n'},
        {"16#E#\n", 0, cur, gives(14), 5, '\n'},
        {"16:F#\n", 0, cur, data_error(scan89), 4, '#'},
        {"16#F#F\n", 0, cur, gives(15), 5, 'F'},
        {"2#1#1\n", 0, cur, gives(1), 4, '1'},
        {"1E1E1\n", 0, cur, gives(10), 3, 'E'},
        {"+-1\n", 0, cur, data_error(scan89), 1, '-'},
        {"-0\n", 0, cur, gives(0), 2, '\n'},
        {"10#12#\n", 0, cur, gives(12), 6, '\n'},
        {"3#12#\n", 0, cur, gives(5), 5, '\n'},
        {"8#777#\n", 0, cur, gives(511), 6, '\n'},
        {"2#1_1#\n", 0, cur, gives(3), 6, '\n'},
        {"16#fF#e1\n", 0, cur, gives(4080), 8, '\n'},
        {"16#1#E2\n", 0, cur, gives(256), 7, '\n'},
        {"2#1#e+1\n", 0, cur, gives(2), 7, '\n'},
        // An exponent's trailing underscore is judged only when the exponent
        // counts.
        {"1E1_\n", 0, cur, data_error(scan89), 4, '\n'},
        {"1E-1_\n", 0, cur, data_error("a-tigeau:59"), 5, '\n'},
        {"1E+\n", 0, cur, data_error("a-tigeau:59"), 3, '\n'},
        // Magnitude and signed range at their edges.
        {"4294967295\n", 0, cur, data_error(scan89), 10, '\n'},
        {"-4294967295\n", 0, cur, data_error(scan89), 11, '\n'},
        {"429496729_6\n", 0, cur, data_error(scan89), 11, '\n'},
        {"16#FFFFFFFF#\n", 0, cur, data_error(scan89), 12, '\n'},
        {"16#FFFFFFFF0#\n", 0, cur, data_error(scan89), 13, '\n'},
        {"-16#7FFFFFFF#\n", 0, cur, gives(-2147483647), 13, '\n'},
        {"2#1#E30\n", 0, cur, gives(1073741824), 7, '\n'},
        {"2#1#E31\n", 0, cur, data_error(scan89), 7, '\n'},
        {"-2#1#E31\n", 0, cur, gives(INT32_MIN), 8, '\n'},
        {"-21474836_48E0\n", 0, cur, gives(INT32_MIN), 14, '\n'},
        {"1E0\n", 0, cur, gives(1), 3, '\n'},
        {"7E0000000000000\n", 0, cur, gives(7), 15, '\n'},
        {"0E99999999999\n", 0, cur, gives(0), 13, '\n'},
        {"1E2147483648\n", 0, cur, data_error(scan89), 12, '\n'},
        // Bytes outside ASCII and NUL are ordinary characters.
        {"\xff" "12\n", 0, cur, data_error(scan89), 0, 0xff},
        {"12\xe9\n", 0, cur, gives(12), 2, 0xe9},
        {std::string("1\0\n", 3), 0, cur, gives(1), 1, 0},
        {"\v12\n", 0, cur, data_error(scan89), 0, '\v'},
    });
}

TEST(read_model, field_reads) {
    check_rows({
        {"  12  \n", 6, given, gives(12), 6, '\n'},
        {"12ab", 4, given, data_error("a-tigeau:64"), 4, at_end},
        {"123456\n", 3, given, gives(123), 3, '4'},
        {"   \n", 5, given, end_error("a-tigeau:452"), 3, '\n'},
        {"", 5, given, end_error("a-tigeau:452"), 0, at_end},
        {"\n12", 3, given, end_error("a-tigeau:452"), 0, '\n'},
        {"12", 1, given, gives(1), 1, '2'},
        {"\t-5", 3, given, gives(-5), 3, at_end},
        {"- 5", 3, given, data_error(scan69), 3, at_end},
        {"+", 1, cur, data_error(scan89), 1, at_end},
        {"1E5 \t", 5, given, gives(100000), 5, at_end},
        {"2#1#E3 \t", 8, given, gives(8), 8, at_end},
        {"12 34", 5, given, data_error("a-tigeau:64"), 5, at_end},
        {"12\r\n", 3, given, data_error("a-tigeau:64"), 3, '\n'},
        {"7\f", 2, regular, data_error("a-tigeau:64"), 2, at_end},
        {"\f7", 2, regular, data_error(scan89), 2, at_end},
        {"1E", 2, given, data_error("a-tigeau:64"), 2, at_end},
        {"1E+", 3, given, data_error("a-tigeau:64"), 3, at_end},
        {"1E-1", 4, given, data_error("a-tigeau:64"), 4, at_end},
        {"1__0", 4, given, data_error(scan69), 4, at_end},
        {"5##", 3, given, data_error("a-tigeau:64"), 3, at_end},
        {"17##", 4, given, data_error(scan69), 4, at_end},
        {"16#FF#", 5, given, data_error(scan69), 5, '#'},
        {zeros(300) + "\n", 255, given, gives(0), 255, '0'},
        // In a field, digits may be followed by a character that can close
        // no based literal. The literal is then its base followed by an
        // unused mark, unless the digits met so far broke a value condition.
        {"16#F:", 5, given, data_error("a-tigeau:64"), 5, at_end},
        {"16#FF  ", 7, given, data_error("a-tigeau:64"), 7, at_end},
        {"16# F#", 6, given, data_error("a-tigeau:64"), 6, at_end},
        {"2#2:", 4, given, data_error(scan69), 4, at_end},
        {"17#1:", 5, given, data_error(scan69), 5, at_end},
        {"16#FFFFFFFFF ", 13, given, data_error(scan69), 13, at_end},
        {"16#F_:", 6, given, data_error(scan69), 6, at_end},
        {"16#F_", 5, given, data_error(scan69), 5, at_end},
    });
}

// The same reads into each of the eight integer types. What the type
// changes: the range the value must lie in, the accumulator's bound while
// reading (2^32 - 1 up to 32 bits, 2^64 - 1 for 64 bits), a sign refused
// before an unsigned number, and the message of a failed scan.
enum class integer_type { i8, i16, i32, i64, u8, u16, u32, u64 };

const char* name_of(integer_type type) {
    constexpr const char* names[] = {"int8", "int16", "int32", "int64",
                                     "uint8", "uint16", "uint32", "uint64"};
    return names[static_cast<int>(type)];
}

// What a read gave, with the value as decimal text so that one table holds
// every type's values.
struct typed_result {
    failure_kind kind = failure_kind::none;
    std::string_view message;
    std::string value;
    std::size_t consumed = 0;
};

template <modelled_integer T>
typed_result read_as(const std::string& input, const read_settings& settings) {
    const read_outcome_of<T> got = read_integer<T>(input, settings, file_counters{});
    return {got.failure, got.message,
            got.failure == failure_kind::none ? std::to_string(got.value) : std::string(),
            got.consumed};
}

typed_result read_as(integer_type type, const std::string& input, const read_settings& settings) {
    switch (type) {
    case integer_type::i8: return read_as<std::int8_t>(input, settings);
    case integer_type::i16: return read_as<std::int16_t>(input, settings);
    case integer_type::i32: return read_as<std::int32_t>(input, settings);
    case integer_type::i64: return read_as<std::int64_t>(input, settings);
    case integer_type::u8: return read_as<std::uint8_t>(input, settings);
    case integer_type::u16: return read_as<std::uint16_t>(input, settings);
    case integer_type::u32: return read_as<std::uint32_t>(input, settings);
    case integer_type::u64: return read_as<std::uint64_t>(input, settings);
    }
    return {};
}

struct typed_row {
    integer_type type;
    std::string input;
    int width;
    file_form form;
    failure_kind kind;
    std::string_view message;  // on failure
    std::string value;         // on success, in decimal
    std::size_t consumed;
};

void check_typed_rows(const std::vector<typed_row>& rows) {
    for (const typed_row& row : rows) {
        SCOPED_TRACE(std::string(name_of(row.type)) + " input \"" + visible(row.input) +
                     "\" width " + std::to_string(row.width) +
                     (row.form == file_form::given_file ? " (given file)" : ""));
        const typed_result got =
            read_as(row.type, row.input,
                    read_settings{row.width, row.form == file_form::regular_current_input,
                                  row.form != file_form::given_file});
        EXPECT_EQ(got.kind, row.kind);
        EXPECT_EQ(got.message, row.message);
        EXPECT_EQ(got.value, row.value);
        EXPECT_EQ(got.consumed, row.consumed);
    }
}

constexpr auto ok = failure_kind::none;
constexpr auto data = failure_kind::DATA_ERROR;
constexpr std::string_view plain89 = "a-tiinio:89";
constexpr std::string_view plain69 = "a-tiinio:69";
constexpr std::string_view not_u8 = "not a number from 0 to 255";
constexpr std::string_view not_u16 = "not a number from 0 to 65535";
constexpr std::string_view not_u32 = "not a number from 0 to 4294967295";
constexpr std::string_view not_u64 = "not a number from 0 to 18446744073709551615";

using enum integer_type;

TEST(read_model, every_type_at_the_ends_of_its_range) {
    check_typed_rows({
        {i8, "127\n", 0, cur, ok, {}, "127", 3},
        {i8, "128\n", 0, cur, data, plain89, "", 3},
        {i8, "-128\n", 0, cur, ok, {}, "-128", 4},
        {i8, "-129\n", 0, cur, data, plain89, "", 4},
        {i8, "-16#80#\n", 0, cur, ok, {}, "-128", 7},
        {i8, "2#1#E7\n", 0, cur, data, plain89, "", 6},
        {i8, "128\n", 0, given, data, plain69, "", 3},
        {i16, "32767\n", 0, cur, ok, {}, "32767", 5},
        {i16, "32768\n", 0, cur, data, plain89, "", 5},
        {i16, "-32768\n", 0, cur, ok, {}, "-32768", 6},
        {i16, "-32769\n", 0, given, data, plain69, "", 6},
        {i32, "2147483647\n", 0, cur, ok, {}, "2147483647", 10},
        {i32, "2147483648\n", 0, cur, data, scan89, "", 10},
        {i32, "-2147483648\n", 0, cur, ok, {}, "-2147483648", 11},
        {i32, "-2147483649\n", 0, given, data, scan69, "", 11},
        {i64, "9223372036854775807\n", 0, cur, ok, {}, "9223372036854775807", 19},
        {i64, "9223372036854775808\n", 0, cur, data, plain89, "", 19},
        {i64, "-9223372036854775808\n", 0, cur, ok, {}, "-9223372036854775808", 20},
        {i64, "-9223372036854775809\n", 0, given, data, plain69, "", 20},
        {i64, "16#7FFF_FFFF_FFFF_FFFF#\n", 0, cur, ok, {}, "9223372036854775807", 23},
        {i64, "-16#8000000000000000#\n", 0, cur, ok, {}, "-9223372036854775808", 21},
        {i64, "-2#1#E63\n", 0, cur, ok, {}, "-9223372036854775808", 8},
        {i64, "2#1#E63\n", 0, cur, data, plain89, "", 7},
        {u8, "0\n", 0, cur, ok, {}, "0", 1},
        {u8, "255\n", 0, cur, ok, {}, "255", 3},
        {u8, "256\n", 0, cur, data, not_u8, "", 3},
        {u8, "16#FF#\n", 0, cur, ok, {}, "255", 6},
        {u16, "65535\n", 0, cur, ok, {}, "65535", 5},
        {u16, "65536\n", 0, cur, data, not_u16, "", 5},
        {u32, "4294967295\n", 0, cur, ok, {}, "4294967295", 10},
        {u32, "4294967296\n", 0, cur, data, not_u32, "", 10},
        {u32, "16#FFFFFFFF#\n", 0, cur, ok, {}, "4294967295", 12},
        {u32, "2#1#E31\n", 0, cur, ok, {}, "2147483648", 7},
        {u32, "2#1#E32\n", 0, cur, data, not_u32, "", 7},
        {u64, "18446744073709551615\n", 0, cur, ok, {}, "18446744073709551615", 20},
        {u64, "18446744073709551616\n", 0, cur, data, not_u64, "", 20},
        {u64, "99999999999999999999\n", 0, cur, data, not_u64, "", 20},
        {u64, "16#FFFF_FFFF_FFFF_FFFF#\n", 0, cur, ok, {}, "18446744073709551615", 23},
        {u64, "16#1_0000_0000_0000_0000#\n", 0, cur, data, not_u64, "", 25},
        {u64, "1844674407370955161_5E0\n", 0, cur, ok, {}, "18446744073709551615", 23},
        {u64, "1E19\n", 0, cur, ok, {}, "10000000000000000000", 4},
        {u64, "1E20\n", 0, cur, data, not_u64, "", 4},
        {u64, "2#1#E63\n", 0, cur, ok, {}, "9223372036854775808", 7},
        {u64, "2#1#E64\n", 0, cur, data, not_u64, "", 7},
        {u64, "0E99999999999999999999999\n", 0, cur, ok, {}, "0", 25},
        {u64, "1E99999999999999999999999\n", 0, cur, data, not_u64, "", 25},
    });
}

// Up to 32 bits the reader's accumulator holds 2^32 - 1, so a magnitude
// past it fails even where the type's range would have refused it anyway;
// at 64 bits it holds 2^64 - 1. The difference shows where the reader
// meets the digits before it knows the literal is not based after all: a
// field whose based digits pass 2^32 - 1 and then meet a blank. Up to 32
// bits that is a failed scan; at 64 bits the value is the base, 16, and
// the text after it fails the field's end check.
TEST(read_model, the_accumulator_bound_of_each_width) {
    check_typed_rows({
        {i8, "4294967296\n", 0, cur, data, plain89, "", 10},
        {i64, "4294967296\n", 0, cur, ok, {}, "4294967296", 10},
        {u64, "4294967296\n", 0, cur, ok, {}, "4294967296", 10},
        {i8, "16#FFFFFFFFF ", 13, given, data, plain69, "", 13},
        {i16, "16#FFFFFFFFF ", 13, given, data, plain69, "", 13},
        {i32, "16#FFFFFFFFF ", 13, given, data, scan69, "", 13},
        {u8, "16#FFFFFFFFF ", 13, given, data, not_u8, "", 13},
        {u32, "16#FFFFFFFFF ", 13, given, data, not_u32, "", 13},
        {i64, "16#FFFFFFFFF ", 13, given, data, "a-tigeau:64", "", 13},
        {u64, "16#FFFFFFFFF ", 13, given, data, "a-tigeau:64", "", 13},
        {u64, "16#FFFFFFFFFFFFFFFF ", 20, given, data, "a-tigeau:64", "", 20},
        {u64, "16#FFFFFFFFFFFFFFFFF ", 21, given, data, not_u64, "", 21},
        {i64, "16#FFFFFFFFFFFFFFFFF ", 21, cur, data, plain89, "", 21},
        // Width 0 loads up to the end of the digits, so the missing closing
        // mark fails the scan at every width.
        {u64, "16#FFFFFFFFF\n", 0, cur, data, not_u64, "", 12},
        {i64, "16#FFFFFFFFF\n", 0, cur, data, plain89, "", 12},
    });
}

// A sign before an unsigned number is loaded as before a signed one and
// then refused, before the rest of the literal is looked at: "-5##" is a
// failed scan, not 5 with marks left over, and "-0" and "+7" fail too.
TEST(read_model, a_sign_before_an_unsigned_number) {
    check_typed_rows({
        {i8, "-5##\n", 0, cur, data, "a-tigeau:59", "", 4},
        {u8, "-5##\n", 0, cur, data, not_u8, "", 4},
        {u16, "+5##\n", 0, cur, data, not_u16, "", 4},
        {u32, "-0\n", 0, cur, data, not_u32, "", 2},
        {u64, "+7\n", 0, cur, data, not_u64, "", 2},
        {u64, "+7\n", 0, given, data, not_u64, "", 2},
        {u64, "-18446744073709551615\n", 0, cur, data, not_u64, "", 21},
        {u8, "-x\n", 0, cur, data, not_u8, "", 1},
        {u8, "\t-5", 3, given, data, not_u8, "", 3},
        {i8, "\t-5", 3, given, ok, {}, "-5", 3},
        // Without a sign, the text after the literal is judged as for any type.
        {u8, "5##\n", 0, cur, data, "a-tigeau:59", "", 3},
        {u16, "16#F: ", 6, given, data, "a-tigeau:64", "", 6},
        {u32, "12abc\n", 0, cur, ok, {}, "12", 2},
    });
}

TEST(read_model, every_type_refuses_a_literal_past_the_load_buffer) {
    check_typed_rows({
        {u16, zeros(254) + "1\n", 0, cur, ok, {}, "1", 255},
        {u16, zeros(254) + "12\n", 0, given, data, not_u16, "", 256},
        {i64, zeros(254) + "12\n", 0, cur, data, plain89, "", 256},
        {i16, zeros(254) + "12\n", 0, given, data, plain69, "", 256},
    });
}

TEST(read_model, counters_after_reads) {
    struct counter_row {
        std::string input;
        read_settings settings;
        file_counters before;
        file_counters after;
    };
    const std::vector<counter_row> rows = {
        {"12\n", {0, false, true}, {1, 1, 1}, {1, 1, 3}},
        {"\n\n  \t 42\n", {0, false, true}, {1, 1, 1}, {1, 3, 7}},
        {"  12", {0, false, true}, {1, 4, 10}, {1, 4, 14}},
        {"\f\n12", {0, true, true}, {1, 5, 3}, {2, 2, 3}},
        {"\f12", {0, false, true}, {1, 1, 1}, {1, 1, 1}},
        {" \n\t\n", {0, false, true}, {1, 1, 1}, {1, 3, 1}},
        {zeros(254) + "12\n", {0, false, true}, {1, 1, 1}, {1, 1, 257}},
        {"123456\n", {3, false, false}, {1, 1, 1}, {1, 1, 4}},
        {"1\n2", {3, false, false}, {1, 1, 1}, {1, 1, 2}},
    };
    for (const counter_row& row : rows) {
        SCOPED_TRACE("input \"" + visible(row.input) + "\" width " + std::to_string(row.settings.width));
        const file_counters after = read_integer(row.input, row.settings, row.before).counters;
        EXPECT_EQ(after.page, row.after.page);
        EXPECT_EQ(after.line, row.after.line);
        EXPECT_EQ(after.col, row.after.col);
    }
}

TEST(read_model, character_reads) {
    struct character_row {
        std::string input;
        bool regular_file;
        failure_kind kind;
        int item;
        std::size_t consumed;
        file_counters after;
    };
    const std::vector<character_row> rows = {
        {"\n\nx", false, failure_kind::none, 'x', 3, {1, 3, 2}},
        {" x", false, failure_kind::none, ' ', 1, {1, 1, 2}},
        {"\fx", false, failure_kind::none, '\f', 1, {1, 1, 2}},
        {"\fx", true, failure_kind::none, 'x', 2, {2, 1, 2}},
        {"\xe9", false, failure_kind::none, 0xe9, 1, {1, 1, 2}},
        {"", false, failure_kind::END_ERROR, 0, 0, {1, 1, 1}},
        {"\n\n", false, failure_kind::END_ERROR, 0, 2, {1, 3, 1}},
    };
    for (const character_row& row : rows) {
        SCOPED_TRACE("input \"" + visible(row.input) + "\"" + (row.regular_file ? " (regular file)" : ""));
        const character_outcome got = read_character(row.input, row.regular_file, file_counters{});
        EXPECT_EQ(got.failure, row.kind);
        if (row.kind == failure_kind::none) {
            EXPECT_EQ(got.item, row.item);
        } else {
            EXPECT_EQ(got.message, "a-textio:409");
        }
        EXPECT_EQ(got.consumed, row.consumed);
        EXPECT_EQ(got.counters, row.after);
    }
}

}  // namespace
}  // namespace fuzz_model
