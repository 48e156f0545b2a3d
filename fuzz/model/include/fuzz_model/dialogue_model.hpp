// The reference model of one whole search dialogue, as far as its standard
// input is concerned: how the run ends (completed, or the failure that ends
// it) and how many characters of standard input it consumes. Everything
// after those characters, the rest of the line after the search value
// included, must stay unread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_model/read_model.hpp"

namespace fuzz_model {

struct dialogue_outcome {
    failure_kind failure = failure_kind::none;  // none: the dialogue completed
    std::string_view message;
    std::size_t consumed = 0;
};

inline constexpr std::string_view negative_count = "use_seq_search:38 range check failed";
inline constexpr std::int32_t list_capacity = 10;

namespace dialogue_detail {

// Standard input as the dialogue's reads see it: what is left, the counters,
// and how the run ends once a read fails where nothing handles it.
class input_cursor {
public:
    input_cursor(std::string_view input, bool regular_file)
        : input_(input), settings_{0, regular_file, true} {}

    read_outcome read_number() {
        const read_outcome outcome = read_integer(input_.substr(consumed_), settings_, counters_);
        consumed_ += outcome.consumed;
        counters_ = outcome.counters;
        return outcome;
    }

    character_outcome read_one_character() {
        const character_outcome outcome =
            read_character(input_.substr(consumed_), settings_.regular_file, counters_);
        consumed_ += outcome.consumed;
        counters_ = outcome.counters;
        return outcome;
    }

    dialogue_outcome ends(failure_kind kind, std::string_view message) const {
        return dialogue_outcome{kind, message, consumed_};
    }

private:
    std::string_view input_;
    read_settings settings_;
    file_counters counters_;
    std::size_t consumed_ = 0;
};

}  // namespace dialogue_detail

// One run of the dialogue over the standard input `input`.
inline dialogue_outcome run_dialogue(std::string_view input, bool regular_file) {
    dialogue_detail::input_cursor cursor(input, regular_file);

    const read_outcome count = cursor.read_number();
    if (count.failure != failure_kind::none)
        return cursor.ends(count.failure, count.message);
    if (count.value < 0)
        return cursor.ends(failure_kind::CONSTRAINT_ERROR, negative_count);

    // Slots past the tenth are never read: the entry stops there.
    const std::int32_t slots = count.value < list_capacity ? count.value : list_capacity;
    for (std::int32_t slot = 1; slot <= slots; ++slot) {
        const read_outcome element = cursor.read_number();
        if (element.failure == failure_kind::END_ERROR)
            return cursor.ends(element.failure, element.message);
        if (element.failure == failure_kind::DATA_ERROR) {
            // One character is echoed, then the slot is read once more;
            // nothing handles a failure from here on.
            const character_outcome echoed = cursor.read_one_character();
            if (echoed.failure != failure_kind::none)
                return cursor.ends(echoed.failure, echoed.message);
            const read_outcome again = cursor.read_number();
            if (again.failure != failure_kind::none)
                return cursor.ends(again.failure, again.message);
        }
    }

    const read_outcome search_value = cursor.read_number();
    if (search_value.failure != failure_kind::none)
        return cursor.ends(search_value.failure, search_value.message);
    return cursor.ends(failure_kind::none, {});
}

}  // namespace fuzz_model
