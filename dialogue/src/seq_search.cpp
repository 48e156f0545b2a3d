#include "seq_search/seq_search.hpp"

#include "failures/raise.hpp"

namespace seq_search {

std::int32_t sequential_search(const integer_array& list, std::int32_t value) {
    bool found = false;
    std::int32_t location = 0;  // Natural

    // last_index is a Natural and counter a Positive: taking the array's
    // bounds into them are the two range checks, last bound first.
    if (list.last() < 0)
        failures::rcheck_12("seq_search", 13);
    const std::int32_t last_index = list.last();
    if (list.first() < 1)
        failures::rcheck_12("seq_search", 14);

    // The counter runs in 64 bits so that an array ending at position
    // 2147483647 ends the scan after its last element instead of stepping
    // past the largest Integer.
    std::int64_t counter = list.first();
    while (!found && counter <= last_index) {
        if (!list.holds(counter))
            failures::rcheck_05("seq_search", 18);
        if (list(counter) == value) {
            found = true;
            location = static_cast<std::int32_t>(counter);
        } else {
            counter += 1;
        }
    }
    if (!found)
        location = 0;
    return location;
}

}  // namespace seq_search
