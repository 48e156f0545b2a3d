#include "seq_search/use_seq_search.hpp"

#include <cstdint>
#include <string_view>

#include "failures/exception_data.hpp"
#include "failures/failure.hpp"
#include "failures/raise.hpp"
#include "seq_search/integer_array.hpp"
#include "seq_search/seq_search.hpp"
#include "text_io/integer_io.hpp"
#include "text_io/text_io.hpp"

namespace {

// The texts the dialogue writes. Several end or start with a blank that the
// user sees only as spacing; the lengths pin them down.
constexpr std::string_view count_prompt = "Enter number of test elements (0-10).";
constexpr std::string_view entry_prompt = "Enter the test elements, one per line.";
constexpr std::string_view malformed_before = " value '";
constexpr std::string_view malformed_after = "' that you entered was not valid ";
constexpr std::string_view re_enter = " please re-enter ";
constexpr std::string_view continue_on = " please continue on :";
constexpr std::string_view too_many = " oops, too many elements ";
constexpr std::string_view search_prompt = "Input value for which to search: ";
constexpr std::string_view found_at = "Search value found at location ";
constexpr std::string_view not_found = "Search value not found in list";
static_assert(count_prompt.size() == 37 && entry_prompt.size() == 38);
static_assert(malformed_before.size() == 8 && malformed_after.size() == 33);
static_assert(re_enter.size() == 17 && continue_on.size() == 21 && too_many.size() == 25);
static_assert(search_prompt.size() == 33 && found_at.size() == 31 && not_found.size() == 30);

// The list: ten 32-bit slots at positions 1 to 10, the element and index
// types of integer_array, so that the list or a leading part of it goes to
// sequential_search with its own positions.
struct list_type {
    static constexpr std::int32_t first = 1;
    static constexpr std::int32_t last = 10;

    // Slot i holds the element of position first + i.
    std::int32_t slots[last - first + 1];

    // The slot of position `index`, which the caller has tested to lie in
    // first to last.
    std::int32_t& operator()(std::int32_t index) { return slots[index - first]; }

    // Positions 1 to `last_position` (0 gives the empty array 1 to 0).
    seq_search::integer_array leading(std::int32_t last_position) const {
        return seq_search::integer_array(first, last_position, slots);
    }
};

// The position test of a slot of the list, placed at `line` of the unit.
void check_list_position(std::int32_t index, std::int32_t line) {
    if (index < list_type::first || index > list_type::last)
        failures::rcheck_05("use_seq_search", line);
}

// Writes the prompts and reads the count, then the elements into positions
// 1 to the smaller of the count and 10. Gives the announced count, also when
// it is above ten. Raises CONSTRAINT_ERROR "use_seq_search:38 range check
// failed" for a negative count, and lets every failure through that the
// entry of one element does not handle (see below).
std::int32_t get_list(list_type& list) {
    text_io::put(count_prompt);
    text_io::new_line();

    std::int32_t count_read = 0;
    text_io::integer_text_io::get(count_read, 0);
    if (count_read < 0)  // the count's range test: it may not be negative
        failures::rcheck_12("use_seq_search", 38);
    const std::int32_t count = count_read;

    text_io::put(entry_prompt);
    text_io::new_line();
    if (count == 0)
        return 0;

    // One guarded block per slot. Only the position test and the read are
    // guarded: a failure raised inside a handler leaves get_list, so the
    // re-entry is tried once, and its failure ends the dialogue.
    for (std::int32_t index = 1; index <= count; ++index) {
        try {
            // The position test; it fails only at the eleventh element, ending the entry.
            check_list_position(index, 46);
            text_io::integer_text_io::get(list(index), 0);
        } catch (const failures::failure_of<failures::DATA_ERROR>&) {
            // The failed read left the character it stopped at unread, so
            // this is what the user typed wrong (or, when the read took all
            // it saw, the first character of the next line).
            const char dummy = text_io::get();
            text_io::put(malformed_before);
            text_io::put(dummy);
            text_io::put_line(malformed_after);
            text_io::put(re_enter);
            // The re-entry makes its position test again; the same index passed it above.
            check_list_position(index, 54);
            text_io::integer_text_io::get(list(index), 0);
            text_io::put_line(continue_on);
        } catch (const failures::failure_of<failures::CONSTRAINT_ERROR>&) {
            // Only the position test raises this kind here: the count
            // announced more than ten elements, and no more are read.
            text_io::put_line(too_many);
            break;
        }
    }
    return count;
}

}  // namespace

namespace seq_search {

void use_seq_search() {
    // Slots beyond the stored elements are never read; they start at 0
    // only so that no run depends on what memory held before.
    list_type list{};
    const std::int32_t num_elements = get_list(list);

    text_io::put(search_prompt);
    text_io::new_line();
    std::int32_t search_value = 0;
    text_io::integer_text_io::get(search_value, 0);

    const std::int32_t stored = num_elements <= list_type::last ? num_elements : list_type::last;
    const std::int32_t location = seq_search::sequential_search(list.leading(stored), search_value);

    if (location != 0) {
        text_io::put(found_at);
        // Width 2: locations 1 to 9 as a blank and a digit, 10 as two digits.
        text_io::integer_text_io::put(location, 2, text_io::integer_text_io::default_base);
    } else {
        text_io::put(not_found);
    }
    text_io::new_line();
}

}  // namespace seq_search
