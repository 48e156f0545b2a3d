// An array of 32-bit integers over any index range, as the search unit sees it.
#pragma once

#include <cstdint>

namespace seq_search {

// A read-only view of 32-bit elements at positions `first` to `last`. Each
// array carries its own range: the dialogue's arrays start at position 1,
// and any other caller may choose another start. A range whose last position
// is below its first is empty (a null range); the positions of an empty
// array are still its own, so positions 1 to 0 and 0 to -1 are two different
// empty arrays. The view owns nothing: the caller keeps the elements alive.
class integer_array {
public:
    // `elements` points at the element of position `first` and holds
    // last - first + 1 elements; for an empty range it may be null.
    constexpr integer_array(std::int32_t first, std::int32_t last, const std::int32_t* elements)
        : first_(first), last_(last), elements_(elements) {}

    constexpr std::int32_t first() const { return first_; }
    constexpr std::int32_t last() const { return last_; }

    // True when `position` lies in first to last (never for an empty array).
    constexpr bool holds(std::int64_t position) const {
        return position >= first_ && position <= last_;
    }

    // The element at `position`, which must satisfy holds(position). The
    // offset is formed in 64 bits: first and last may be any 32-bit value, and
    // last - first does not always fit in 32.
    constexpr std::int32_t operator()(std::int64_t position) const {
        return elements_[position - first_];
    }

private:
    std::int32_t first_;
    std::int32_t last_;
    const std::int32_t* elements_;
};

}  // namespace seq_search
