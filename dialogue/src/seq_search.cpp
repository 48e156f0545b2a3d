#include "seq_search/seq_search.hpp"

#include "failures/raise.hpp"

namespace seq_search {

std::int32_t sequential_search(const integer_array& list, std::int32_t value) {
    bool found = false;

    // The array's bounds are tested before the scan, the last position
    // first: it may not be negative, and the first may not be below 1.
    if (list.last() < 0)
        failures::rcheck_12("seq_search", 13);
    const std::int32_t last_index = list.last();
    if (list.first() < 1)
        failures::rcheck_12("seq_search", 14);

    // The counter runs in 64 bits so that an array ending at position
    // 2147483647 ends the scan after its last element instead of stepping
    // past the largest 32-bit value.
    std::int64_t counter = list.first();
    while (!found && counter <= last_index) {
        // The position test before each comparison; the loop's bounds keep it from failing.
        if (!list.holds(counter))
            failures::rcheck_05("seq_search", 18);
        if (list(counter) == value)
            found = true;
        else
            counter += 1;
    }
    // The position found, where the scan stopped; 0 when nothing was equal.
    const std::int32_t location = found ? static_cast<std::int32_t>(counter) : 0;
    return location;
}

}  // namespace seq_search
