// The platform calls of one dialogue, call by call, as the text and number
// layers make them, and what the run shows when any one of them fails.
//
// A trace is a session of the fuzzers' dialogue model (fuzz_model/
// dialogue_model.hpp), which walks the dialogue's steps (put, put_line,
// new_line, put of a character, put of an integer, the character get, the
// integer get) over a given input; the trace adds, for each step, the
// platform calls it makes, each with what a failure of that call raises.
// The integer get follows the loading rules step by step: the initial skip
// through the character get, then sign, digits, based part and exponent,
// each input character read once from the platform stream and only the one
// that ends the literal pushed back. What each read gives (a value or a
// failure) comes from the reference model of the read, which must agree
// with the calls traced on how many characters the read consumed.
//
// search_dialogue() walks the model's dialogue over a trace, so a trace
// needs nothing but the dialogue's standard input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "faulty_platform.hpp"
#include "fuzz_model/dialogue_model.hpp"
#include "fuzz_model/read_model.hpp"

namespace hardening {

using faulty_platform::call_kind;

// What a run leaves behind.
struct outcome {
    std::string out;
    std::string err;
    int exit_status = -1;
};

// One platform call.
struct platform_call {
    enum class role {
        input,       // reads or pushes back on standard input
        output,      // writes the dialogue's text on standard output
        line_end,    // the shut-down's line mark ending an open output line
        report,      // the termination report, written as one block
    };
    call_kind kind;
    role part;
    std::string bytes;    // the byte read (empty at end of input), pushed back or written
    const char* raises;   // the message of the DEVICE_ERROR its failure raises
    const char* step;     // the dialogue's step that makes it, for messages
    bool leaves_line_open = false;  // output: the column is not 1 after it
};

class dialogue_trace {
public:
    // `regular_file`: page marks are passed over by the character get.
    explicit dialogue_trace(std::string input, bool regular_file = false);

    // The text layer's output operations on standard output, and the
    // integer put, whose image goes out in one block as a string does.
    void put(std::string_view text);
    void put_line(std::string_view text);
    void new_line();
    void put_character(char item);
    void put_integer(std::int32_t value, int width);

    // The character get: passes over line marks (and page marks of a
    // regular file) and gives the next other character, or END_ERROR at
    // the end of input.
    fuzz_model::character_outcome get_character();

    // The integer get with width 0: the initial skip, then the loaders.
    // Gives what the read gives, from the reference model of the read.
    // Both reads throw std::logic_error when the model and the calls traced
    // disagree on the characters consumed.
    fuzz_model::read_outcome get_integer();

    // The end of the run: the shut-down (a line mark ends an open output
    // line), then, for a failure, the termination report in one block and
    // status 1; else status 0.
    void end_normally();
    void end_by_failure(fuzz_model::failure_kind kind, std::string_view message);

    const std::string& input() const { return input_; }
    const std::vector<platform_call>& calls() const { return calls_; }

    // How many calls of `kind` the run makes, and the index in calls() of
    // the `nth` of them (counted from 1).
    long count(call_kind kind) const;
    std::size_t index_of(call_kind kind, long nth) const;

    // What the run shows with no failing call, and with the call at `index`
    // failing.
    outcome unfaulted() const;
    outcome faulted_at(std::size_t index) const;

private:
    int read(const char* raises, const char* step);
    int next_character();
    void push_back(int code, const char* step);
    // Each takes the character that decides the step and gives the one that
    // decides the next.
    int load_one_of(int next, std::string_view wanted, const char* step);
    int load_run(int next, bool extended, const char* step);
    void write(call_kind kind, std::string bytes, const char* raises, const char* step,
               bool leaves_line_open);

    std::string input_;
    std::size_t next_ = 0;
    bool regular_file_;
    bool line_open_ = false;
    int exit_status_ = -1;
    std::vector<platform_call> calls_;
};

// The search dialogue's steps over `input` (fuzz_model::walk_dialogue),
// ended normally or by the failure that nothing handles.
dialogue_trace search_dialogue(std::string input, bool regular_file);

}  // namespace hardening
