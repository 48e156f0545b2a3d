// sequential_search over arrays of any index range: the positions it gives
// are the array's own, and the two range checks refuse bad ranges in their
// order.
#include "seq_search/seq_search.hpp"

#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "failures/exception_data.hpp"
#include "test_support/raised.hpp"

namespace {

constexpr std::int32_t integer_first = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t integer_last = std::numeric_limits<std::int32_t>::max();

struct search_case {
    const char* name;  // the test's
    const char* what;
    std::int32_t first;
    std::int32_t last;
    std::vector<std::int32_t> elements;
    std::int32_t value;
    std::int32_t location;  // expected result
};

std::ostream& operator<<(std::ostream& out, const search_case& c) {
    out << c.what << ": positions " << c.first << " to " << c.last << ", elements {";
    for (std::size_t i = 0; i < c.elements.size(); ++i)
        out << (i == 0 ? "" : ", ") << c.elements[i];
    return out << "}, value " << c.value;
}

// Elements are handed over as a pointer to the first position only; an
// empty array passes null, so a search that touched an element would fault.
seq_search::integer_array view_of(const search_case& c) {
    return seq_search::integer_array(c.first, c.last,
                                     c.elements.empty() ? nullptr : c.elements.data());
}

// Each test is named by its row, briefly: the full names, under ctest, must
// fit a terminal (.ci/checks/15-test-names.sh).
template <class Row>
std::string row_name(const testing::TestParamInfo<Row>& row) {
    return row.param.name;
}

// The lowest equal position, in the array's own range.
class found : public testing::TestWithParam<search_case> {};

TEST_P(found, lowest_equal_position) {
    const search_case& c = GetParam();
    EXPECT_EQ(seq_search::sequential_search(view_of(c), c.value), c.location) << c;
}

INSTANTIATE_TEST_SUITE_P(
    arrays, found,
    testing::Values(
        search_case{"empty", "empty, positions 1 to 0", 1, 0, {}, 0, 0},
        search_case{"first_past_last", "empty with first above last by more than one", 7, 3, {}, 5,
                    0},
        search_case{"one_equal", "one element, equal", 1, 1, {42}, 42, 1},
        search_case{"one_unequal", "one element, not equal", 1, 1, {42}, 41, 0},
        search_case{"first", "positions 5 to 7, first", 5, 7, {10, 20, 30}, 10, 5},
        search_case{"middle", "positions 5 to 7, middle", 5, 7, {10, 20, 30}, 20, 6},
        search_case{"last", "positions 5 to 7, last", 5, 7, {10, 20, 30}, 30, 7},
        search_case{"absent", "positions 5 to 7, absent", 5, 7, {10, 20, 30}, 40, 0},
        search_case{"duplicates", "duplicates give the lowest position", 1, 3, {5, 7, 5}, 5, 1},
        search_case{"dup_after_miss", "duplicates after a miss", 1, 4, {1, 9, 9, 9}, 9, 2},
        search_case{"negative", "negative element", 1, 2, {0, -4}, -4, 2},
        search_case{"zero", "zero element", 1, 2, {0, -4}, 0, 1},
        search_case{"zero_absent", "zero absent", 1, 3, {1, -1, 2}, 0, 0},
        search_case{"extremes", "the 32-bit extremes as values", 1, 3,
                    {integer_last, integer_first, 0}, integer_first, 2},
        search_case{"ten_last_equal", "ten elements, the last equal", 1, 10,
                    {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 10, 10},
        // The scan must end after the last position without stepping past
        // the largest 32-bit value.
        search_case{"at_max_equal", "one element at position 2147483647, equal", integer_last,
                    integer_last, {3}, 3, integer_last},
        search_case{"at_max_absent", "one element at position 2147483647, absent", integer_last,
                    integer_last, {3}, 4, 0},
        search_case{"two_to_max", "two elements ending at 2147483647, absent", integer_last - 1,
                    integer_last, {3, 4}, 5, 0}),
    row_name<search_case>);

struct refused_case {
    const char* name;  // the test's
    const char* what;
    std::int32_t first;
    std::int32_t last;
    const char* message;
};

std::ostream& operator<<(std::ostream& out, const refused_case& c) {
    return out << c.what << ": positions " << c.first << " to " << c.last;
}

// CONSTRAINT_ERROR, with the check that failed.
class refused : public testing::TestWithParam<refused_case> {};

TEST_P(refused, fails_its_check) {
    const refused_case& c = GetParam();
    // Elements for the largest range in the table; the search must refuse
    // before it reads any of them.
    const std::int32_t elements[3] = {0, 0, 0};
    EXPECT_EQ(test_support::raised([&] {
                  seq_search::sequential_search(
                      seq_search::integer_array(c.first, c.last, elements), 0);
              }),
              test_support::failure(failures::CONSTRAINT_ERROR, c.message))
        << c;
}

INSTANTIATE_TEST_SUITE_P(
    arrays, refused,
    testing::Values(
        refused_case{"first_zero", "first position 0", 0, 2, "seq_search:14 range check failed"},
        refused_case{"first_zero_one", "first position 0, one element", 0, 0,
                     "seq_search:14 range check failed"},
        refused_case{"first_negative", "first position negative", -3, 1,
                     "seq_search:14 range check failed"},
        // Both tests fail here; the last position is tested first.
        refused_case{"empty_0_to_minus_1", "empty, positions 0 to -1", 0, -1,
                     "seq_search:13 range check failed"},
        refused_case{"empty_1_to_minus_1", "empty, positions 1 to -1", 1, -1,
                     "seq_search:13 range check failed"},
        refused_case{"negative_range", "negative range", -5, -3,
                     "seq_search:13 range check failed"},
        refused_case{"whole_32_bits", "the whole 32-bit range", integer_first, integer_last,
                     "seq_search:14 range check failed"}),
    row_name<refused_case>);

}  // namespace
