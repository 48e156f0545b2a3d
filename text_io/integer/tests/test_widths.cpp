// The 8-, 16-, 32- and 64-bit instances on real streams: the same reads and
// writes for every width, each held to its type's own range.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "failures/exception_data.hpp"
#include "test_support/raised.hpp"
#include "test_support/text_file.hpp"
#include "test_support/visible_bytes.hpp"
#include "text_io/integer_io.hpp"
#include "text_io/integer_text_io.hpp"

namespace {

using namespace test_support;

struct width_read {
    std::string input;
    bool ok;
    std::int64_t value;
    std::string left;
};

// Each row is read with the file form of get; a refused row raises
// DATA_ERROR with `refused`, the message of that width's instance.
template <class Num>
void check_reads(const std::vector<width_read>& rows, const char* refused) {
    for (const width_read& row : rows) {
        SCOPED_TRACE("input \"" + visible(row.input) + "\" for " +
                     std::to_string(std::numeric_limits<Num>::digits + 1) + " bits");
        text_file file(row.input);
        Num item = 0;
        const raised_failure seen =
            raised([&] { text_io::integer_io<Num>::get(&file.record, item); });
        if (row.ok) {
            EXPECT_EQ(seen, no_failure);
            EXPECT_EQ(static_cast<std::int64_t>(item), row.value);
        } else {
            EXPECT_EQ(seen, failure(failures::DATA_ERROR, refused));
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

// Writes with each type's default width, the length of its longest image.
TEST(IntegerWidths, WritesWithDefaults) {
    text_file file(file_io::file_mode::OUT_FILE);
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

// integer_text_io is the 32-bit instance's face: one set of defaults, the
// same images through either name.
TEST(IntegerWidths, IntegerTextIoIsThe32BitInstance) {
    text_file file(file_io::file_mode::OUT_FILE);
    text_io::integer_io<std::int32_t>::put(&file.record, std::numeric_limits<std::int32_t>::min());
    integer_text_io::put(&file.record, 7);
    integer_text_io::default_width = 3;
    text_io::integer_io<std::int32_t>::put(&file.record, 9);
    text_io::integer_io<std::int32_t>::default_width = 11;
    integer_text_io::put(&file.record, 5);
    EXPECT_EQ(integer_text_io::default_width, 11);
    EXPECT_EQ(visible(file.contents()),
              visible("-2147483648" + std::string(10, ' ') + "7  9" + std::string(10, ' ') + "5"));
}

}  // namespace
