// The reference model of one whole search dialogue: its steps, once, in
// the order the dialogue takes them (walk_dialogue), and what a run does
// with its standard input (run_dialogue): how the run ends (completed, or
// the failure that ends it) and how many characters of standard input it
// consumes. Everything after those characters, the rest of the line after
// the search value included, must stay unread.
//
// The steps are walked over a session that carries each one out. Here the
// session only reads; the hardening tests' trace (tests/hardening/
// dialogue_trace.hpp) walks the same steps and lists the platform calls
// that each one makes.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_model/read_model.hpp"

namespace fuzz_model {

inline constexpr std::string_view negative_count = "use_seq_search:38 range check failed";
inline constexpr std::int32_t list_capacity = 10;

// How a dialogue ends: completed (none), or by the failure that nothing
// handles.
struct dialogue_end {
    failure_kind failure = failure_kind::none;
    std::string_view message;
};

// A session carries out the dialogue's steps on its standard input and
// output. Each read gives what the read gives, as the reference model of
// the read says (read_model.hpp).
template <class S>
concept dialogue_session = requires(S session, std::string_view text, char item,
                                    std::int32_t value) {
    { session.get_integer() } -> std::same_as<read_outcome>;       // width 0
    { session.get_character() } -> std::same_as<character_outcome>;
    session.put(text);
    session.put_line(text);
    session.new_line();
    session.put_character(item);
    session.put_integer(value, 2);  // a value in a field of the given width
};

// The dialogue's steps over `session`: the count, the elements with the
// recovery of a malformed one and the stop after the tenth, the search
// value and the result line. Gives how the dialogue ends; the session has
// then carried out every step up to that end.
template <dialogue_session Session>
dialogue_end walk_dialogue(Session& session) {
    session.put("Enter number of test elements (0-10).");
    session.new_line();
    const read_outcome count = session.get_integer();
    if (count.failure != failure_kind::none)
        return {count.failure, count.message};
    if (count.value < 0)
        return {failure_kind::CONSTRAINT_ERROR, negative_count};
    session.put("Enter the test elements, one per line.");
    session.new_line();

    std::int32_t list[list_capacity] = {};
    std::int32_t stored = 0;
    for (std::int32_t position = 1; position <= count.value; ++position) {
        // The eleventh position fails its test before anything is read.
        if (position > list_capacity) {
            session.put_line(" oops, too many elements ");
            break;
        }
        read_outcome element = session.get_integer();
        if (element.failure == failure_kind::DATA_ERROR) {
            // The recovery echoes the character the read stopped at and
            // reads the element once more; nothing handles what fails here.
            const character_outcome echoed = session.get_character();
            if (echoed.failure != failure_kind::none)
                return {echoed.failure, echoed.message};
            session.put(" value '");
            session.put_character(static_cast<char>(echoed.item));
            session.put_line("' that you entered was not valid ");
            session.put(" please re-enter ");
            element = session.get_integer();
            if (element.failure == failure_kind::none)
                session.put_line(" please continue on :");
        }
        if (element.failure != failure_kind::none)
            return {element.failure, element.message};
        list[stored++] = element.value;
    }

    session.put("Input value for which to search: ");
    session.new_line();
    const read_outcome search_value = session.get_integer();
    if (search_value.failure != failure_kind::none)
        return {search_value.failure, search_value.message};
    std::int32_t location = 0;
    while (location < stored && list[location] != search_value.value)
        ++location;
    if (location < stored) {
        session.put("Search value found at location ");
        session.put_integer(location + 1, 2);
    } else {
        session.put("Search value not found in list");
    }
    session.new_line();
    return {};
}

struct dialogue_outcome {
    failure_kind failure = failure_kind::none;  // none: the dialogue completed
    std::string_view message;
    std::size_t consumed = 0;
};

namespace dialogue_detail {

// Standard input as the dialogue's reads see it: what is left and the
// counters. What the dialogue writes does not matter here.
class input_cursor {
public:
    input_cursor(std::string_view input, bool regular_file)
        : input_(input), settings_{0, regular_file, true} {}

    read_outcome get_integer() {
        const read_outcome outcome = read_integer(input_.substr(consumed_), settings_, counters_);
        consumed_ += outcome.consumed;
        counters_ = outcome.counters;
        return outcome;
    }

    character_outcome get_character() {
        const character_outcome outcome =
            read_character(input_.substr(consumed_), settings_.regular_file, counters_);
        consumed_ += outcome.consumed;
        counters_ = outcome.counters;
        return outcome;
    }

    void put(std::string_view) {}
    void put_line(std::string_view) {}
    void new_line() {}
    void put_character(char) {}
    void put_integer(std::int32_t, int) {}

    std::size_t consumed() const { return consumed_; }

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
    const dialogue_end end = walk_dialogue(cursor);
    return dialogue_outcome{end.failure, end.message, cursor.consumed()};
}

}  // namespace fuzz_model
