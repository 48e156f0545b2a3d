// Reads from a string and writes into a buffer, for every width: what a read
// takes and gives, its failures and their positions, and, for every input,
// agreement with a read from a disk file holding the same text; the images
// in a buffer against those put writes to a file; and get of what put wrote
// giving the value back in every base.
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "failures/exception_data.hpp"
#include "test_support/raised.hpp"
#include "test_support/text_file.hpp"
#include "test_support/visible_bytes.hpp"
#include "text_io/integer_io.hpp"

namespace {

using namespace test_support;

template <class Num>
std::string bits_of() {
    return (std::is_signed_v<Num> ? "signed " : "unsigned ") + std::to_string(sizeof(Num) * 8) +
           " bits";
}

// What one read did: the failure it raised, or the value and the number of
// characters it took. `value` keeps what the item held when the read failed;
// an unsigned 64-bit value above the signed range is kept modulo 2^64.
struct read_outcome {
    const failures::exception_data* kind = nullptr;
    std::string message;
    std::int64_t value = 0;
    std::size_t taken = 0;
};

// The item's value before a read, so that an assignment on failure shows.
constexpr std::int64_t untouched = 99;

template <class Num>
read_outcome read_memory(std::string_view text) {
    Num item = static_cast<Num>(untouched);
    read_outcome outcome;
    const raised_failure seen =
        raised([&] { outcome.taken = text_io::integer_io<Num>::get(text, item); });
    outcome.kind = seen.kind;
    outcome.message = seen.message;
    outcome.value = item;
    return outcome;
}

// The same text read with width 0 from a disk file holding it (on a disk
// file a page mark is passed over, as in a string); what was taken is what
// the stream no longer holds.
template <class Num>
read_outcome read_file(std::string_view text) {
    text_file file(text);
    Num item = static_cast<Num>(untouched);
    read_outcome outcome;
    const raised_failure seen = raised([&] { text_io::integer_io<Num>::get(&file.record, item); });
    outcome.kind = seen.kind;
    outcome.message = seen.message;
    outcome.value = item;
    outcome.taken = text.size() - file.rest().size();
    return outcome;
}

// A read from the string and one from the file: the same value and the same
// characters taken, or the same failure kind with the item left alone.
template <class Num>
void expect_memory_agrees_with_file(std::string_view text) {
    SCOPED_TRACE("input \"" + visible(text) + "\" for " + bits_of<Num>());
    const read_outcome memory = read_memory<Num>(text);
    const read_outcome file = read_file<Num>(text);
    ASSERT_EQ(memory.kind, file.kind) << "memory: " << memory.message << ", file: " << file.message;
    EXPECT_EQ(memory.value, file.value);
    if (memory.kind == nullptr) {
        EXPECT_EQ(memory.taken, file.taken);
    }
}

// ---------------------------------------------------------------------------
// get from a string

struct good_read {
    std::string input;
    std::int64_t value;
    std::size_t taken;
};

// The literals of every form, with what is passed over before them and
// what follows them, for 32 bits.
const std::vector<good_read> good_reads = {
    {"42", 42, 2},
    {"-17", -17, 3},
    {"+5", 5, 2},
    {"-0", 0, 2},
    {" \t\n\f 12 34", 12, 7},       // blanks and marks passed over, "12", " 34" left
    {"12x", 12, 2},                  // what ends the literal is the caller's
    {"7,8", 7, 1},
    {"12\r\n", 12, 2},
    {"1_000_000", 1000000, 9},
    {"16#FF#", 255, 6},
    {"16:ff: rest", 255, 6},
    {"-2#1010#", -10, 8},
    {"8#7_7#E1", 504, 8},
    {"1E3", 1000, 3},
    {"1e+2;", 100, 4},
    {"0E99", 0, 4},
    {"0000000000000000000000042", 42, 25},  // past the plain digits: the scanner's
    {"2147483647", 2147483647, 10},
    {"-2147483648", -2147483648LL, 11},
    {"-0002147483648", -2147483648LL, 14},
    {std::string(254, '0') + "1", 1, 255},  // as long as a literal may be
};

TEST(MemoryGet, TakesTheLiteralAndWhatIsPassedOverBeforeIt) {
    for (const good_read& row : good_reads) {
        SCOPED_TRACE("input \"" + visible(row.input) + "\"");
        const read_outcome outcome = read_memory<std::int32_t>(row.input);
        ASSERT_EQ(outcome.kind, nullptr) << outcome.message;
        EXPECT_EQ(outcome.value, row.value);
        EXPECT_EQ(outcome.taken, row.taken);
        expect_memory_agrees_with_file<std::int32_t>(row.input);
    }
}

// Successive reads over one string, each from where the last one stopped.
TEST(MemoryGet, ReadsOneNumberAfterAnother) {
    std::string_view text = " 3\n-40 16#10# 7";
    std::vector<std::int32_t> read;
    while (text.find_first_not_of(" \n") != std::string_view::npos) {
        std::int32_t item = 0;
        text.remove_prefix(text_io::integer_text_io::get(text, item));
        read.push_back(item);
    }
    EXPECT_EQ(read, (std::vector<std::int32_t>{3, -40, 16, 7}));
    EXPECT_EQ(text, "");
}

struct bad_read {
    std::string input;
    const failures::exception_data* kind;
    std::string message;
};

const std::string empty_words = "no number in the string, only blanks or nothing";

std::string not_a_number_at(int position) {
    return "not a number at position " + std::to_string(position) + " of the string";
}

std::string out_of_range_at(int position) {
    return "number out of range at position " + std::to_string(position) + " of the string";
}

// Each failure with its message, whose position (from 1) is that of the
// first character that does not fit a literal, or the start of one that is
// too large or too long.
const std::vector<bad_read> bad_reads = {
    {"", &failures::END_ERROR, empty_words},
    {" \t\n\f ", &failures::END_ERROR, empty_words},
    {"x", &failures::DATA_ERROR, not_a_number_at(1)},
    {"  x1", &failures::DATA_ERROR, not_a_number_at(3)},
    {"\r1", &failures::DATA_ERROR, not_a_number_at(1)},  // a carriage return is no blank
    {"  -", &failures::DATA_ERROR, not_a_number_at(3)},
    {"+-1", &failures::DATA_ERROR, not_a_number_at(1)},
    {"_1", &failures::DATA_ERROR, not_a_number_at(1)},
    {"12_", &failures::DATA_ERROR, not_a_number_at(3)},
    {"1__0", &failures::DATA_ERROR, not_a_number_at(2)},
    {"16#", &failures::DATA_ERROR, not_a_number_at(3)},     // loaded, not used
    {" 1E-1", &failures::DATA_ERROR, not_a_number_at(3)},   // no negative exponent
    {"1E", &failures::DATA_ERROR, not_a_number_at(2)},
    {"16#FF", &failures::DATA_ERROR, not_a_number_at(6)},   // no closing mark where wanted
    {"16#FF:", &failures::DATA_ERROR, not_a_number_at(6)},  // not the opening mark
    {"8#8#", &failures::DATA_ERROR, not_a_number_at(3)},    // a digit not below the base
    {" 2#1_2#", &failures::DATA_ERROR, not_a_number_at(6)},
    {"16#F_#", &failures::DATA_ERROR, not_a_number_at(5)},  // the underscore no digit follows
    {"17#1#", &failures::DATA_ERROR, not_a_number_at(1)},   // a base outside 2..16
    {"-1#0#", &failures::DATA_ERROR, not_a_number_at(2)},
    {"2147483648", &failures::DATA_ERROR, out_of_range_at(1)},
    {" -2147483649", &failures::DATA_ERROR, out_of_range_at(2)},
    {"99999999999999999999999", &failures::DATA_ERROR, out_of_range_at(1)},
    {"16#80000000#", &failures::DATA_ERROR, out_of_range_at(1)},
    {"1E10", &failures::DATA_ERROR, out_of_range_at(1)},
    {"2#1#E9999999999", &failures::DATA_ERROR, out_of_range_at(1)},
    {std::string(255, '0') + "1", &failures::DATA_ERROR,
     "number longer than 255 characters at position 1 of the string"},
};

TEST(MemoryGet, FailuresSayWhatAndWhere) {
    for (const bad_read& row : bad_reads) {
        SCOPED_TRACE("input \"" + visible(row.input) + "\"");
        const read_outcome outcome = read_memory<std::int32_t>(row.input);
        EXPECT_EQ(raised_failure({outcome.kind, outcome.message}), failure(*row.kind, row.message));
        EXPECT_EQ(outcome.value, untouched);
        expect_memory_agrees_with_file<std::int32_t>(row.input);
    }
}

// Every width at its bounds and one past each, in decimal and in a based
// form, the same as from a file.
template <class Num>
void check_bounds() {
    SCOPED_TRACE(bits_of<Num>());
    const std::int64_t min = std::numeric_limits<Num>::min();
    const std::int64_t max = std::numeric_limits<Num>::max();
    const std::string past_max =
        sizeof(Num) == 8 ? "9223372036854775808" : std::to_string(max + 1);
    const std::string past_min =
        sizeof(Num) == 8 ? "-9223372036854775809" : std::to_string(min - 1);
    const std::string based_max = text_io::integer_io<Num>::image(static_cast<Num>(max), 16);
    for (const auto& [input, ok, value] : std::vector<std::tuple<std::string, bool, std::int64_t>>{
             {std::to_string(max), true, max},
             {std::to_string(min), true, min},
             {" " + based_max + " ", true, max},
             {past_max, false, 0},
             {past_min, false, 0},
         }) {
        SCOPED_TRACE("input \"" + input + "\"");
        const read_outcome outcome = read_memory<Num>(input);
        if (ok) {
            EXPECT_EQ(outcome.kind, nullptr) << outcome.message;
            EXPECT_EQ(outcome.value, value);
        } else {
            EXPECT_EQ(raised_failure({outcome.kind, outcome.message}),
                      failure(failures::DATA_ERROR, out_of_range_at(1)));
        }
        expect_memory_agrees_with_file<Num>(input);
    }
    // A literal every width scans but only the widest holds.
    expect_memory_agrees_with_file<Num>("4294967296");
    expect_memory_agrees_with_file<Num>("-2#1#E7");
}

TEST(MemoryGet, EveryWidthAtItsBounds) {
    check_bounds<std::int8_t>();
    check_bounds<std::int16_t>();
    check_bounds<std::int32_t>();
    check_bounds<std::int64_t>();
}

// The unsigned widths: 0 and the largest value, decimal and based, one past
// the largest, and a sign, which is refused at its place whatever follows.
template <class Num>
void check_unsigned_bounds(const std::string& past_max) {
    SCOPED_TRACE(bits_of<Num>());
    constexpr Num max = std::numeric_limits<Num>::max();
    const std::string based_max = text_io::unsigned_io<Num>::image(max, 16);
    const std::string sign_at_3 = "sign before an unsigned number at position 3 of the string";
    for (const auto& [input, value, expected] :
         std::vector<std::tuple<std::string, Num, raised_failure>>{
             {std::to_string(max), max, no_failure},
             {"0", 0, no_failure},
             {" " + based_max + " ", max, no_failure},
             {"2#" + std::string(std::numeric_limits<Num>::digits, '1') + "#", max, no_failure},
             {past_max, 0, failure(failures::DATA_ERROR, out_of_range_at(1))},
             {" \t-1", 0, failure(failures::DATA_ERROR, sign_at_3)},
             {"\n\n+1", 0, failure(failures::DATA_ERROR, sign_at_3)},
             {"  -0", 0, failure(failures::DATA_ERROR, sign_at_3)},
             {"  -x", 0, failure(failures::DATA_ERROR, sign_at_3)},
             {"  +16#FF#", 0, failure(failures::DATA_ERROR, sign_at_3)},
         }) {
        SCOPED_TRACE("input \"" + visible(input) + "\"");
        const read_outcome outcome = read_memory<Num>(input);
        EXPECT_EQ(raised_failure({outcome.kind, outcome.message}), expected);
        EXPECT_EQ(outcome.value, expected == no_failure ? static_cast<std::int64_t>(value)
                                                        : untouched);
        expect_memory_agrees_with_file<Num>(input);
    }
    expect_memory_agrees_with_file<Num>("4294967296");
    expect_memory_agrees_with_file<Num>("2#1#E7");
    expect_memory_agrees_with_file<Num>("-5##");
}

TEST(MemoryGet, EveryUnsignedWidthAtItsBounds) {
    check_unsigned_bounds<std::uint8_t>("256");
    check_unsigned_bounds<std::uint16_t>("65536");
    check_unsigned_bounds<std::uint32_t>("4294967296");
    check_unsigned_bounds<std::uint64_t>("18446744073709551616");
}

// The 20th digit that only the unsigned 64 bits have room for, taken on
// the way while the value stays within 64 bits, and what follows it.
TEST(MemoryGet, TheTwentiethDigitOfTheUnsigned64Bits) {
    constexpr std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
    const raised_failure too_large = failure(failures::DATA_ERROR, out_of_range_at(1));
    for (const auto& [input, value, taken, expected] :
         std::vector<std::tuple<std::string, std::uint64_t, std::size_t, raised_failure>>{
             {"18446744073709551615", max, 20, no_failure},
             {"18446744073709551615,", max, 20, no_failure},
             {"18446744073709551610", max - 5, 20, no_failure},
             {"10000000000000000000 1", 10000000000000000000u, 20, no_failure},
             {"018446744073709551615", max, 21, no_failure},
             {"18446744073709551615_0", 0, 0, too_large},
             {"1844674407370955161_5", max, 21, no_failure},
             {"1000000000000000000E1", 10000000000000000000u, 21, no_failure},
             {"10000000000000000000E1", 0, 0, too_large},
             {"18446744073709551616", 0, 0, too_large},
             {"18446744073709551620", 0, 0, too_large},
             {"99999999999999999999", 0, 0, too_large},
             {"184467440737095516150", 0, 0, too_large},
         }) {
        SCOPED_TRACE("input \"" + input + "\"");
        const read_outcome outcome = read_memory<std::uint64_t>(input);
        EXPECT_EQ(raised_failure({outcome.kind, outcome.message}), expected);
        if (expected == no_failure) {
            EXPECT_EQ(static_cast<std::uint64_t>(outcome.value), value);
            EXPECT_EQ(outcome.taken, taken);
        }
        expect_memory_agrees_with_file<std::uint64_t>(input);
    }
}

// Short texts of the characters that matter to a literal, every one of
// them up to three characters long, read from memory and from a file.
TEST(MemoryGet, AgreesWithTheFileOnEveryShortText) {
    constexpr std::string_view alphabet = "1-_#E8 \nF:";
    std::vector<std::string> texts = {""};
    for (std::size_t length = 1; length <= 3; ++length) {
        std::vector<std::string> longer;
        for (const std::string& text : texts)
            if (text.size() == length - 1)
                for (const char c : alphabet)
                    longer.push_back(text + c);
        texts.insert(texts.end(), longer.begin(), longer.end());
    }
    for (const std::string& text : texts) {
        expect_memory_agrees_with_file<std::int8_t>(text + "9");
        expect_memory_agrees_with_file<std::int32_t>("2#" + text + "1#");
        expect_memory_agrees_with_file<std::uint8_t>(text + "9");
    }
}

// ---------------------------------------------------------------------------
// put into a buffer, and image

struct put_row {
    std::int32_t item;
    int base;
    std::string written;  // in a buffer of 12
};

TEST(MemoryPut, RightAlignsTheImageInTheWholeBuffer) {
    const std::vector<put_row> rows = {
        {0, 10, "           0"},
        {-5, 10, "          -5"},
        {2147483647, 10, "  2147483647"},
        {-2147483647 - 1, 10, " -2147483648"},
        {255, 16, "      16#FF#"},
        {-255, 16, "     -16#FF#"},
        {5, 2, "      2#101#"},
    };
    for (const put_row& row : rows) {
        SCOPED_TRACE(std::to_string(row.item) + " in base " + std::to_string(row.base));
        std::array<char, 12> buffer;
        buffer.fill('*');
        text_io::integer_text_io::put(buffer, row.item, row.base);
        EXPECT_EQ(std::string(buffer.data(), buffer.size()), row.written);

        // The same image as put writes to a file with width 0.
        text_file file(text_io::file_mode::OUT_FILE);
        text_io::integer_text_io::put(&file.record, row.item, 0, row.base);
        const std::string image = text_io::integer_text_io::image(row.item, row.base);
        EXPECT_EQ(file.contents(), image);
        EXPECT_EQ(row.written.substr(row.written.size() - image.size()), image);
    }
}

// Unsigned images in a buffer: the largest value of each width in the
// smallest buffer that holds it, and the same image as put to a file.
TEST(MemoryPut, UnsignedImagesFillTheirBuffers) {
    std::array<char, 20> decimal;
    text_io::unsigned_io<std::uint64_t>::put(decimal, std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(std::string(decimal.data(), decimal.size()), "18446744073709551615");
    std::array<char, 7> based;
    text_io::unsigned_io<std::uint8_t>::put(based, 255, 16);
    EXPECT_EQ(std::string(based.data(), based.size()), " 16#FF#");
    std::array<char, 9> short_of_one;
    short_of_one.fill('*');
    EXPECT_EQ(raised([&] { text_io::unsigned_io<std::uint32_t>::put(short_of_one, 4294967295u); }),
              failure(failures::LAYOUT_ERROR, "the image is longer than the buffer"));
    EXPECT_EQ(std::string(short_of_one.data(), short_of_one.size()), std::string(9, '*'));
    EXPECT_EQ(text_io::unsigned_io<std::uint16_t>::image(65535, 2), "2#1111111111111111#");

    text_file file(text_io::file_mode::OUT_FILE);
    text_io::unsigned_io<std::uint64_t>::put(&file.record, std::numeric_limits<std::uint64_t>::max(),
                                             0, 16);
    EXPECT_EQ(file.contents(),
              text_io::unsigned_io<std::uint64_t>::image(std::numeric_limits<std::uint64_t>::max(), 16));
}

TEST(MemoryPut, RefusesShortBufferOrBadBaseWritingNothing) {
    struct refused {
        std::size_t room;
        std::int32_t item;
        int base;
        raised_failure expected;
    };
    const raised_failure layout = failure(failures::LAYOUT_ERROR, "the image is longer than the buffer");
    const raised_failure bad_base = failure(failures::CONSTRAINT_ERROR, "integer_io:14 range check failed");
    for (const refused& row : std::vector<refused>{
             {12, -2147483647 - 1, 16, layout},  // "-16#80000000#" is 13
             {2, -10, 10, layout},
             {0, 0, 10, layout},
             {5, 255, 16, layout},
             {12, 1, 1, bad_base},
             {12, 1, 17, bad_base},
         }) {
        SCOPED_TRACE(std::to_string(row.item) + " in base " + std::to_string(row.base) +
                     " into " + std::to_string(row.room));
        std::string buffer(row.room, '*');
        EXPECT_EQ(raised([&] { text_io::integer_text_io::put(std::span<char>(buffer), row.item, row.base); }),
                  row.expected);
        EXPECT_EQ(buffer, std::string(row.room, '*'));
    }
    EXPECT_EQ(raised([] { (void)text_io::integer_text_io::image(1, 17); }), bad_base);
    // Exactly as long as the image: no blank.
    std::array<char, 3> exact;
    text_io::integer_text_io::put(exact, -12);
    EXPECT_EQ(std::string(exact.data(), exact.size()), "-12");
}

// ---------------------------------------------------------------------------
// get of what put wrote

template <class Num>
using wide_of = std::conditional_t<std::is_signed_v<Num>, std::int64_t, std::uint64_t>;

// For every base, the bounds and seeded random values of the width: put into
// a buffer as long as the longest image, with blanks before the image, and
// get from it gives the value back, having taken the whole buffer.
template <class Num>
void check_round_trips(std::mt19937_64& random) {
    using io = text_io::integer_io<Num>;
    std::vector<Num> values = {std::numeric_limits<Num>::min(), std::numeric_limits<Num>::max(),
                               static_cast<Num>(std::numeric_limits<Num>::min() + 1),
                               static_cast<Num>(std::numeric_limits<Num>::max() - 1), 0, 1,
                               static_cast<Num>(-1)};
    std::uniform_int_distribution<wide_of<Num>> any(std::numeric_limits<Num>::min(),
                                                    std::numeric_limits<Num>::max());
    for (int draw = 0; draw < 200; ++draw)
        values.push_back(static_cast<Num>(any(random)));
    std::array<char, std::numeric_limits<std::make_unsigned_t<Num>>::digits + 6> buffer;
    for (int base = 2; base <= 16; ++base) {
        for (const Num value : values) {
            io::put(buffer, value, base);
            Num read = 0;
            const std::string_view written(buffer.data(), buffer.size());
            SCOPED_TRACE(testing::Message() << '"' << written << "\" for " << bits_of<Num>());
            ASSERT_EQ(io::get(written, read), buffer.size());
            ASSERT_EQ(read, value);
            ASSERT_EQ(io::image(value, base), written.substr(written.find_first_not_of(' ')));
        }
    }
}

TEST(MemoryRoundTrip, GetGivesBackWhatPutWroteInEveryBase) {
    std::mt19937_64 random(20261215);
    check_round_trips<std::int8_t>(random);
    check_round_trips<std::int16_t>(random);
    check_round_trips<std::int32_t>(random);
    check_round_trips<std::int64_t>(random);
    check_round_trips<std::uint8_t>(random);
    check_round_trips<std::uint16_t>(random);
    check_round_trips<std::uint32_t>(random);
    check_round_trips<std::uint64_t>(random);
}

}  // namespace
