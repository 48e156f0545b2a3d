// The 8-, 16-, 32- and 64-bit instances on real streams: the same reads and
// writes for every width, each held to its type's own range.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "failures/exception_data.hpp"
#include "test_support/raised.hpp"
#include "test_support/text_file.hpp"
#include "test_support/visible_bytes.hpp"
#include "text_io/integer_io.hpp"
#include "text_io/standard_files.hpp"

namespace {

using namespace test_support;

// A value of any width, signed or unsigned, held without loss.
template <class Num>
using wide_of = std::conditional_t<std::is_signed_v<Num>, std::int64_t, std::uint64_t>;

template <class Wide>
struct width_read {
    std::string input;
    bool ok;
    Wide value;
    std::string left;
};

template <class Num>
std::string type_name() {
    return (std::is_signed_v<Num> ? "signed " : "unsigned ") +
           std::to_string(sizeof(Num) * 8) + " bits";
}

// Each row is read with the file form of get; a refused row raises
// DATA_ERROR with `refused`, the message of that width's instance, and
// leaves the item alone.
template <class Num>
void check_reads(const std::vector<width_read<wide_of<Num>>>& rows, const char* refused) {
    for (const width_read<wide_of<Num>>& row : rows) {
        SCOPED_TRACE("input \"" + visible(row.input) + "\" for " + type_name<Num>());
        text_file file(row.input);
        Num item = 7;
        const raised_failure seen =
            raised([&] { text_io::integer_io<Num>::get(&file.record, item); });
        if (row.ok) {
            EXPECT_EQ(seen, no_failure);
            EXPECT_EQ(static_cast<wide_of<Num>>(item), row.value);
        } else {
            EXPECT_EQ(seen, failure(failures::DATA_ERROR, refused));
            EXPECT_EQ(item, 7);
        }
        EXPECT_EQ(visible(file.rest()), visible(row.left));
    }
}

TEST(IntegerWidths, Int8Reads) {
    check_reads<std::int8_t>({
        {"127\n", true, 127, "\n"},
        {"128\n", false, 0, "\n"},
        {"-128\n", true, -128, "\n"},
        {"-129\n", false, 0, "\n"},
        {"16#7F#\n", true, 127, "\n"},
        {"-2#1#E7\n", true, -128, "\n"},
        {"4294967296\n", false, 0, "\n"},
    }, "a-tiinio:69");
}

TEST(IntegerWidths, Int16Reads) {
    check_reads<std::int16_t>({
        {"32767\n", true, 32767, "\n"},
        {"32768\n", false, 0, "\n"},
        {"-32768\n", true, -32768, "\n"},
        {"-32769\n", false, 0, "\n"},
    }, "a-tiinio:69");
}

TEST(IntegerWidths, Int32Reads) {
    check_reads<std::int32_t>({
        {"2147483647\n", true, 2147483647, "\n"},
        {"2147483648\n", false, 0, "\n"},
        {"-2147483648\n", true, -2147483648LL, "\n"},
        {"-2147483649\n", false, 0, "\n"},
        {"16#7FFFFFFF#\n", true, 2147483647, "\n"},
        {"4294967296\n", false, 0, "\n"},
    }, "a-tiinio:69 instantiated at a-inteio:18");
}

TEST(IntegerWidths, Int64Reads) {
    constexpr std::int64_t max = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t min = std::numeric_limits<std::int64_t>::min();
    check_reads<std::int64_t>({
        {"9223372036854775807\n", true, max, "\n"},
        {"9223372036854775808\n", false, 0, "\n"},
        {"-9223372036854775808\n", true, min, "\n"},
        {"-9223372036854775809\n", false, 0, "\n"},
        {"18446744073709551616\n", false, 0, "\n"},
        {"16#FFFFFFFFFFFFFFFF#\n", false, 0, "\n"},
        {"-16#8000000000000000#\n", true, min, "\n"},
        {"4294967296\n", true, 4294967296, "\n"},
        {"1E18\n", true, 1000000000000000000, "\n"},
    }, "a-tiinio:69");
}

// The unsigned widths over their whole range: no sign, neither "-" nor
// "+", and the same literal syntax as the signed ones. A signed literal is
// loaded whole before it is refused, so what is left unread is the same
// for either kind.
TEST(IntegerWidths, Uint8Reads) {
    check_reads<std::uint8_t>({
        {"255\n", true, 255, "\n"},
        {"256\n", false, 0, "\n"},
        {"0\n", true, 0, "\n"},
        {"-0\n", false, 0, "\n"},
        {"+1\n", false, 0, "\n"},
        {"-1x\n", false, 0, "x\n"},
        {"-16#FF#\n", false, 0, "\n"},
        {"-5##\n", false, 0, "\n"},  // refused for its sign, before the unused marks
        {"16#FF#\n", true, 255, "\n"},
        {"2#1#E8\n", false, 0, "\n"},
        {"4294967296\n", false, 0, "\n"},
    }, "not a number from 0 to 255");
}

TEST(IntegerWidths, Uint16Reads) {
    check_reads<std::uint16_t>({
        {"65535\n", true, 65535, "\n"},
        {"65536\n", false, 0, "\n"},
        {"8:177777:\n", true, 65535, "\n"},
    }, "not a number from 0 to 65535");
}

TEST(IntegerWidths, Uint32Reads) {
    check_reads<std::uint32_t>({
        {"4294967295\n", true, 4294967295u, "\n"},
        {"4294967296\n", false, 0, "\n"},
        {"16#FFFF_FFFF#\n", true, 4294967295u, "\n"},
        {"2#1#E31\n", true, 2147483648u, "\n"},
        {"2#1#E32\n", false, 0, "\n"},
        {"-2147483648\n", false, 0, "\n"},
    }, "not a number from 0 to 4294967295");
}

// The 64-bit range has room for a 20th digit: the read takes it on the
// plain path while the value stays within 64 bits and hands over to the
// scanner at the first digit that would not.
TEST(IntegerWidths, Uint64Reads) {
    constexpr std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
    check_reads<std::uint64_t>({
        {"18446744073709551615\n", true, max, "\n"},
        {"18446744073709551616\n", false, 0, "\n"},
        {"18446744073709551610x", true, max - 5, "x"},
        {"18446744073709551620\n", false, 0, "\n"},
        {"99999999999999999999\n", false, 0, "\n"},
        {"10000000000000000000\n", true, 10000000000000000000u, "\n"},
        {"018446744073709551615\n", true, max, "\n"},          // 21 digits, one a zero
        {"0018446744073709551615 ", true, max, " "},
        {"1844674407370955161_5\n", true, max, "\n"},
        {"10000000000000000000E0\n", true, 10000000000000000000u, "\n"},
        {"1000000000000000000E1\n", true, 10000000000000000000u, "\n"},
        {"16#FFFF_FFFF_FFFF_FFFF#\n", true, max, "\n"},
        {"16#1_0000_0000_0000_0000#\n", false, 0, "\n"},
        {"2#1#E63\n", true, 9223372036854775808u, "\n"},
        {"2#1#E64\n", false, 0, "\n"},
        {"-9223372036854775808\n", false, 0, "\n"},
    }, "not a number from 0 to 18446744073709551615");
}

// The current-input form, and the end-of-field check every width shares.
TEST(IntegerWidths, CurrentInputAndFieldChecks) {
    text_file file("300\n16#\n");
    const current_file current(text_io::current_in, file.handle());
    std::int8_t item = 5;
    EXPECT_EQ(raised([&] { text_io::integer_io<std::int8_t>::get(item); }),
              failure(failures::DATA_ERROR, "a-tiinio:89"));
    EXPECT_EQ(raised([&] { text_io::integer_io<std::int8_t>::get(item); }),
              failure(failures::DATA_ERROR, "a-tigeau:59"));
    EXPECT_EQ(item, 5);
}

// Unsigned reads on the current input and in fields: a sign is refused in
// a field as well, the one message for both forms.
TEST(IntegerWidths, UnsignedOnCurrentInputAndInFields) {
    text_file file(" 65535  -12 +7 12ab\n");
    const current_file current(text_io::current_in, file.handle());
    using io = text_io::unsigned_io<std::uint16_t>;
    std::uint16_t item = 5;
    io::get(item, 7);
    EXPECT_EQ(item, 65535);
    EXPECT_EQ(raised([&] { io::get(item, 5); }),
              failure(failures::DATA_ERROR, "not a number from 0 to 65535"));
    EXPECT_EQ(raised([&] { io::get(item); }),
              failure(failures::DATA_ERROR, "not a number from 0 to 65535"));
    EXPECT_EQ(raised([&] { io::get(item, 5); }), failure(failures::DATA_ERROR, "a-tigeau:64"));
    EXPECT_EQ(item, 65535);
}

// Writes with each type's default width, the length of its longest image.
TEST(IntegerWidths, WritesWithDefaults) {
    text_file file(text_io::file_mode::OUT_FILE);
    text_io::integer_io<std::int8_t>::put(&file.record, -128);
    text_io::integer_io<std::int8_t>::put(&file.record, 7);
    text_io::integer_io<std::int16_t>::put(&file.record, -32768);
    text_io::integer_io<std::int64_t>::put(&file.record, std::numeric_limits<std::int64_t>::min());
    text_io::integer_io<std::int64_t>::put(&file.record, 1);
    text_io::integer_io<std::int64_t>::put(&file.record, std::numeric_limits<std::int64_t>::min(),
                                           0, 16);
    EXPECT_EQ(visible(file.contents()), visible("-128   7-32768-9223372036854775808" +
                                                std::string(19, ' ') + "1-16#8000000000000000#"));
}

// The unsigned images: the default width has a blank before the largest
// value's image, and no "-" is ever written.
TEST(IntegerWidths, UnsignedWritesWithDefaults) {
    text_file file(text_io::file_mode::OUT_FILE);
    text_io::unsigned_io<std::uint8_t>::put(&file.record, 255);
    text_io::unsigned_io<std::uint8_t>::put(&file.record, 7);
    text_io::unsigned_io<std::uint16_t>::put(&file.record, 65535, 0, 2);
    text_io::unsigned_io<std::uint32_t>::put(&file.record, 4294967295u, 12);
    text_io::unsigned_io<std::uint64_t>::put(&file.record, std::numeric_limits<std::uint64_t>::max());
    text_io::unsigned_io<std::uint64_t>::put(&file.record, 1);
    text_io::unsigned_io<std::uint64_t>::put(&file.record, std::numeric_limits<std::uint64_t>::max(),
                                             24, 16);
    EXPECT_EQ(visible(file.contents()),
              visible(" 255   72#1111111111111111#  4294967295 18446744073709551615" +
                      std::string(20, ' ') + "1    16#FFFFFFFFFFFFFFFF#"));
}

// Images written one after another at the default width read back as the
// numbers written, for every width and kind: none runs into the next.
template <class Num>
void check_default_width_keeps_numbers_apart() {
    SCOPED_TRACE(type_name<Num>());
    using io = text_io::integer_io<Num>;
    const std::vector<Num> written = {0, std::numeric_limits<Num>::max(),
                                      std::numeric_limits<Num>::min(),
                                      std::numeric_limits<Num>::max(), 1};
    text_file out(text_io::file_mode::OUT_FILE);
    for (const Num value : written)
        io::put(&out.record, value);
    text_file in(out.contents());
    for (const Num value : written) {
        Num read = 7;
        io::get(&in.record, read);
        EXPECT_EQ(read, value);
    }
    EXPECT_EQ(in.rest(), "");
}

TEST(IntegerWidths, DefaultWidthKeepsNumbersApart) {
    check_default_width_keeps_numbers_apart<std::int8_t>();
    check_default_width_keeps_numbers_apart<std::int16_t>();
    check_default_width_keeps_numbers_apart<std::int32_t>();
    check_default_width_keeps_numbers_apart<std::int64_t>();
    check_default_width_keeps_numbers_apart<std::uint8_t>();
    check_default_width_keeps_numbers_apart<std::uint16_t>();
    check_default_width_keeps_numbers_apart<std::uint32_t>();
    check_default_width_keeps_numbers_apart<std::uint64_t>();
}

// The standard types by their own names, long long and unsigned long long
// beside long and unsigned long, and the character-sized integers, which
// read and write numbers, never characters. Each row is a boundary of the
// type's range or one step past it: a value inside reads from a file and
// from a string, and writes back as the same text to a file and as an
// image; one outside is a DATA_ERROR on both reads, the item left alone.
template <class Num>
struct limit_row {
    std::string text;
    bool inside;
    Num value;
};

template <class Num>
void check_limits(const char* name, const std::vector<limit_row<Num>>& rows,
                  const char* refused) {
    using io = text_io::integer_io<Num>;
    for (const limit_row<Num>& row : rows) {
        SCOPED_TRACE(std::string(name) + " \"" + row.text + "\"");
        text_file in(row.text + "\n");
        Num from_file = 7;
        Num from_string = 7;
        const raised_failure file_read = raised([&] { io::get(&in.record, from_file); });
        const raised_failure string_read = raised([&] { io::get(row.text, from_string); });
        if (!row.inside) {
            EXPECT_EQ(file_read, failure(failures::DATA_ERROR, refused));
            EXPECT_EQ(string_read.kind, &failures::DATA_ERROR);
            EXPECT_EQ(from_file, 7);
            EXPECT_EQ(from_string, 7);
            continue;
        }
        EXPECT_EQ(file_read, no_failure);
        EXPECT_EQ(string_read, no_failure);
        EXPECT_EQ(from_file, row.value);
        EXPECT_EQ(from_string, row.value);
        text_file out(text_io::file_mode::OUT_FILE);
        io::put(&out.record, row.value, 0);
        EXPECT_EQ(out.contents(), row.text);
        EXPECT_EQ(io::image(row.value), row.text);
    }
}

TEST(StandardIntegerTypes, LongLongAtItsLimits) {
    constexpr long long max = std::numeric_limits<long long>::max();
    constexpr long long min = std::numeric_limits<long long>::min();
    check_limits<long long>("long long", {
        {"9223372036854775807", true, max},
        {"9223372036854775808", false, 0},
        {"-9223372036854775808", true, min},
        {"-9223372036854775809", false, 0},
        {"0", true, 0},
    }, "a-tiinio:69");
}

TEST(StandardIntegerTypes, UnsignedLongLongAtItsLimits) {
    constexpr unsigned long long max = std::numeric_limits<unsigned long long>::max();
    check_limits<unsigned long long>("unsigned long long", {
        {"18446744073709551615", true, max},
        {"18446744073709551616", false, 0},
        {"0", true, 0},
        {"-1", false, 0},
    }, "not a number from 0 to 18446744073709551615");
}

TEST(StandardIntegerTypes, CharSizedIntegersAreNumbers) {
    check_limits<signed char>("signed char", {
        {"127", true, 127},
        {"128", false, 0},
        {"-128", true, -128},
        {"-129", false, 0},
        {"65", true, 65},  // the number 65, not the character 'A'
    }, "a-tiinio:69");
    check_limits<unsigned char>("unsigned char", {
        {"255", true, 255},
        {"256", false, 0},
        {"0", true, 0},
        {"-1", false, 0},
        {"48", true, 48},  // the number 48, not the character '0'
    }, "not a number from 0 to 255");
}

// Each standard type is an instance of its own, defaults and all, and the
// 64-bit ones by either name read with the same rules.
TEST(StandardIntegerTypes, EveryStandardTypeHasItsDefaults) {
    static_assert(text_io::integer_io<long long>::default_width == 20);
    static_assert(text_io::unsigned_io<unsigned long long>::default_width == 21);
    static_assert(text_io::integer_io<signed char>::default_width == 4);
    static_assert(text_io::unsigned_io<unsigned char>::default_width == 4);
    static_assert(text_io::integer_io<short>::default_width == 6);
    static_assert(text_io::unsigned_io<unsigned long>::default_width == 21);
    text_file out(text_io::file_mode::OUT_FILE);
    text_io::integer_io<long long>::put(&out.record, -1, 0, 16);
    text_io::unsigned_io<unsigned long long>::put(&out.record, 255, 8, 2);
    text_io::integer_io<signed char>::put(&out.record, 'A');
    EXPECT_EQ(out.contents(), "-16#1#2#11111111#  65");
}

// integer_text_io is the 32-bit instance under a short name: the same
// defaults, the same images through either name.
TEST(IntegerWidths, IntegerTextIoIsThe32BitInstance) {
    static_assert(std::is_same_v<text_io::integer_text_io, text_io::integer_io<std::int32_t>>);
    text_file file(text_io::file_mode::OUT_FILE);
    text_io::integer_io<std::int32_t>::put(&file.record, std::numeric_limits<std::int32_t>::min());
    text_io::integer_text_io::put(&file.record, 7);
    EXPECT_EQ(text_io::integer_text_io::default_width, 11);
    EXPECT_EQ(visible(file.contents()), visible("-2147483648" + std::string(10, ' ') + "7"));
}

}  // namespace
